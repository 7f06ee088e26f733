#pragma once

#include "server/picturecatalog.h"

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zanvik::server {

// Recently served pictures held in memory within a byte budget, so that a popular picture is not
// read from the database for every client. The least recently used picture goes first when the
// budget is full; a picture larger than a quarter of the budget is never kept, so that one big
// picture cannot push out all the others. The cache knows nothing of the database: its owner
// clears it whenever the stored pictures may have changed.
class PictureCache final {
public:
    explicit PictureCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

    // The picture kept under title (and marks it used), or null.
    PictureBytes find(std::string_view title);
    // Keeps the picture unless it is too large for the budget; evicts the least recently used
    // pictures until it fits.
    void keep(std::string_view title, const PictureBytes& bytes);
    void clear();

    std::size_t heldBytes() const { return held_; }
    std::size_t count() const { return entries_.size(); }

private:
    struct Entry {
        std::string title;
        PictureBytes bytes;
    };

    std::size_t budget_;
    std::size_t held_ = 0;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> byTitle_;
};

} // namespace zanvik::server
