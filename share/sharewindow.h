#pragma once

#include "foundation/windows/windowdefinition.h"
#include "link/serverclient.h"
#include "share/sharelimits.h"

#include <chrono>

namespace zanvik {

// The share window: the user types a title, chooses a JPEG file with the browse button, sees it
// previewed with its size and resolution, and uploads it to the image server in chunks with the
// send button, the progress in the caption. Its control "客户1" holds a ShareClient (the window's
// ImageServerLink), connected when the window is created. Open it with
// loadWindow(shareWindowDefinition(), Modality::Modal). It connects to the program's image
// server (SERVER_ADDRESS, SERVER_PORT).
const WindowDefinition& shareWindowDefinition();

namespace share {
// The same window connecting with another routine (tests, tools), and waiting for the server's
// answers during an upload for another time. The definition must outlive every window made
// from it.
WindowDefinition
shareWindowDefinitionWith(link::ConnectRoutine connect,
                          std::chrono::milliseconds answerTimeout = uploadAnswerTimeout);
} // namespace share

} // namespace zanvik
