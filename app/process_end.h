#pragma once
// Ending a command's process without tearing down what the run built.
#include <cstddef>

namespace tessaline::app {

// The shared objects in the process: the program, its libraries and any loaded since.
size_t loadedObjectCount();

// Flushes every output stream and ends the process with `status`, leaving the memory of
// the compiled script, the VM and the host library to the system instead of freeing it
// piece by piece. Only for a process that holds nothing else a destructor would finish:
// no reader session, no library loaded after the start.
[[noreturn]] void endProcess(int status);

// endProcess(status) when no shared object was loaded since `objectsAtStart` was counted
// (a library a script loaded is unloaded as the program ends: its finalisers run); returns
// otherwise.
void endProcessIfNoneLoaded(size_t objectsAtStart, int status);

} // namespace tessaline::app
