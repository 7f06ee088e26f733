/*
 * Starts the program in a fixed order: the window layer, the out-of-memory reporter and icon, then
 * the shared state and its exit clean-up, then the main window and the message loop.
 */
#include "app/startup.h"

#include "app/mainwindow.h"
#include "app/processstate.h"
#include "assets/launcher/launcherpictures.h"
#include "foundation/services/clipboard.h"
#include "foundation/services/outofmemorymessage.h"
#include "foundation/values/outofmemory.h"
#include "foundation/windows/picturebytes.h"
#include "foundation/windows/windowlayer.h"

namespace zanvik {

int runZanvik(int argc, char** argv) {
    WindowLayer layer(argc, argv);
    setOutOfMemoryReporter(&showOutOfMemoryMessage);
    layer.setProgramIcon(readPictureBytes(programIcon));
    // Reset before the clean-up is registered, so it releases buffers that start out empty.
    resetProcessState();
    addExitRoutine(&releaseProcessBuffers);
    loadWindow(mainWindowDefinition(), Modality::Modeless);
    // If the main window can't be found, no clipboard owner is set.
    if (const Window* main = openWindow(mainWindowDefinition()); main != nullptr) {
        setClipboardOwner(controlHandle(*main));
    }
    return runMessageLoop();
}

} // namespace zanvik
