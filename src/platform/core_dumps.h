#pragma once

namespace platform {

// Keeps the program's memory, the whole list with its passwords, out of core
// dumps and away from other processes of the same user that are not its
// debugger: no core file is written, and the process is not dumpable. Called
// first thing at start, before anything is read. Does nothing where the system
// has no such switches.
void keepMemoryOutOfCoreDumps();

} // namespace platform
