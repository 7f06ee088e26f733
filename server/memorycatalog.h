/*
 * Keeps pictures in a map by title, their store order in a vector (oldest first), and removed or
 * retired titles in a set. A title found in either the map or the set counts as taken, so store
 * refuses it again. Every listing walks the vector backwards to give the newest first.
 */
#pragma once

#include "protocol/protocolconstants.h"
#include "server/freetitle.h"
#include "server/picturecatalog.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace zanvik::server {

// A catalog held in memory, for exercising sessions without a database (tests, fuzzing). Lists
// titles in the order they were stored, newest first, without the size cap of the real store.
// It never fails.
class MemoryCatalog final : public PictureCatalog {
public:
    std::shared_ptr<const std::string> titleListMessage() override {
        std::string message(protocol::titleListTag);
        for (auto title = order_.rbegin(); title != order_.rend(); ++title) {
            // The first title gets no comma before it, so storing a and then b gives the tag
            // followed by "b,a".
            message += (title == order_.rbegin() ? "" : ",") + *title;
        }
        return std::make_shared<const std::string>(std::move(message));
    }
    Lookup picture(std::string_view title) override {
        const auto found = pictures_.find(std::string(title));
        return {found == pictures_.end() ? nullptr : found->second};
    }
    bool titleTaken(std::string_view title) override {
        return pictures_.count(std::string(title)) != 0 || retired_.count(std::string(title)) != 0;
    }
    StoreResult store(std::string_view title, std::span<const std::uint8_t> bytes) override {
        if (titleTaken(title)) {
            return StoreResult::titleTaken;
        }
        pictures_[std::string(title)] =
            std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end());
        order_.emplace_back(title);
        return StoreResult::stored;
    }
    StoredTitle storeUnderFreeTitle(std::string_view title, std::span<const std::uint8_t> bytes,
                                    std::size_t maxTitleBytes) override {
        // Candidates are tried in order until one stores. An empty candidate means the suffix
        // alone no longer fits, and since suffixes only grow with n, no later candidate would fit
        // either.
        for (int n = 1; n <= lastTitleCandidate; ++n) {
            auto candidate = titleCandidate(title, n, maxTitleBytes);
            if (candidate.empty()) {
                break;
            }
            if (store(candidate, bytes) == StoreResult::stored) {
                return candidate;
            }
        }
        return std::nullopt;
    }
    // Only marks the title as taken; a picture already stored under it stays.
    void retire(std::string_view title) override { retired_.emplace(title); }
    std::optional<std::vector<Entry>> entries() override {
        std::vector<Entry> result;
        for (auto title = order_.rbegin(); title != order_.rend(); ++title) {
            // at() finds every title here because store and remove change pictures_ and order_
            // together.
            result.push_back({*title, static_cast<std::int64_t>(pictures_.at(*title)->size())});
        }
        return result;
    }
    bool remove(std::string_view title) override {
        const auto found = pictures_.find(std::string(title));
        if (found == pictures_.end()) {
            return false;
        }
        pictures_.erase(found);
        order_.erase(std::find(order_.begin(), order_.end(), title));
        // A removed title joins the retired ones, so it cannot be stored again.
        retired_.emplace(title);
        return true;
    }
    bool forEachPicture(const std::function<bool(std::string_view title,
                                                 std::span<const std::uint8_t>)>& visit) override {
        for (auto title = order_.rbegin(); title != order_.rend(); ++title) {
            if (!visit(*title, *pictures_.at(*title))) {
                break;
            }
        }
        // Walking memory cannot fail, so this returns true even when visit stops the walk early.
        return true;
    }
    // True only before the first markSeeded call and while nothing is stored.
    bool needsSeeding() override { return !seeded_ && pictures_.empty(); }
    void markSeeded() override { seeded_ = true; }

private:
    std::map<std::string, PictureBytes> pictures_;
    std::vector<std::string> order_;
    std::set<std::string> retired_;
    bool seeded_ = false;
};

} // namespace zanvik::server
