#pragma once
// The host's per-run state that script routines read and change: the selected reader's
// name (the script variable ReaderName points at it), the cancel flag, the console.
#include <atomic>
#include <string>

#include "hostlib/console/console.h"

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

    // The state every run starts from.
    void resetForRun() {
        console.resetState();
        readerName.clear();
        atr.clear();
        cancelRequested = false;
    }
};

} // namespace tessaline::hostlib
