#include "protocol/titlerule.h"

#include "protocol/gbkpairs.h"
#include "protocol/protocolconstants.h"

#include <algorithm>
#include <array>

namespace zanvik::protocol {
namespace {

constexpr std::array allTags{titleListTag,    pictureRequestTag, nextPartTag,
                             endOfPictureTag, uploadTitleTag,    titleAcceptedTag,
                             uploadStartTag,  nextChunkTag,      endOfUploadTag};
constexpr std::string_view fileNameBreakers = ",/\\:*?\"<>|";

// GBK of the replacements: the full-width form of an ASCII character c in 0x21-0x7E is the
// two bytes A3, c + 0x80 in code page 936.
constexpr std::string_view ideographicSpace = "\xA1\xA1";
constexpr std::string_view fullWidthQuestionMark = "\xA3\xBF";
constexpr std::string_view untitled = "\xCE\xB4\xC3\xFC\xC3\xFB"; // 未命名

bool isLeadByte(unsigned char byte) {
    return byte >= 0x80; // how the client steps through text
}
bool isGbkLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}
bool isControl(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}
std::string fullWidth(char c) {
    return std::string{'\xA3', static_cast<char>(static_cast<unsigned char>(c) + 0x80)};
}

// How far past the limit a title's bytes can still change what its first maxBytes bytes become:
// a tag that starts before the limit ends within its length, and a "." looks one byte ahead.
constexpr std::size_t lookAhead = endOfPictureTag.size() + 2;

// Length of the character at `at` (1 or 2) when it is a well-formed one, 0 when it is not.
std::size_t characterLength(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (!isLeadByte(byte)) {
        return 1;
    }
    // Only a pair the system's code page 936 converts can become a file name faithfully.
    if (!isGbkLeadByte(byte) || at + 1 >= text.size() ||
        !convertibleGbkPair(byte, static_cast<unsigned char>(text[at + 1]))) {
        return 0;
    }
    return 2;
}

std::size_t firstTagAt(std::string_view text) {
    std::size_t first = std::string_view::npos;
    for (const auto tag : allTags) {
        first = std::min(first, text.find(tag));
    }
    return first;
}

// Start of the character that holds byte `at` of a well-formed text.
std::size_t characterStart(std::string_view text, std::size_t at) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t length = std::max<std::size_t>(1, characterLength(text, start));
        if (start + length > at) {
            return start;
        }
        start += length;
    }
    return at;
}

} // namespace

std::size_t characterPrefixLength(std::string_view title, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < title.size()) {
        const std::size_t length = isLeadByte(static_cast<unsigned char>(title[end])) ? 2 : 1;
        if (end + length > maxBytes || end + length > title.size()) {
            break;
        }
        end += length;
    }
    return end;
}

std::optional<std::string> titleFault(std::string_view title, std::size_t maxBytes) {
    if (title.empty()) {
        return "is empty";
    }
    if (title.size() > maxBytes) {
        return "is longer than " + std::to_string(maxBytes) + " bytes";
    }
    if (title.front() == '.') {
        return "starts with \".\"";
    }
    for (std::size_t i = 0; i < title.size();) {
        const std::size_t length = characterLength(title, i);
        if (length == 0) {
            return "is not valid GBK as the client reads it";
        }
        if (length == 1) {
            const char c = title[i];
            if (c == 0) {
                return "holds a zero byte";
            }
            if (isControl(static_cast<unsigned char>(c))) {
                return "holds a control character";
            }
            if (fileNameBreakers.find(c) != std::string_view::npos) {
                return std::string("holds the character '") + c + "'";
            }
            if (c == '.' && i + 1 < title.size() && title[i + 1] == '.') {
                return "holds \"..\"";
            }
        }
        i += length;
    }
    if (firstTagAt(title) != std::string_view::npos) {
        return "holds a protocol tag";
    }
    return std::nullopt;
}

std::string storableTitle(std::string_view offered, std::size_t maxBytes) {
    // Every character becomes at least as many bytes as it had, so nothing past the limit (and
    // the look-ahead) can reach the result: cut it off before any scan, so that a title of any
    // length costs the same.
    const std::string_view title =
        offered.size() <= maxBytes
            ? offered
            : offered.substr(0, maxBytes + std::min(lookAhead, offered.size() - maxBytes));
    std::string result;
    result.reserve(title.size() * 2);
    for (std::size_t i = 0; i < title.size();) {
        const std::size_t length = characterLength(title, i);
        if (length == 0) {
            result += fullWidthQuestionMark;
            ++i;
            continue;
        }
        if (length == 2) {
            result.append(title.substr(i, 2));
            i += 2;
            continue;
        }
        const char c = title[i];
        const bool dotRun = c == '.' && ((i + 1 < title.size() && title[i + 1] == '.') ||
                                         (i > 0 && title[i - 1] == '.'));
        if (isControl(static_cast<unsigned char>(c))) {
            result += ideographicSpace;
        } else if (fileNameBreakers.find(c) != std::string_view::npos || dotRun ||
                   (c == '.' && result.empty())) {
            result += fullWidth(c);
        } else {
            result += c;
        }
        ++i;
    }
    // A tag can only be found where its "[" stands; each round removes one, so this ends.
    for (auto at = firstTagAt(result); at != std::string::npos; at = firstTagAt(result)) {
        const std::size_t start = characterStart(result, at);
        if (start == at) {
            result.replace(at, 1, fullWidth('['));
        } else {
            result.replace(start, 2, fullWidthQuestionMark); // a "[" that is a trail byte
        }
    }
    result.resize(characterPrefixLength(result, maxBytes));
    if (result.empty()) {
        result = std::string(untitled.substr(0, characterPrefixLength(untitled, maxBytes)));
    }
    return result;
}

} // namespace zanvik::protocol
