#include "protocol/gbkpairs.h"

#include "foundation/values/codepage936.h"

#include <array>
#include <bitset>
#include <string>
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

// Every pair converted once; a pair the system's converter refuses stays unset.
PairTable buildTable() {
    PairTable table;
    std::string written;
    for (unsigned lead = firstLead; lead <= lastLead; ++lead) {
        for (unsigned trail = firstTrail; trail <= lastTrail; ++trail) {
            if (trail == 0x7F) {
                continue;
            }
            const std::array<char, 2> pair{static_cast<char>(lead), static_cast<char>(trail)};
            written.clear();
            // U+FFFD in the output would mean the code page has no character there either.
            if (appendUtf8FromCodePage936(std::string_view(pair.data(), pair.size()), written) &&
                !written.empty() && written.find("\xEF\xBF\xBD") == std::string::npos) {
                table.set((lead - firstLead) * trailCount + (trail - firstTrail));
            }
        }
    }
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
