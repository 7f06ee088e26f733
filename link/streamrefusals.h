#pragma once

#include <set>
#include <string>

namespace zanvik::link {

// The servers (address and port, as connected to) that closed the connection on the streamed
// mode's announcement: the program does not announce itself to them again while it runs, so
// each reconnect costs no second attempt. A value: the process keeps one for both windows.
class StreamRefusals {
public:
    bool refused(const std::string& server) const { return servers_.count(server) != 0; }
    void remember(const std::string& server) { servers_.insert(server); }

private:
    std::set<std::string> servers_;
};

} // namespace zanvik::link
