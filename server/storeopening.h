#pragma once

#include "server/options.h"
#include "server/picturecatalog.h"

#include <memory>
#include <string>

namespace zanvik::server {

// The store the options name: PostgreSQL when --database gives a connection string, otherwise
// the SQLite file in the data folder (created when needed). Null, with the reason in one line in
// error, when it cannot be opened: a server must never serve an empty gallery as if it were real.
std::unique_ptr<PictureCatalog> openStore(const Options& options, std::string& error);

} // namespace zanvik::server
