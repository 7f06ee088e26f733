/*
 * Runs test programs as child processes whose standard output and error go to a log file, and
 * tests read that file to see what a program said. ServerProcess starts the server on port 0 and
 * learns the real port by polling the log for its listening line. waitForExit with zero time
 * doubles as the check that it still runs. A successful kill or wait reaps the child and resets
 * pid_, so the destructor's SIGKILL reaches only a child not yet reaped.
 */
#include "serverprocess.h"

#include "tests/support/filecontents.h"
#include "tests/support/loopbackpeer.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace zanvik::server::testing {

using namespace std::chrono_literals;

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           std::filesystem::path log)
    : log_(std::move(log)) {
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    pid_ = ::fork();
    // In the child, both output streams are pointed at the log and a null-terminated argv is built
    // from the copied strings before exec. _exit(127) follows only when exec fails, and it skips
    // the parent's destructors and exit handlers.
    if (pid_ == 0) {
        const int fd = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        std::vector<char*> argv;
        for (auto& argument : all) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
}

ChildProcess::~ChildProcess() {
    kill(SIGKILL);
}

int ChildProcess::kill(int signal) {
    int status = -1;
    if (pid_ > 0) {
        ::kill(pid_, signal);
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    return status;
}

int ChildProcess::waitForExit(int milliseconds) {
    // Polls in 20 ms steps, so a limit of 0 makes exactly one non-blocking check.
    for (int waited = 0; pid_ > 0 && waited <= milliseconds; waited += 20) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return status;
        }
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

std::string ChildProcess::log() const {
    return zanvik::testing::fileContents(log_);
}

ServerProcess::ServerProcess(const std::vector<std::string>& arguments, std::filesystem::path log)
    : ChildProcess(
          ZANVIK_SERVER_PROGRAM,
          [&] {
              std::vector<std::string> all{"--port", "0", "--no-samples"};
              all.insert(all.end(), arguments.begin(), arguments.end());
              return all;
          }(),
          std::move(log)) {}

std::uint16_t ServerProcess::port() {
    for (int tries = 0; tries < 400 && waitForExit(0) == -1; ++tries) {
        const std::string text = log();
        const auto at = text.find("listening on 127.0.0.1:");
        if (at != std::string::npos) {
            // 23 is the length of the searched text, so parsing starts at the digits right after
            // the colon. 400 tries 50 ms apart give the 20 s wait.
            return static_cast<std::uint16_t>(std::stoi(text.substr(at + 23)));
        }
        std::this_thread::sleep_for(50ms);
    }
    return 0;
}

bool waitForListener(std::uint16_t port) {
    for (int tries = 0; tries < 200; ++tries) {
        if (zanvik::testing::LoopbackPeer::connectTo(port).valid()) {
            return true;
        }
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

} // namespace zanvik::server::testing
