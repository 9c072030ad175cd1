#pragma once
// The card test bed: pcscd with the vpcd driver offers two virtual readers, and the card
// emulator (vpcd_card) holds the cards, inserted by connecting to the reader's port and
// removed by closing it. The environment starts pcscd when it is not running and stops
// what it started; one process at a time uses the bed (a lock file), since the readers
// are shared by the whole machine.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.h"

namespace tessaline::cardbed {

inline const std::string kReader0 = "Virtual PCD 00 00";
inline const std::string kReader1 = "Virtual PCD 00 01";
// What the emulator's default card answers to reset.
inline const std::string kDefaultAtr = "3B 81 80 01 80 80";

class CardTestBed : public ::testing::Environment {
public:
    static CardTestBed& get();

    void SetUp() override;
    void TearDown() override;

    // Stops the PC/SC service, whoever started it, and starts it again; TearDown leaves a
    // service running when one was running before.
    void stopService();
    void startService();

    // Waits until PC/SC reports a card in `reader` (present) or none; false on timeout.
    static bool waitForCard(const std::string& reader, bool present,
                            std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Waits until the service lists both virtual readers.
    static bool waitForReaders(std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    int lockFd_ = -1;
    ChildProcess service_; // the pcscd this process started
    bool stoppedForeign_ = false;
};

// One emulated card in a virtual reader (0 or 1), inserted unless `removed`.
class EmulatedCard {
public:
    explicit EmulatedCard(int reader = 0, std::vector<std::string> options = {}, bool removed = false);
    ~EmulatedCard();
    const std::string& readerName() const { return reader_; }
    // Takes the card out or puts it back and waits until PC/SC has seen it.
    bool remove();
    bool insert();
    // Kills the emulator outright (no orderly close of its side).
    void kill();

private:
    std::string reader_;
    ChildProcess process_;
};

} // namespace tessaline::cardbed
