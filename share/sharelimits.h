#pragma once

// Every limit of the share window, with its reason, in one place.

#include <chrono>

namespace zanvik::share {

// The longest an upload waits for the server's next message (the answer to its title, to
// "[img]" or to a chunk). The server answers each at once, so silence this long means it never
// will; without an end the window would refuse every further upload ("正在上传，请稍候") for as
// long as it is open. Long enough for a slow network and a busy server.
inline constexpr std::chrono::milliseconds uploadAnswerTimeout{15000};

} // namespace zanvik::share
