/*
 * Holds the single WindowLayer of the process and the free functions that act through its
 * LayerState. The free functions reach the state through instance(), which stops the program when
 * no layer exists yet. loadWindow adopts and builds a window, runs its created handler and shows
 * it; a modal window then spins nested event loops until it is destroyed or the program ends.
 * endProgram acts once: it runs the exit routines, destroys the windows and leaves the Qt loop.
 */
#include "foundation/windows/windowlayer.h"

#include "foundation/windows/fontsubstitutions.h"
#include "foundation/windows/inputrules.h"
#include "foundation/windows/layerstate.h"
#include "foundation/windows/moveloop.h"
#include "foundation/windows/otherwindowsdisabled.h"
#include "foundation/windows/pictureframes.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QIcon>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace zanvik {

struct WindowLayer::Toolkit {
    // What Qt is given as its command line; it must outlive the QApplication.
    std::string programName;
    int argc = 1;
    // One program name followed by the null that ends argv, matching argc of 1.
    std::array<char*, 2> argv{};
    std::unique_ptr<QApplication> ownedApplication;
};

namespace {

// The one layer of the process, like qApp: set by the WindowLayer constructor, cleared by its
// destructor.
WindowLayer* theLayer = nullptr;

LayerState& layer() {
    return WindowLayer::instance().state();
}

} // namespace

WindowLayer::WindowLayer(int argc, char** argv) : toolkit_(std::make_unique<Toolkit>()) {
    if (theLayer != nullptr) {
        std::fprintf(stderr, "window layer: made twice\n");
        std::abort();
    }
    toolkit_->programName = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "zanvik";
    toolkit_->argv = {toolkit_->programName.data(), nullptr};
    // An application that already exists, such as a test's, is used but not owned.
    if (QApplication::instance() == nullptr) {
        toolkit_->ownedApplication =
            std::make_unique<QApplication>(toolkit_->argc, toolkit_->argv.data());
    }
    // Closing the last window does not end the program; only endProgram ends the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    installFontSubstitutions();
    QApplication::setFont(fontFromSpec(std::nullopt));
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    state_ = std::make_unique<LayerState>();
    // InputRules is parented to the state so that it is deleted together with the state. Being
    // installed on the application, it sees the events of every widget.
    theLayer = this;
    auto* rules = new InputRules(*state_);
    rules->setParent(state_.get());
    qApp->installEventFilter(rules);
}

WindowLayer::~WindowLayer() {
    state_->destroyAllWindows(); // while the controls can still reach the layer
    state_.reset();
    theLayer = nullptr;
}

WindowLayer& WindowLayer::instance() {
    if (theLayer == nullptr) {
        std::fprintf(stderr, "window layer: used before it was made\n");
        std::abort();
    }
    return *theLayer;
}

void WindowLayer::setProgramIcon(const ByteBuffer& iconBytes) {
    const QImage icon = imageFromPictureBytes(iconBytes);
    if (!icon.isNull()) {
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    }
}

// Empty while running, so an exit code of 0 stays distinct from "not ended".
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
    // The window belongs to the state before its controls and created handler run. If the handler
    // closed it, it is neither shown nor made modal, yet true is still returned.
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
    QEventLoop loop;
    bool destroyed = false;
    // Both connections use the loop as their context, so they are disconnected when the loop goes
    // out of scope. The other windows get their state back as soon as the modal one closes, before
    // it is destroyed.
    QObject::connect(&state, &LayerState::windowClosed, &loop, [&others, modal](Window* closed) {
        if (closed == modal) {
            others.restore();
        }
    });
    QObject::connect(&state, &LayerState::windowDestroyed, &loop,
                     [&loop, &destroyed, modal](Window* gone) {
                         if (gone == modal) {
                             destroyed = true;
                             loop.quit();
                         }
                     });
    // exec runs again until this window is gone or the program has ended, so a return for any
    // other reason does not end the modal wait.
    while (!destroyed && !state.ended()) {
        loop.exec();
    }
    return true;
}

Window* openWindow(const WindowDefinition& definition) {
    return layer().newestWindowOf(definition);
}

std::int32_t runMessageLoop() {
    LayerState& state = layer();
    if (!state.ended()) {
        QApplication::exec();
    }
    // Returns the state's stored code, whether or not the loop ran.
    return state.exitCode();
}

void processPendingEvents() {
    if (layer().ended()) {
        return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Closed windows are destroyed by posted calls; let those run too.
    QCoreApplication::sendPostedEvents(nullptr, 0);
    // Deferred deletions are asked for by their own event type in a separate call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::int32_t sendControlMessage(Control& control, std::uint32_t message, std::int32_t wParam,
                                std::int32_t /*lParam*/) {
    // Only this one message is acted on; lParam is never read, and every call returns 0.
    if (message == WM_NCLBUTTONDOWN && wParam == HTCAPTION &&
        control.kind() == ControlKind::TransparentLabel) {
        runMoveLoop(control, layer().lastLeftPress());
    }
    return 0;
}

void addExitRoutine(ExitRoutine routine) {
    layer().addExitRoutine(routine);
}

void endProgram(std::int32_t exitCode) {
    LayerState& state = layer();
    // end fails on every call after the first, so later calls do nothing. Exit routines run while
    // the windows still exist. The loop ends with the state's stored code rather than the
    // argument.
    if (!state.end(exitCode)) {
        return;
    }
    state.runExitRoutines();
    state.destroyAllWindows();
    QCoreApplication::exit(state.exitCode());
}

} // namespace zanvik
