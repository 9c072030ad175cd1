#pragma once
// How the reader monitoring thread hands its work to the main thread, where every reader
// object lives. The workbench posts the work into its event loop; the terminal runner
// queues it and runs it whenever it lets pending events run (console writes, the line
// hook, waiting routines).
#include <functional>

namespace tessaline::readers {

class MainThreadDispatcher {
public:
    virtual ~MainThreadDispatcher() = default;
    // Called on the monitoring thread. `work` must run once, on the main thread, the next
    // time it processes events. Work that never ran may be dropped when the dispatcher is
    // destroyed; the work checks itself whether it is still wanted.
    virtual void post(std::function<void()> work) = 0;
};

} // namespace tessaline::readers
