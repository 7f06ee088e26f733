#pragma once

// How the gallery reads one arrival. An arrival is taken as one server message, but a network
// may join what the server sent in separate replies. Two joins read unambiguously, because the
// text of a picture part never holds either of the gallery's tags and a title list holds no
// zero byte; they are split into their messages, so that no data is lost:
// - picture bytes directly followed by "[/nextimgdata]" at the arrival's very end: the rest of a
//   picture part that the network had split, then the end of the picture;
// - "[/nextimgdata]" directly followed by a whole title list (optionally after such bytes).
// Every other arrival is classified by its text alone, first match only: the end tag (nothing
// else of the arrival is used), the title list, or else a whole picture part.

#include "foundation/values/bytebuffer.h"
#include "foundation/values/textlist.h"

#include <optional>

namespace zanvik::protocol {

struct GalleryArrival {
    // Bytes that belong to the picture being downloaded, to be appended in order.
    ByteBuffer pictureBytes;
    // The arrival was one whole picture part, answered with exactly one "[nextimgdata]". Bytes
    // split off before an end tag are not: the server has sent the whole picture by then.
    bool asksForNextPart = false;
    // The end of the picture came, after pictureBytes.
    bool endOfPicture = false;
    // A title list came, after the end of the picture when both did.
    std::optional<TextList> titles;
};

// Accepts any bytes and never fails.
GalleryArrival readGalleryArrival(const ByteBuffer& arrival);

} // namespace zanvik::protocol
