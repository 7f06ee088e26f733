/*
 * Creates GDI fonts for window definitions and caches them by face, height, weight, italic and
 * charset, so each combination is made once. font fills in the default when no spec is given and
 * normalises height and weight. On a cache miss it asks resolvedFace, which converts the UTF-8
 * face to GBK and, if GDI does not report it installed, tries the face's substitutes in order.
 * Resolved faces are cached as well, and the cached fonts are deleted with the cache.
 */
#include "foundation/windows/win32/fontcache.h"

#include "foundation/values/gbkcodec.h"
#include "foundation/windows/win32/fontsubstitutes.h"

#include <cstring>

namespace zanvik::win32 {
namespace {

// The system's default GUI font on a Chinese system: SimSun with 12-pixel characters.
constexpr std::string_view defaultGuiFace = "SimSun";
constexpr std::int32_t defaultGuiHeight = 12;

int CALLBACK faceFound(const LOGFONTA* /*font*/, const TEXTMETRICA* /*metrics*/, DWORD /*type*/,
                       LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0; // one is enough
}

// Whether GDI knows the face (GBK bytes) as an installed family.
bool installed(const std::string& face) {
    // A face of LF_FACESIZE bytes or more leaves no room for the terminating null, so it counts as
    // not installed.
    if (face.empty() || face.size() >= LF_FACESIZE) {
        return false;
    }
    LOGFONTA wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::memcpy(wanted.lfFaceName, face.data(), face.size());
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExA(screen, &wanted, &faceFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

std::string gbkFace(std::string_view utf8Face) {
    return std::string(gbkFromUtf8(utf8Face).bytes());
}

} // namespace

FontCache::~FontCache() {
    for (const auto& [key, font] : fonts_) {
        DeleteObject(font);
    }
}

std::string FontCache::resolvedFace(std::string_view utf8Face) {
    if (auto it = faces_.find(utf8Face); it != faces_.end()) {
        return it->second;
    }
    std::string resolved = gbkFace(utf8Face);
    // When no substitute is installed, the original face is kept and GDI chooses by character set.
    if (!installed(resolved)) {
        for (std::string_view substitute : fontSubstitutes(utf8Face)) {
            std::string candidate = gbkFace(substitute);
            if (installed(candidate)) {
                resolved = std::move(candidate);
                break;
            }
        }
    }
    // The result is cached even when it is unresolved, so each face is looked up in GDI only once.
    faces_.emplace(std::string(utf8Face), resolved);
    return resolved;
}

HFONT FontCache::font(const std::optional<FontSpec>& spec) {
    const FontSpec used =
        spec.value_or(FontSpec{.face = defaultGuiFace, .height = defaultGuiHeight, .gb2312 = true});
    const std::int32_t height = used.height > 0 ? used.height : defaultGuiHeight;
    // Only two weights are used: 600 and above is bold and anything lower is normal, so 400 and
    // 500 share a cache entry.
    const std::int32_t weight = used.weight >= 600 ? FW_BOLD : FW_NORMAL;
    // The key holds the UTF-8 face with the adjusted height and weight, so a zero height and the
    // default height share an entry.
    Key key{std::string(used.face), height, weight, used.italic, used.gb2312};
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second;
    }
    const std::string face = resolvedFace(used.face);
    LOGFONTA description{};
    description.lfHeight = -height; // negative: the character height, not the cell's
    description.lfWeight = weight;
    description.lfItalic = used.italic ? TRUE : FALSE;
    description.lfCharSet = used.gb2312 ? GB2312_CHARSET : DEFAULT_CHARSET;
    description.lfOutPrecision = OUT_DEFAULT_PRECIS;
    description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    description.lfQuality = DEFAULT_QUALITY;
    description.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::memcpy(description.lfFaceName, face.data(),
                std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
    HFONT made = CreateFontIndirectA(&description);
    if (made == nullptr) {
        made = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        return made; // a stock object: not kept, never deleted
    }
    fonts_.emplace(std::move(key), made);
    return made;
}

} // namespace zanvik::win32
