#pragma once

#include <cstddef>
#include <string_view>

namespace zanvik::server {

// Where the first of the client's tags ("[reqimgtitle]", "[reqimgdata]", "[nextimgdata]",
// "[title]", "[img]", "[/img]") starts in text at or after `from`; text.size() when none does.
// One pass that stops at the first tag found, so that the messages of one read, each scanned
// from its own start to the next tag, cost time linear in the read's length together.
std::size_t nextClientTag(std::string_view text, std::size_t from);

} // namespace zanvik::server
