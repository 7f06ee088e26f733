#include "gallery/sampletitles.h"

#include "assets/samples/sampletitles.h"

namespace zanvik::gallery {

const std::vector<std::string_view>& sampleTitles() {
    // Generated from the image server's title file at build time: the two cannot differ.
    static const std::vector<std::string_view> titles(assets::samples::titles().begin(),
                                                      assets::samples::titles().end());
    return titles;
}

} // namespace zanvik::gallery
