// Scripts against the simulated reader, in process: a card put in during WaitForCard and
// taken out during WaitForNoCard, and what the card routines answer afterwards.
#include <gtest/gtest.h>

#include <thread>

#include "readers/queued_dispatcher.h"
#include "readers/reader_set.h"
#include "simulated_reader/simulated_reader.h"
#include "simulator/card_profile.h"
#include "tests/hostlib/cardaccess/card_script_session.h"

namespace tessaline::simulated_reader {
namespace {

using namespace std::chrono_literals;

struct SimulatedScriptBed : hostlib::testing::CardScriptSession {
    explicit SimulatedScriptBed(bool inserted) : simulated(simulator::makeDefaultCard(), inserted) {
        sink.onEvents = [this] { dispatcher.runPending(); };
        host.readers = &set;
        set.Start();
        set.PollReaders();
        session.selectedReader = SimulatedReader::kName;
    }
    // Does `change` to the card `after` the script started, from another thread (as the
    // panel's menu does from the event loop while the script waits).
    std::string runWhile(std::string_view script, std::chrono::milliseconds after,
                         void (SimulatedReader::*change)()) {
        std::thread hand([this, after, change] {
            std::this_thread::sleep_for(after);
            (simulated.*change)();
        });
        std::string out = run(script);
        hand.join();
        return out;
    }

    readers::QueuedDispatcher dispatcher;
    SimulatedReader simulated;
    readers::TPCSC set{dispatcher, {.tickInterval = 10ms, .provider = &simulated.binding()}};
};

TEST(SimulatedScripts, WaitForCardSeesTheCardPutIn) {
    SimulatedScriptBed bed(false);
    const std::string out =
        bed.runWhile("var R: TBuffer; SW: Word;\n"
                     "begin\n"
                     "  DisableAPDULogging;\n"
                     "  if WaitForCard(100) then WriteLn('too early') else WriteLn('empty');\n"
                     "  if WaitForCard(5000) then WriteLn('card');\n"
                     "  WriteLn(TestHex(TransmitAsStringSW('FF CA 00 00 00', R, SW)));\n"
                     "  WriteLn(TestBytes(R));\n"
                     "end.",
                     300ms, &SimulatedReader::insertCard);
    EXPECT_EQ(out, "empty\ncard\n00000000\n04526F8A213880\n");
}

TEST(SimulatedScripts, WaitForNoCardSeesTheCardTakenOutAndTransmitFails) {
    SimulatedScriptBed bed(true);
    const std::string out = bed.runWhile("var R: TBuffer; SW: Word;\n"
                                         "begin\n"
                                         "  DisableAPDULogging;\n"
                                         "  DisableErrorLogging;\n"
                                         "  WriteLn(TestHex(ConnectCard));\n"
                                         "  if WaitForNoCard(5000) then WriteLn('removed');\n"
                                         "  WriteLn(TestHex(TransmitAsStringSW('FF CA 00 00 00', R, SW)));\n"
                                         "end.",
                                         300ms, &SimulatedReader::removeCard);
    // The reader set ended the connection when it saw the card go: a new one finds no card.
    EXPECT_EQ(out, "00000000\nremoved\n8010000C\n");
}

} // namespace
} // namespace tessaline::simulated_reader
