#pragma once

// The launcher's pictures and the program icon, compiled into the program as resources under
// ":/launcher/" (library zanvik_launcher_pictures). Drawn by the asset generator
// ("assets/generate.sh launcher").

#include <string_view>

namespace zanvik {

inline constexpr std::string_view launcherBackground = ":/launcher/background.jpg";
inline constexpr std::string_view tile1Picture = ":/launcher/tile1.jpg";
inline constexpr std::string_view tile2Picture = ":/launcher/tile2.jpg";
inline constexpr std::string_view tile3Picture = ":/launcher/tile3.jpg";
inline constexpr std::string_view tile4Picture = ":/launcher/tile4.jpg";
inline constexpr std::string_view decorationPicture = ":/launcher/decoration.jpg";
inline constexpr std::string_view programIcon = ":/launcher/zanvik.ico";

} // namespace zanvik
