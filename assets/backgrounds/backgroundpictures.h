#pragma once

#include <string_view>

// The gallery's and the share window's backgrounds, compiled into the program as resources
// under ":/backgrounds/" (library zanvik_background_pictures). Drawn by the asset generator
// ("assets/generate.sh backgrounds").
namespace zanvik::assets::backgrounds {

inline constexpr std::string_view gallery = ":/backgrounds/gallery.jpg"; // JPEG, 640 × 640
inline constexpr std::string_view share = ":/backgrounds/share.jpg";     // JPEG

} // namespace zanvik::assets::backgrounds
