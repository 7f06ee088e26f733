#include "foundation/values/codepage936.h"

#include <array>
#include <windows.h>

// The Windows converter: the system's code page 936 through UTF-16, refusing instead of
// substituting (MB_ERR_INVALID_CHARS; a default character used on the way back counts as a
// refusal). Stateless, so safe from any thread.
//
// It converts the same characters as glibc's CP936 on Linux. Windows also maps the 2,149
// pairs of GBK's user-defined areas (AAA1-AFFE, F8A1-FEFE, A140-A7A0) and a few others such as
// FE50 and A2E3 into Unicode's Private Use Area, where they stand for nothing that another
// machine reads the same way; glibc refuses them. The title rule that the program shares with
// the Linux server must agree on both sides, so a Private Use character counts as refused here,
// either way.
namespace zanvik {
namespace {

constexpr UINT codePage936 = 936;
constexpr wchar_t firstPrivateUse = 0xE000;
constexpr wchar_t lastPrivateUse = 0xF8FF;

bool isPrivateUse(const wchar_t* units, int count) {
    for (int i = 0; i < count; ++i) {
        if (units[i] >= firstPrivateUse && units[i] <= lastPrivateUse) {
            return true;
        }
    }
    return false;
}

// A whole character is at most four bytes either way; its UTF-16 form at most two units.
using WideCharacter = std::array<wchar_t, 4>;

// The UTF-16 units of character in code page from, or 0 when the system refuses it.
int wideFrom(UINT from, std::string_view character, WideCharacter& wide) {
    if (character.empty() || character.size() > 4) {
        return 0;
    }
    return MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, character.data(),
                               static_cast<int>(character.size()), wide.data(),
                               static_cast<int>(wide.size()));
}

} // namespace

bool appendUtf8FromCodePage936(std::string_view character, std::string& out) {
    WideCharacter wide{};
    const int units = wideFrom(codePage936, character, wide);
    if (units <= 0 || isPrivateUse(wide.data(), units)) {
        return false;
    }
    std::array<char, 16> utf8{};
    const int written = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, utf8.data(),
                                            static_cast<int>(utf8.size()), nullptr, nullptr);
    if (written <= 0) {
        return false;
    }
    out.append(utf8.data(), static_cast<std::size_t>(written));
    return true;
}

bool appendCodePage936FromUtf8(std::string_view character, std::string& out) {
    WideCharacter wide{};
    const int units = wideFrom(CP_UTF8, character, wide);
    if (units <= 0 || isPrivateUse(wide.data(), units)) {
        return false;
    }
    std::array<char, 16> gbk{};
    BOOL usedDefault = FALSE;
    const int written =
        WideCharToMultiByte(codePage936, WC_NO_BEST_FIT_CHARS, wide.data(), units, gbk.data(),
                            static_cast<int>(gbk.size()), nullptr, &usedDefault);
    if (written <= 0 || usedDefault) {
        return false;
    }
    out.append(gbk.data(), static_cast<std::size_t>(written));
    return true;
}

} // namespace zanvik
