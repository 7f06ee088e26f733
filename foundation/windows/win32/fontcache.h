#pragma once

// The fonts of the window definitions as GDI fonts, made once per process and shared by every
// control that names the same font. A face missing on this system is replaced by the first
// installed face of its substitutes (fontsubstitutes.h); when none is installed the system picks
// by the character set, as it does for any unknown face.

#include "foundation/windows/win32/win32api.h"
#include "foundation/windows/windowdefinition.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace zanvik::win32 {

class FontCache final {
public:
    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font for a definition's font; none gives the default GUI font (SimSun, 12 pixels).
    // Valid until the cache goes.
    HFONT font(const std::optional<FontSpec>& spec);
    // The face (GBK, as GDI is given it) that a definition's face resolves to here.
    std::string resolvedFace(std::string_view utf8Face);

private:
    using Key = std::tuple<std::string, std::int32_t, std::int32_t, bool, bool>;
    std::map<Key, HFONT> fonts_;
    std::map<std::string, std::string, std::less<>> faces_;
};

} // namespace zanvik::win32
