/*
 * Maps a face name to an ordered list of fallback faces by exact, case-sensitive comparison.
 * Several sans faces share one list, while the brush-script face and the comic face each have
 * their own.
 */
#include "foundation/windows/win32/fontsubstitutes.h"

#include "foundation/windows/fontsubstitutions.h"

#include <array>

namespace zanvik::win32 {
namespace {

// Sans faces with the GB2312 glyphs: Windows' own first, then what Linux distributions (and so
// Wine) carry.
constexpr std::array<std::string_view, 7> sansChinese{"SimSun",
                                                      "宋体",
                                                      "Microsoft YaHei",
                                                      "WenQuanYi Micro Hei",
                                                      "WenQuanYi Zen Hei",
                                                      "Noto Sans CJK SC",
                                                      "Droid Sans Fallback"};
constexpr std::array<std::string_view, 6> brushScript{
    "STXingkai", "KaiTi", "楷体", "AR PL KaitiM GB", "AR PL UKai CN", "WenQuanYi Micro Hei"};
constexpr std::array<std::string_view, 3> comic{"Comic Neue", "DejaVu Sans", "WenQuanYi Micro Hei"};

constexpr std::array<std::string_view, 8> sansChineseFaces{
    "微软雅黑", "Microsoft YaHei", "SimSun",       "宋体",
    "NSimSun",  "新宋体",          "MS Shell Dlg", "MS Shell Dlg 2"};

} // namespace

// The returned spans view static arrays, so they stay valid for the program's life. A face with no
// match gets an empty span, and resolvedFace then keeps the face as it is.
std::span<const std::string_view> fontSubstitutes(std::string_view face) {
    for (std::string_view sansFace : sansChineseFaces) {
        if (face == sansFace) {
            return sansChinese;
        }
    }
    if (face == brushScriptFace) {
        return brushScript;
    }
    if (face == "Comic Sans MS") {
        return comic;
    }
    return {};
}

} // namespace zanvik::win32
