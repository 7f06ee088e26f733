/*
 * Gives the tile windows' definitions as pointers, the form the main window tests for null; none
 * of these is null.
 */
#include "app/tilewindows.h"

#include "designer/designerwindow.h"
#include "gallery/gallerywindow.h"
#include "share/sharewindow.h"

namespace zanvik {

const WindowDefinition* designerWindow() {
    return &designerWindowDefinition();
}

const WindowDefinition* galleryWindow() {
    return &galleryWindowDefinition();
}

const WindowDefinition* shareWindow() {
    return &shareWindowDefinition();
}

} // namespace zanvik
