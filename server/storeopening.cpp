#include "server/storeopening.h"

#include "server/picturestore.h"
#include "server/postgresstore.h"

#include <filesystem>

namespace zanvik::server {

std::unique_ptr<PictureCatalog> openStore(const Options& options, std::string& error) {
    if (!options.database.empty()) {
        // The server's statements are short, and its clients wait while one runs; an admin
        // command may take longer (an export of large pictures).
        auto store = std::make_unique<PostgresStore>(
            options.database, options.command == "serve" ? options.limits.databaseTimeout
                                                         : std::chrono::milliseconds(60000));
        error = store->error();
        return error.empty() ? std::move(store) : nullptr;
    }
    std::error_code ignored;
    std::filesystem::create_directories(options.dataFolder, ignored);
    // The server waits for an admin command's lock only briefly (its clients wait meanwhile);
    // an admin command waits longer for the server's.
    auto store = std::make_unique<PictureStore>(
        options.dataFolder, options.command == "serve" ? options.limits.databaseTimeout
                                                       : std::chrono::milliseconds(5000));
    error = store->error();
    return error.empty() ? std::move(store) : nullptr;
}

} // namespace zanvik::server
