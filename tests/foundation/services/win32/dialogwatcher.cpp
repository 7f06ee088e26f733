/*
 * Finds a dialog of this process by its caption from a separate thread and hands it to a test's
 * callback. The watcher thread polls all top-level windows through EnumWindows with matchDialog.
 * That stops at the first visible standard dialog of this process whose caption matches exactly.
 * The thread then calls the answer once and sets the flag that the test reads.
 */
#include "tests/foundation/services/win32/dialogwatcher.h"

#include <array>

namespace zanvik::testing {

namespace {

struct Search {
    const std::string* caption;
    HWND found = nullptr;
};

BOOL CALLBACK matchDialog(HWND window, LPARAM searchAddress) {
    auto& search = *reinterpret_cast<Search*>(searchAddress);
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    std::array<char, 64> className{};
    std::array<char, 512> caption{};
    ::GetClassNameA(window, className.data(), static_cast<int>(className.size()));
    ::GetWindowTextA(window, caption.data(), static_cast<int>(caption.size()));
    if (process == ::GetCurrentProcessId() && std::string_view(className.data()) == "#32770" &&
        *search.caption == caption.data() && ::IsWindowVisible(window) != 0) {
        search.found = window;
        // Returning FALSE stops EnumWindows at the first match.
        return FALSE;
    }
    return TRUE;
}

} // namespace

DialogWatcher::DialogWatcher(std::string caption, std::function<void(HWND)> answer)
    : thread_([this, caption = std::move(caption), answer = std::move(answer)] {
          // 500 rounds with a 20 ms sleep give roughly 10 s before the thread gives up without
          // answering.
          for (int round = 0; round < 500; ++round) {
              Search search{&caption};
              ::EnumWindows(matchDialog, reinterpret_cast<LPARAM>(&search));
              if (search.found != nullptr) {
                  // Let the dialog finish setting itself up before it is answered.
                  ::Sleep(100);
                  answer(search.found);
                  answered_ = true;
                  return;
              }
              ::Sleep(20);
          }
      }) {}

DialogWatcher::~DialogWatcher() {
    thread_.join();
}

std::string dialogItemText(HWND dialog, int id) {
    std::array<char, 4096> text{};
    ::GetDlgItemTextA(dialog, id, text.data(), static_cast<int>(text.size()));
    return text.data();
}

} // namespace zanvik::testing
