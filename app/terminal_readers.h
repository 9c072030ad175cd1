#pragma once
// The reader set of the headless commands. There is no event loop: the monitoring
// thread's work runs whenever the runner lets events run (console writes, the line hook,
// the waiting routines), through runPending().
#include <span>
#include <string>

#include "readers/queued_dispatcher.h"
#include "readers/reader_set.h"
#include "simulated_reader/simulator_request.h"

namespace tessaline::app {

class TerminalReaders {
public:
    // Lists the readers (with the simulated reader `simulated`, when given) and polls their
    // card states once, then monitors them.
    explicit TerminalReaders(std::unique_ptr<simulated_reader::SimulatedReader> simulated = nullptr,
                             simulated_reader::SimulatorMode mode = simulated_reader::SimulatorMode::On);

    readers::TPCSC& set() { return set_; }
    void runPending() { dispatcher_.runPending(); }

    // The first reader holding a card, else the first reader, else empty.
    std::string defaultReader() const;
    // Why the list is empty, as one line; empty when readers are listed or none is attached.
    std::string problem() const;

    simulated_reader::SimulatedReader* simulated() const { return simulated_.get(); }

private:
    std::unique_ptr<simulated_reader::SimulatedReader> simulated_;
    readers::QueuedDispatcher dispatcher_;
    readers::TPCSC set_;
};

// The simulated reader the command line asks for; nullptr when it asks for none, or when
// its card cannot be made (a bad profile: the message is on standard error, and the
// command goes on without the reader).
std::unique_ptr<simulated_reader::SimulatedReader>
simulatedReaderFor(const simulated_reader::SimulatorRequest& request);

// tessaline readers: every reader with its vendor, versions and card state.
int readersCommand(std::span<char* const> args);

} // namespace tessaline::app
