#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The sample pictures with their titles (library zanvik_sample_pictures), compiled in at build
// time from assets/samples: titles.txt and the JPEGs drawn by the asset generator
// ("assets/generate.sh samples"). The image server stores them on its first start.
namespace zanvik::assets::samples {

struct SamplePicture {
    std::string_view titleUtf8;
    std::span<const std::uint8_t> bytes;
};

// In the order of titles.txt, the same titles as titles() of sampletitles.h.
std::span<const SamplePicture> pictures();

} // namespace zanvik::assets::samples
