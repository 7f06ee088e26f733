/*
 * Finds where the earliest client tag starts by testing each '[' at or after `from` against the
 * six tag strings, stopping at the first match.
 */
#include "server/tagscanner.h"

#include "protocol/protocolconstants.h"

#include <array>

namespace zanvik::server {

std::size_t nextClientTag(std::string_view text, std::size_t from) {
    using namespace zanvik::protocol;
    constexpr std::array tags{titleListTag,   pictureRequestTag, nextPartTag,
                              uploadTitleTag, uploadStartTag,    endOfUploadTag};
    for (auto at = text.find('[', from); at != std::string_view::npos;
         at = text.find('[', at + 1)) {
        const auto rest = text.substr(at);
        for (const auto tag : tags) {
            if (rest.starts_with(tag)) {
                return at;
            }
        }
    }
    // No tag found: the rest of the text all belongs to the current message.
    return text.size();
}

} // namespace zanvik::server
