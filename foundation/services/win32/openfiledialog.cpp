#include "foundation/services/openfiledialog.h"

#include "foundation/services/win32/filterlist.h"

#include <string_view>
#include <vector>

// windows.h first: commdlg.h builds on it.
// clang-format off
#include <windows.h>
#include <commdlg.h>
// clang-format on

namespace zanvik {

namespace {

// Room for the chosen path: far beyond the classic 260 bytes, so that a long path is never cut.
constexpr DWORD pathRoom = 32768;

} // namespace

bool chooseOpenFile(OpenFileDialog& dialog) {
    return chooseOpenFileChoice(dialog) == OpenFileChoice::Chosen;
}

// The system's ANSI Open dialog. Only the read-only box is hidden: no must-exist or overwrite
// checks; the first filter is selected; no initial folder and no default extension; the last
// chosen path is the initial file. It is modal to the window that is active now (the dialog
// control's window), as the toolkit's dialog is to the whole program elsewhere. The process's
// current directory is left where it was: the program names every file by its full path, and a
// current directory in the chosen folder would keep that folder from being removed meanwhile.
OpenFileChoice chooseOpenFileChoice(OpenFileDialog& dialog) {
    const std::string filters = services::systemFilterList(dialog.filter);
    std::vector<char> path(pathRoom, '\0');
    if (dialog.fileName.bytes().size() < path.size()) {
        std::copy(dialog.fileName.bytes().begin(), dialog.fileName.bytes().end(), path.begin());
    }
    OPENFILENAMEA settings{};
    settings.lStructSize = sizeof settings;
    settings.hwndOwner = ::GetActiveWindow();
    settings.lpstrFilter = filters.empty() ? nullptr : filters.c_str();
    settings.nFilterIndex = 1;
    settings.lpstrFile = path.data();
    settings.nMaxFile = pathRoom;
    settings.lpstrTitle = dialog.title.empty() ? nullptr : dialog.title.c_str();
    settings.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (::GetOpenFileNameA(&settings) == 0) {
        return OpenFileChoice::Cancelled;
    }
    const std::string_view chosen(path.data());
    // A character that the ANSI code page cannot hold comes back as "?", which no Windows file
    // name holds (and no GBK character's second byte is): that path names no file.
    if (chosen.empty() || chosen.find('?') != std::string_view::npos) {
        return OpenFileChoice::Unspellable;
    }
    dialog.fileName = Text(chosen);
    return OpenFileChoice::Chosen;
}

} // namespace zanvik
