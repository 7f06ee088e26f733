#include "tests/foundation/pictures/imagemagick.h"

#include <chrono>
#include <fstream>
#include <thread>
#include <windows.h>

// Under Wine, CreateProcess of a program that is no Windows program starts it as a Unix
// program in the given working folder, but hands back no handle to wait on. So the shell that
// runs convert writes its exit code into a file of the folder when it ends, renamed into place
// whole, and this side waits for that file, for a bounded time.
namespace zanvik::testing {
namespace {

// How long convert may take for the largest picture of the tests on a loaded machine, within
// the case's own time limit.
constexpr auto convertLimit = std::chrono::seconds(20);
constexpr auto pollInterval = std::chrono::milliseconds(10);
constexpr const char* doneName = "convert.done";

} // namespace

bool runImageMagick(const std::filesystem::path& folder, const std::string& arguments) {
    const std::filesystem::path done = folder / doneName;
    std::error_code ignored;
    std::filesystem::remove(done, ignored);
    std::string command = "Z:\\bin\\sh -c \"/usr/bin/convert " + arguments +
                          " 2>/dev/null; echo $? >" + doneName + ".part && mv " + doneName +
                          ".part " + doneName + "\"";
    const std::string workingFolder = folder.string();
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        workingFolder.c_str(), &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const auto deadline = std::chrono::steady_clock::now() + convertLimit;
    while (!std::filesystem::exists(done, ignored)) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(pollInterval);
    }
    int code = -1;
    std::ifstream(done) >> code;
    return code == 0;
}

} // namespace zanvik::testing
