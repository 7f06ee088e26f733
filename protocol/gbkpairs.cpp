#include "protocol/gbkpairs.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <iconv.h>
#include <string_view>

namespace zanvik::protocol {
namespace {

constexpr unsigned firstLead = 0x81;
constexpr unsigned lastLead = 0xFE;
constexpr unsigned firstTrail = 0x40;
constexpr unsigned lastTrail = 0xFE;
constexpr unsigned trailCount = lastTrail - firstTrail + 1;
constexpr unsigned pairCount = (lastLead - firstLead + 1) * trailCount;

using PairTable = std::bitset<pairCount>;

// Every pair converted once with one descriptor; a pair the converter refuses stays unset.
PairTable buildTable() {
    PairTable table;
    const iconv_t converter = iconv_open("UTF-8", "CP936");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return table; // no converter: no two-byte character is taken as convertible
    }
    for (unsigned lead = firstLead; lead <= lastLead; ++lead) {
        for (unsigned trail = firstTrail; trail <= lastTrail; ++trail) {
            if (trail == 0x7F) {
                continue;
            }
            std::array<char, 2> in{static_cast<char>(lead), static_cast<char>(trail)};
            std::array<char, 16> out{};
            char* inPointer = in.data();
            std::size_t inLeft = in.size();
            char* outPointer = out.data();
            std::size_t outLeft = out.size();
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            const bool converted = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) !=
                                       static_cast<std::size_t>(-1) &&
                                   inLeft == 0 &&
                                   iconv(converter, nullptr, nullptr, &outPointer, &outLeft) !=
                                       static_cast<std::size_t>(-1);
            // U+FFFD in the output would mean the code page has no character there either.
            const std::string_view written(out.data(),
                                           static_cast<std::size_t>(outPointer - out.data()));
            if (converted && !written.empty() &&
                written.find("\xEF\xBF\xBD") == std::string_view::npos) {
                table.set((lead - firstLead) * trailCount + (trail - firstTrail));
            }
        }
    }
    iconv_close(converter);
    return table;
}

} // namespace

bool convertibleGbkPair(unsigned char lead, unsigned char trail) {
    if (lead < firstLead || lead > lastLead || trail < firstTrail || trail > lastTrail ||
        trail == 0x7F) {
        return false;
    }
    // Built once, then only read: safe from any thread.
    static const PairTable table = buildTable();
    return table.test((lead - firstLead) * trailCount + (trail - firstTrail));
}

} // namespace zanvik::protocol
