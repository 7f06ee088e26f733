#pragma once

#include "assets/samples/samplepictures.h"

#include <span>

namespace zanvik::server {

// A sample picture compiled into the server (library zanvik_sample_pictures), so that a fresh
// install has a gallery to show.
using assets::samples::SamplePicture;

// In the order of titles.txt, the first being the one the gallery lists first.
inline std::span<const SamplePicture> samplePictures() {
    return assets::samples::pictures();
}

} // namespace zanvik::server
