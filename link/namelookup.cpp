/*
 * Bounds a blocking name lookup by running the resolver on a detached thread. That thread and the
 * caller share one LookupState through a shared_ptr. The caller waits on the condition variable
 * for at most the limit and reads the address only under the mutex.
 */
#include "link/namelookup.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace zanvik::link {

namespace {

// What the lookup thread and the waiting caller share; whichever ends last frees it.
struct LookupState {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    std::optional<in_addr> address;
};

} // namespace

std::optional<in_addr> lookUpWithin(const std::string& name, std::chrono::milliseconds limit,
                                    const Resolver& resolver) {
    auto state = std::make_shared<LookupState>();
    try {
        // The lambda copies name and resolver, and its copy of state keeps the shared block alive,
        // so a thread that outlives this call still refers only to what it owns.
        std::thread([state, name, resolver] {
            std::optional<in_addr> address = resolver(name);
            const std::lock_guard lock(state->mutex);
            state->address = address;
            state->done = true;
            state->answered.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // std::thread throws system_error when no thread can be started.
        return std::nullopt;
    }
    std::unique_lock lock(state->mutex);
    // The predicate also covers an answer that came before the wait began, and it ignores spurious
    // wake-ups.
    if (!state->answered.wait_for(lock, limit, [&state] { return state->done; })) {
        return std::nullopt;
    }
    return state->address;
}

} // namespace zanvik::link
