#pragma once
// The host's per-run state that script routines read and change: the selected reader's
// name (the script variable ReaderName points at it), the card-access settings, the cancel
// flag, the console, and the reader set the card routines use.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostlib/cardaccess/card_settings.h"
#include "hostlib/console/console.h"
#include "hostlib/ctapi/ctapi.h"
#include "hostlib/random/general_random.h"
#include "hostlib/terminals/evolis_printer.h"
#include "hostlib/terminals/terminal_info.h"

namespace tessaline::readers {
class TPCSC;
}

namespace tessaline::hostlib {

struct HostContext {
    explicit HostContext(Console& c) : console(c) {}

    Console& console;
    // The reader the card functions use; scripts see and may assign it as ReaderName.
    std::string readerName;
    // The selected reader's ATR at run start.
    std::string atr;
    // Logging, implicit connect and response size: the defaults again at every run start.
    CardAccessSettings card;
    // The process-wide reader set; none in programs that run without card readers.
    readers::TPCSC* readers = nullptr;
    // Where the reader set starts on the first card use (the command line, so that a script
    // that touches no card never waits for the PC/SC service): it sets `readers` and, with
    // them, readerName and atr as a run start would have. Runs once, through startReaders().
    std::function<void()> readersOnDemand;
    // Set by the stop command; waiting routines watch it.
    std::atomic<bool> cancelRequested{false};
    // The CT-API library the script loaded last in this run (LoadCTAPI), or none.
    std::unique_ptr<ctapi::TCTAPI> ctapi;
    // The network terminals the last FindEH200 of this run found, in order of arrival.
    std::vector<terminals::TTerminalInfo> eh200Terminals;
    // The card printer; its connection outlives runs (only EvolisClose closes it).
    terminals::TEvolisPrinter printer;

    // Starts the reader set when it waits for its first use.
    void startReaders() {
        if (!readersOnDemand) return;
        auto start = std::move(readersOnDemand);
        readersOnDemand = nullptr;
        start();
    }

    // The state every run starts from.
    void resetForRun() {
        console.resetState();
        readerName.clear();
        atr.clear();
        card = CardAccessSettings{};
        cancelRequested = false;
        ctapi.reset();
        // The general-purpose generator starts each run from a fresh seed.
        GeneralRandom::instance().reseedFromClock();
    }

    // What a run loaded or found for itself goes when it ends: the CT-API library is
    // released, the discovered terminals are forgotten.
    void endRun() {
        ctapi.reset();
        eh200Terminals.clear();
    }
};

} // namespace tessaline::hostlib
