/*
 * Keeps pictures in least-recently-used order: a list, most recent first, owns each title and its
 * shared bytes, and a map keyed by views of those titles points at the list nodes.
 */
#include "server/picturecache.h"

namespace zanvik::server {

PictureBytes PictureCache::find(std::string_view title) {
    const auto found = byTitle_.find(title);
    if (found == byTitle_.end()) {
        return nullptr;
    }
    // splice relinks the node to the front without copying, so map keys and iterators stay valid.
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->bytes;
}

void PictureCache::keep(std::string_view title, const PictureBytes& bytes) {
    if (bytes == nullptr || bytes->size() > budget_ / 4 || byTitle_.count(title) != 0) {
        return;
    }
    while (held_ + bytes->size() > budget_ && !entries_.empty()) {
        held_ -= entries_.back().bytes->size();
        byTitle_.erase(entries_.back().title);
        entries_.pop_back();
    }
    entries_.push_front({std::string(title), bytes});
    // The key views the title held by the list entry, which never moves.
    byTitle_.emplace(entries_.front().title, entries_.begin());
    held_ += bytes->size();
}

void PictureCache::clear() {
    byTitle_.clear();
    entries_.clear();
    held_ = 0;
}

} // namespace zanvik::server
