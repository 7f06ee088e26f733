#pragma once

// The server checks titles with the rule the gallery uses for its cache file names, so that
// both ends agree on every title (see protocol/titlerule.h).
#include "protocol/titlerule.h"

namespace zanvik::server {

using protocol::storableTitle;
using protocol::titleFault;

} // namespace zanvik::server
