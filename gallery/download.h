#pragma once

#include "foundation/values/bytebuffer.h"
#include "foundation/values/text.h"

#include <cstdint>
#include <optional>

namespace zanvik::gallery {

// The one record of a gallery window's download, with its transitions. The bytes and the
// finished flag stay the process-wide downloadBuffer and downloadFinished (they outlive the
// window); every transition updates them together with the requested title and whether a
// download is under way, so no two of them can disagree.
//
//   idle --begin--> under way --addPart (within the limit)--> under way
//   under way --finish | fail | abandon--> idle
//
// finish also runs when no download is under way (an end tag nobody asked for): it then works
// on whatever downloadBuffer holds, with no title. UI thread only.
class Download final {
public:
    // downloadBuffer emptied, downloadFinished cleared, the title remembered; under way.
    void begin(const Text& title);
    // Appends the bytes to downloadBuffer. False, appending nothing, when they would take it
    // past maxDownloadBytes: the caller then fails the download.
    bool addPart(const ByteBuffer& part);
    // The end tag came: downloadFinished set, not under way. Gives the requested title, none
    // when this window asked for nothing. downloadBuffer keeps the picture.
    std::optional<Text> finish();
    // Ended without a picture: downloadBuffer dropped, downloadFinished set (a late end tag
    // then does nothing), not under way.
    void fail();
    // Given up (the connection is gone, or the request never left): downloadFinished set, not
    // under way; downloadBuffer keeps what came until the next request empties it.
    void abandon();
    // A picture taken from the cache instead: it becomes downloadBuffer; whether a download is
    // under way, and downloadFinished, stay as they are.
    void takeCached(ByteBuffer picture);

    bool underWay() const { return underWay_; }
    // The title of the download under way; none when idle.
    const std::optional<Text>& requestedTitle() const { return title_; }

private:
    void end();

    std::optional<Text> title_;
    bool underWay_ = false;
};

} // namespace zanvik::gallery
