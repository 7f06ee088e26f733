#pragma once

#include <string>

namespace zanvik::server::testing {

// A valid progressive grayscale JPEG whose coefficients are sent one at a time in successive
// approximation, five scans each: 316 scans, each of which a decoder runs over the whole
// picture. Small on the wire, expensive to decode: the picture of a check flood.
std::string manyScanJpeg(int width, int height);

} // namespace zanvik::server::testing
