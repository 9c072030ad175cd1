#pragma once
// The host's per-run state that script routines read and change: the selected reader's
// name (the script variable ReaderName points at it), the cancel flag, the console.
#include <atomic>
#include <string>

#include "hostlib/console/console.h"
#include "hostlib/random/general_random.h"

namespace tessaline::hostlib {

struct HostContext {
    explicit HostContext(Console& c) : console(c) {}

    Console& console;
    // The reader the card functions use; scripts see and may assign it as ReaderName.
    std::string readerName;
    // The selected reader's ATR at run start.
    std::string atr;
    // Set by the stop command; waiting routines watch it.
    std::atomic<bool> cancelRequested{false};
    // Error logging (EnableErrorLogging, DisableErrorLogging): routines that fail explain
    // why on the console while it is on. On at every run start.
    bool errorLogging = true;

    // The state every run starts from.
    void resetForRun() {
        console.resetState();
        readerName.clear();
        atr.clear();
        cancelRequested = false;
        errorLogging = true;
        // The general-purpose generator starts each run from a fresh seed.
        GeneralRandom::instance().reseedFromClock();
    }
};

} // namespace tessaline::hostlib
