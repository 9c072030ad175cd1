#pragma once
// The workbench program: `tessaline [FILE...]` opens the window with the files as scripts;
// `tessaline --show` and `tessaline --quit` send the control messages to a running one.

namespace tessaline::shell {

// Exit status 2 when there is no display to show the window on.
int runWorkbench(int argc, char** argv);

// Sends "1246" (show) or "1247" (quit) to the running workbench; 0 when it answered.
int sendControlMessage(int argc, char** argv, const char* message);

} // namespace tessaline::shell
