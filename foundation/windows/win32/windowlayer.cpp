// The window layer over Win32: native windows and the standard controls, the system's message
// loop with nested modal loops, and the system's own move loop.
//
// Implemented on top of the layer's interface:
// [X] Windows from definitions, centred, with the definition's client area, back colour,
//     background picture (modes 0..3) and icon; captions in code page 936 (ANSI API).
// [X] Picture boxes (display modes 0..2, GIF animation on a timer), labels, transparent labels
//     (painted over what lies behind them), edit boxes, buttons, group boxes, tab controls,
//     list boxes (items kept byte for byte), non-visual controls.
// [X] Fonts by face with substitutes for faces this system lacks; colours; hand cursor.
// [X] Modal windows: EnableWindow on every other window, each one's state given back exactly.
// [X] The move loop: WM_NCLBUTTONDOWN with HTCAPTION to a transparent label is the system's own.
// [X] Esc closes, Tab walks the tab stops in stored order, Alt+letter presses a button.
// [X] processPendingEvents, exit routines, endProgram, runMessageLoop (GetMessage loop).
// [X] Handlers never destroy their own window under them; mouse handlers run posted.
// [X] Answer timers, UI-thread hand-over, socket notices (WSAAsyncSelect) on the layer's
//     message window.

#include "foundation/windows/windowlayer.h"

#include "foundation/windows/otherwindowsdisabled.h"
#include "foundation/windows/win32/currentlayer.h"
#include "foundation/windows/win32/iconpicture.h"
#include "foundation/windows/win32/layerstate.h"
#include "foundation/windows/win32/messagepump.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ole2.h>
#include <string>
#include <utility>

namespace zanvik {

struct WindowLayer::Toolkit {
    std::string programName;
    bool oleStarted = false;
    bool socketsStarted = false;
    HICON programIcon = nullptr; // owned
};

namespace {

LayerState& layer() {
    return WindowLayer::instance().state();
}

// The folder of the program file: the current directory from start-up on.
void enterProgramFolder() {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return;
    }
    std::string folder(path, length);
    const auto slash = folder.find_last_of("\\/");
    if (slash != std::string::npos) {
        folder.resize(slash);
        SetCurrentDirectoryA(folder.c_str());
    }
}

} // namespace

WindowLayer::WindowLayer(int argc, char** argv) : toolkit_(std::make_unique<Toolkit>()) {
    if (win32::currentLayer() != nullptr) {
        std::fprintf(stderr, "window layer: made twice\n");
        std::abort();
    }
    toolkit_->programName = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "zanvik";
    // The picture objects of the clipboard need OLE on this thread.
    toolkit_->oleStarted = SUCCEEDED(OleInitialize(nullptr));
    // The socket notices need Winsock; a started Winsock counts its users.
    WSADATA sockets{};
    toolkit_->socketsStarted = WSAStartup(MAKEWORD(2, 2), &sockets) == 0;
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);
    enterProgramFolder();
    state_ = std::make_unique<LayerState>();
    win32::setCurrentLayer(this);
}

WindowLayer::~WindowLayer() {
    state_->destroyAllWindows(); // while the controls can still reach the layer
    state_.reset();
    win32::setCurrentLayer(nullptr);
    if (toolkit_->programIcon != nullptr) {
        DestroyIcon(toolkit_->programIcon);
    }
    if (toolkit_->socketsStarted) {
        WSACleanup();
    }
    if (toolkit_->oleStarted) {
        OleUninitialize();
    }
}

WindowLayer& WindowLayer::instance() {
    WindowLayer* current = win32::currentLayer();
    if (current == nullptr) {
        std::fprintf(stderr, "window layer: used before it was made\n");
        std::abort();
    }
    return *current;
}

void WindowLayer::setProgramIcon(const ByteBuffer& iconBytes) {
    HICON icon = win32::iconFromPictureBytes(iconBytes);
    if (icon == nullptr) {
        return;
    }
    if (toolkit_->programIcon != nullptr) {
        DestroyIcon(toolkit_->programIcon);
    }
    toolkit_->programIcon = icon;
    state_->setProgramIcon(icon);
}

std::optional<std::int32_t> WindowLayer::endedWithCode() const {
    if (!state_->ended()) {
        return std::nullopt;
    }
    return state_->exitCode();
}

bool loadWindow(const WindowDefinition& definition, Modality modality) {
    LayerState& state = layer();
    if (state.ended()) {
        return false;
    }
    Window& window = state.adopt(std::make_unique<Window>(definition));
    window.buildControls();
    state.runHandler(window, [&window, &definition] {
        if (definition.created) {
            definition.created(window);
        }
    });
    if (!state.isOpen(&window) || window.closing()) {
        return true;
    }
    window.showCentred();
    if (modality == Modality::Modeless) {
        return true;
    }
    Window* const modal = &window;
    OtherWindowsDisabled others(state, window);
    state.watchClose(window, [&others] { others.restore(); });
    while (state.isOpen(modal) && !state.ended()) {
        if (win32::pumpMessage(state, win32::Waiting::UntilOne) == win32::Pumped::Quit) {
            break;
        }
    }
    if (state.isOpen(modal)) {
        state.stopWatchingClose(*modal);
    }
    return true;
}

Window* openWindow(const WindowDefinition& definition) {
    return layer().newestWindowOf(definition);
}

std::int32_t runMessageLoop() {
    LayerState& state = layer();
    while (!state.ended()) {
        if (win32::pumpMessage(state, win32::Waiting::UntilOne) == win32::Pumped::Quit) {
            break;
        }
    }
    return state.exitCode();
}

void processPendingEvents() {
    LayerState& state = layer();
    // Bounded, so that a routine that keeps queueing itself cannot hold the caller for ever:
    // far more messages than a burst of input, paints and socket notices ever brings.
    constexpr int mostMessages = 100000;
    for (int taken = 0; taken < mostMessages && !state.ended(); ++taken) {
        if (win32::pumpMessage(state, win32::Waiting::No) != win32::Pumped::Handled) {
            break;
        }
    }
}

std::int32_t sendControlMessage(Control& control, std::uint32_t message, std::int32_t wParam,
                                std::int32_t /*lParam*/) {
    if (message != WM_NCLBUTTONDOWN || wParam != HTCAPTION ||
        control.kind() != ControlKind::TransparentLabel || control.widget() == nullptr) {
        return 0;
    }
    // With the button up the system's loop would wait for a release that is not coming.
    if (GetKeyState(VK_LBUTTON) >= 0) {
        return 0;
    }
    // The system's move loop starts from the press that led here: the label keeps its offset
    // from the pointer. (The program passes 0; the system wants the screen point.)
    const POINT anchor = layer().lastLeftPress();
    SendMessageA(control.widget(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(anchor.x, anchor.y));
    return 0;
}

void addExitRoutine(ExitRoutine routine) {
    layer().addExitRoutine(routine);
}

void endProgram(std::int32_t exitCode) {
    LayerState& state = layer();
    if (!state.end(exitCode)) {
        return;
    }
    state.runExitRoutines();
    state.destroyAllWindows();
    PostQuitMessage(state.exitCode());
}

} // namespace zanvik
