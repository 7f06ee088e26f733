#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zanvik::server::testing {

// A program run as a child process with its standard output and error in a log file. Killed
// with SIGKILL by the destructor if it still runs.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 std::filesystem::path log);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Sends the signal and waits for the end; gives the wait status.
    int kill(int signal);
    // Waits up to the time for the process to end by itself; gives the wait status, or -1.
    int waitForExit(int milliseconds);
    bool running() const { return pid_ > 0; }
    int pid() const { return pid_; }
    std::string log() const;

private:
    std::filesystem::path log_;
    int pid_ = -1;
};

// zanvik-server as a child process on a free port (--port 0); port() reads the port it logged.
class ServerProcess final : public ChildProcess {
public:
    ServerProcess(const std::vector<std::string>& arguments, std::filesystem::path log);
    // The port of its "listening on" line, waiting up to 20 s for it; 0 when none came.
    std::uint16_t port();
};

// Waits up to 10 s until something accepts connections on the loopback port.
bool waitForListener(std::uint16_t port);

} // namespace zanvik::server::testing
