#pragma once

// The gallery window's event handlers. They run on the UI thread, one at a time.

#include "foundation/windows/window.h"
#include "link/serverclient.h"

#include <cstdint>

namespace zanvik::gallery {

// created of the window: connects; on success pulls the title list and disables "按钮1".
// The picture box stretches its picture either way.
void windowCreated(Window& window);
// clicked of "按钮1": connects again (replacing any connection); on success pulls the list.
void reconnectClicked(Window& window);
// clicked of "按钮2": pulls the title list, connected or not.
void pullListClicked(Window& window);
// listItemSelected of "列表框1": the cached picture, or a download of it.
void titleSelected(Window& window);
// dataArrival of "客户1": the arrival caption, then, on a tagged connection, an end tag, a title
// list or a picture part; on a streamed one, the frames it completes: pieces of the picture
// (the last one ends the download) and title lists.
void dataArrived(Window& window);
// The connection was lost (disconnected of "客户1", or given up by the client on a streamed
// one): "按钮1" enabled, a download under way is left, the caption says why.
void serverLost(Window& window, link::ServerClient::Loss loss);

// How a download ended.
enum class DownloadOutcome : std::uint8_t {
    Copied,    // shown, cached when its title is safe, on the clipboard
    NotCached, // shown and on the clipboard, but its cache file could not be written
    Broken,    // empty or undecodable: nothing shown, cached or copied
};

// The end tag of a download (dataArrived runs it, then the idle or failed state): finishes the
// window's Download; a picture that decodes is shown, stored under the title that was
// requested (when there is one and it is safe as a file name) and copied to the clipboard with
// the caption "已将【title】复制到剪切板"; when the cache file cannot be written (no folder
// "images", a full disk) it is still copied, and the caption adds that it was not kept. An empty
// download (the server's answer for a title it does not hold) or bytes that do not decode reach
// neither the cache, where they would stand for the title for good, nor the clipboard.
DownloadOutcome finishDownload(Window& window);

} // namespace zanvik::gallery
