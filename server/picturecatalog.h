#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zanvik::server {

using PictureBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// The seam between the server and where its pictures live (one SQLite file, or a PostgreSQL
// database shared by several server instances). Titles are GBK bytes. A picture is stored
// whole in one transaction and is visible to every reader only once that has committed; a title
// once used (stored, deleted or retired) is never used for another picture.
//
// Every operation reports a store that cannot answer (a database that went away) as a failure,
// never as an empty answer: the session then closes the connection instead of answering wrongly.
class PictureCatalog {
public:
    enum class StoreResult { stored, titleTaken, failed };
    // What picture() gives: the bytes, or null with `failed` telling a title that is not held
    // (false) from a store that could not answer (true).
    struct Lookup {
        PictureBytes bytes;
        bool failed = false;
    };
    // What storeUnderFreeTitle() gives: the title the picture was stored under, or nothing
    // when it was not stored (the store failed, or every suffix was taken).
    using StoredTitle = std::optional<std::string>;
    struct Entry {
        std::string title; // GBK
        std::int64_t size = 0;
    };

    virtual ~PictureCatalog() = default;

    // --- what a session needs ---

    // "[reqimgtitle]" followed by every title, newest first, joined by ",": the streamed mode
    // sends it whole, the tagged protocol cuts it to what one reply may hold (titlelist.h).
    // Shared, not copied, by every reply that sends it. Null when the store cannot answer.
    virtual std::shared_ptr<const std::string> titleListMessage() = 0;
    virtual Lookup picture(std::string_view title) = 0;
    // True when the title is stored or retired (an upload under it is refused), and when the
    // store cannot answer.
    virtual bool titleTaken(std::string_view title) = 0;
    // Stores a whole picture under exactly this title in one transaction; listed from then on.
    virtual StoreResult store(std::string_view title, std::span<const std::uint8_t> bytes) = 0;
    // Stores a whole picture in one transaction under title or, when that is taken or retired,
    // under the first free of title(2), title(3), ... (see freetitle.h for how a long title is
    // cut to make room). Atomic across every process that shares the store: two racing uploads
    // of one title never end under one title, and neither is lost.
    virtual StoredTitle storeUnderFreeTitle(std::string_view title,
                                            std::span<const std::uint8_t> bytes,
                                            std::size_t maxTitleBytes) = 0;
    // Remembers a title that was asked for but not held (see server/README.md). Best effort.
    virtual void retire(std::string_view title) = 0;
    // Retires each title, all in one transaction where the store has them.
    virtual void retireAll(const std::vector<std::string>& titles) {
        for (const auto& title : titles) {
            retire(title);
        }
    }
    // The bytes the store takes (its file, or its table), or nothing when it cannot tell.
    virtual std::optional<std::uint64_t> storedBytes() { return std::nullopt; }

    // --- what the admin commands and the first start need ---

    // Every title with its size, newest first; nullopt when the store cannot answer.
    virtual std::optional<std::vector<Entry>> entries() = 0;
    // Removes a picture and retires its title (clients may hold it in their caches). False when
    // the title is not stored or the store failed.
    virtual bool remove(std::string_view title) = 0;
    // Calls visit for each picture, newest first, until it returns false. False when the store
    // failed before every picture was visited.
    virtual bool
    forEachPicture(const std::function<bool(std::string_view title, std::span<const std::uint8_t>)>&
                       visit) = 0;
    // True once, on the first start with an empty store: the caller then stores the samples
    // and calls markSeeded.
    virtual bool needsSeeding() = 0;
    virtual void markSeeded() = 0;
};

} // namespace zanvik::server
