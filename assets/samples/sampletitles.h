#pragma once

#include <span>
#include <string_view>

// The titles of the sample pictures (library zanvik_sample_titles), generated at build time
// from assets/samples/titles.txt, so that the image server and the gallery list the same ones.
namespace zanvik::assets::samples {

// UTF-8, in the order of titles.txt: the first is the one the server lists first.
std::span<const std::string_view> titles();

} // namespace zanvik::assets::samples
