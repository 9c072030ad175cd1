#pragma once
// The reader set of the headless commands. There is no event loop: the monitoring
// thread's work runs whenever the runner lets events run (console writes, the line hook,
// the waiting routines), through runPending().
#include <span>
#include <string>

#include "readers/queued_dispatcher.h"
#include "readers/reader_set.h"

namespace tessaline::app {

class TerminalReaders {
public:
    // Lists the readers and polls their card states once, then monitors them.
    TerminalReaders();

    readers::TPCSC& set() { return set_; }
    void runPending() { dispatcher_.runPending(); }

    // The first reader holding a card, else the first reader, else empty.
    std::string defaultReader() const;
    // Why the list is empty, as one line; empty when readers are listed or none is attached.
    std::string problem() const;

private:
    readers::QueuedDispatcher dispatcher_;
    readers::TPCSC set_;
};

// tessaline readers: every reader with its vendor, versions and card state.
int readersCommand(std::span<char* const> args);

} // namespace tessaline::app
