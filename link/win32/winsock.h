#pragma once

// Windows Sockets, started once for the whole process.

namespace zanvik::link {

// Starts Windows Sockets (version 2.2) the first time it is called, from any thread; later
// calls give the first call's outcome. True when sockets can be used. Sockets stay started
// until the process ends: the links come and go with their windows, and starting and stopping
// the system's socket support with each of them would gain nothing.
bool startWinsock();

} // namespace zanvik::link
