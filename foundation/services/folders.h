#pragma once

#include "foundation/values/text.h"

// The two folders the program uses. Paths are Text (GBK) with the system's separator: "/" on
// Linux, "\" on Windows (whose file functions take "/" too). Windows (win32/folders.cpp):
// tempFolder is GetTempPathA's folder, the user's own by its access list, with no mode checks;
// runDirectory comes from GetModuleFileNameA; the cache's other place is
// %LOCALAPPDATA%\zanvik\images, and pictureCacheFolder asks once per process.
namespace zanvik {

// The user's own folder for temporary files, ending with exactly one "/", so that a file name
// may be appended directly. It is the runtime folder ($XDG_RUNTIME_DIR) when that is a real
// directory owned by the user with mode 0700; otherwise the folder "zanvik-<user id>" in the
// system's temporary folder ($TMPDIR, else /tmp, resolved to its canonical path), made with
// mode 0700 when missing. Neither is taken unless it passes that check without following a
// link: a folder that another user made, a link, or a folder that others may read or write
// gives the empty Text. Empty too when the temporary folder does not exist or the name cannot
// be written in GBK.
Text tempFolder();

// The folder of the running program file, with no trailing "/"; empty for a program file at
// the root. Needs the QCoreApplication to exist. Empty when the name cannot be written in GBK.
Text runDirectory();

// The folder of the local picture cache, with no trailing "/": the folder "images" of the run
// directory when the user may write in the run directory (run from where it was built; that
// folder is never made), otherwise the user's cache folder, $XDG_CACHE_HOME/zanvik/images or
// ~/.cache/zanvik/images, each missing folder on the way made with mode 0700 (an installed
// program, whose folder is the system's). The empty Text when none can be had.
Text pictureCacheFolder();
// The same for a given run directory.
Text pictureCacheFolderFor(const Text& runDirectory);

// The folder part of a program file's path: everything before its last "/" ("/x/y" gives
// "/x", "/y" gives the empty Text, a path without "/" the empty Text).
Text folderOfProgramFile(const Text& programFile);

// The folder with exactly one "/" at its end (any run of trailing "/" becomes one); the empty
// Text stays empty.
Text withOneTrailingSeparator(const Text& folder);

} // namespace zanvik
