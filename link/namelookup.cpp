#include "link/namelookup.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <sys/socket.h>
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

std::optional<in_addr> systemResolve(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    // getaddrinfo with AF_INET gives sockaddr_in entries only.
    sockaddr_in first{};
    std::copy_n(reinterpret_cast<const unsigned char*>(found->ai_addr), sizeof first,
                reinterpret_cast<unsigned char*>(&first));
    ::freeaddrinfo(found);
    return first.sin_addr;
}

std::optional<in_addr> lookUpWithin(const std::string& name, std::chrono::milliseconds limit,
                                    const Resolver& resolver) {
    auto state = std::make_shared<LookupState>();
    try {
        std::thread([state, name, resolver] {
            std::optional<in_addr> address = resolver(name);
            const std::lock_guard lock(state->mutex);
            state->address = address;
            state->done = true;
            state->answered.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    std::unique_lock lock(state->mutex);
    if (!state->answered.wait_for(lock, limit, [&state] { return state->done; })) {
        return std::nullopt;
    }
    return state->address;
}

} // namespace zanvik::link
