#pragma once

namespace zanvik {

// The program: brings up the window layer, sets the process-wide state to its start values,
// registers the exit clean-up, opens MainWindow and runs the message loop. Gives the exit code
// (0 when MainWindow is closed). Reads no argument, environment or file of its own; of the
// command line only the program's name reaches the toolkit. It returns rather than ending the
// process, so that the window layer and the toolkit are torn down normally: on X11 that is when
// a copied picture is handed to the desktop's clipboard manager and outlives the program.
int runZanvik(int argc, char** argv);

} // namespace zanvik
