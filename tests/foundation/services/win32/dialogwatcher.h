#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <windows.h>

namespace zanvik::testing {

// Answers a system dialog (a message box, the open-file dialog) that the test's own thread is
// about to show and wait in: a thread of its own looks for a dialog window of this process with
// the caption (GBK), at most 10 s in steps of 20 ms, and runs the answer with its handle once.
class DialogWatcher final {
public:
    DialogWatcher(std::string caption, std::function<void(HWND dialog)> answer);
    ~DialogWatcher(); // waits for the watching thread
    DialogWatcher(const DialogWatcher&) = delete;
    DialogWatcher& operator=(const DialogWatcher&) = delete;

    // Whether the dialog was found and answered.
    bool answered() const { return answered_; }

private:
    std::atomic<bool> answered_{false};
    std::thread thread_;
};

// The text of a dialog's control (GBK).
std::string dialogItemText(HWND dialog, int id);

} // namespace zanvik::testing
