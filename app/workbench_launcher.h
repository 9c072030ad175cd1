#pragma once
// The workbench is its own program beside this one, so the headless commands never load
// the widget libraries: without a command, tessaline hands over to it.

namespace tessaline::app {

// Replaces this process with the workbench program, passing the arguments on; returns
// (with status 2) only when it cannot be started.
int launchWorkbench(char** argv);

} // namespace tessaline::app
