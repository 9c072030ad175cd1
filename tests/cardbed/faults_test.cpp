// Faults on the way to the card, against the real test bed: cards pulled in the middle of
// an exchange, the emulator killed, the PC/SC service stopped and started while readers
// are watched and scripts run, malformed responses. Nothing crashes or hangs, scripts get
// PC/SC codes with their console lines, and the reader list recovers within a second.
#include <gtest/gtest.h>

#include "in_process_card.h"
#include "script_bed.h"

namespace tessaline::cardbed {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Transmits SELECT MF every 20 ms for about `count` × 20 ms; prints the failures, the
// last result and the distinct failure codes.
std::string exchangeLoop(int count) {
    return "var R: TVariantArray; SW: Word; rc, last: LongInt; i, failures: Integer; codes: string;\n"
           "begin DisableAPDULogging; failures := 0; codes := '';\n"
           "  for i := 1 to " +
           std::to_string(count) +
           " do begin\n"
           "    rc := TransmitAsStringSW('00 A4 00 00 02 3F 00', R, SW);\n"
           "    if rc <> 0 then begin failures := failures + 1;\n"
           "      if Pos(TestHex(rc), codes) = 0 then codes := codes + ' ' + TestHex(rc); end;\n"
           "    last := rc; TestSleep(20);\n"
           "  end;\n"
           "  WriteLn('failures ' + IntToStr(failures) + ', last ' + TestHex(last) + ', codes' + codes);\n"
           "end.";
}

bool listsBoth(const readers::TPCSC& set) {
    return set.FindReader(kReader0) && set.FindReader(kReader1);
}

// Every failure line in the console is one of the routines' forms.
void expectOnlyKnownFailureLines(const std::string& console) {
    std::istringstream lines(console);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.starts_with("failures ")) continue;
        EXPECT_TRUE(line.starts_with("Transmit failed with error code: 0x") ||
                    line.starts_with("ConnectCard failed with error code: 0x") ||
                    line == "No smart card reader selected.")
            << line;
    }
}

TEST(Faults, CardRemovedInTheMiddleOfExchanges) {
    EmulatedCard card(0);
    ScriptBed bed;
    std::thread remover([&] {
        std::this_thread::sleep_for(400ms);
        card.remove();
        std::this_thread::sleep_for(400ms);
        card.insert();
    });
    const std::string out = bed.run(exchangeLoop(80));
    remover.join();
    EXPECT_NE(out.find("failures "), std::string::npos) << out;
    EXPECT_EQ(out.find("failures 0,"), std::string::npos) << out;
    // The card came back: implicit connection reached it again.
    EXPECT_NE(out.find("last 00000000"), std::string::npos) << out;
    expectOnlyKnownFailureLines(out);
    std::cout << out.substr(out.find("failures ")) << std::flush;
}

TEST(Faults, EmulatorKilledDuringARun) {
    auto card = std::make_unique<EmulatedCard>(0);
    ScriptBed bed;
    std::thread killer([&] {
        std::this_thread::sleep_for(300ms);
        card->kill();
    });
    const auto start = Clock::now();
    const std::string out = bed.run(exchangeLoop(50));
    killer.join();
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_EQ(out.find("failures 0,"), std::string::npos) << out;
    EXPECT_EQ(out.find("last 00000000"), std::string::npos) << out;
    expectOnlyKnownFailureLines(out);
    card.reset();
    ASSERT_TRUE(CardTestBed::waitForCard(kReader0, false));
}

TEST(Faults, ServiceAbsentAtStartIsWaitedFor) {
    CardTestBed::get().stopService();
    readers::QueuedDispatcher dispatcher;
    readers::TPCSC set(dispatcher);
    set.Start();
    EXPECT_TRUE(set.Readers().empty());
    EXPECT_EQ(set.LastError(), 0x8010001Du);
    dispatcher.waitAndRun(300ms);
    CardTestBed::get().startService();
    const auto back = Clock::now();
    while (!listsBoth(set) && Clock::now() - back < 5s)
        dispatcher.waitAndRun(10ms);
    EXPECT_TRUE(listsBoth(set));
    EXPECT_LT(Clock::now() - back, 1s);
}

TEST(Faults, ServiceRestartWhileWatching) {
    readers::QueuedDispatcher dispatcher;
    readers::TPCSC set(dispatcher);
    set.Start();
    ASSERT_TRUE(listsBoth(set));
    CardTestBed::get().stopService();
    const auto down = Clock::now();
    while (!set.Readers().empty() && Clock::now() - down < 5s)
        dispatcher.waitAndRun(10ms);
    EXPECT_TRUE(set.Readers().empty());
    CardTestBed::get().startService();
    const auto back = Clock::now();
    while (!listsBoth(set) && Clock::now() - back < 5s)
        dispatcher.waitAndRun(10ms);
    EXPECT_TRUE(listsBoth(set));
    EXPECT_LT(Clock::now() - back, 1s);
}

TEST(Faults, ServiceRestartDuringARun) {
    EmulatedCard card(0);
    ScriptBed bed;
    std::thread restarter([&] {
        std::this_thread::sleep_for(400ms);
        CardTestBed::get().stopService();
        std::this_thread::sleep_for(300ms);
        CardTestBed::get().startService();
    });
    const auto start = Clock::now();
    const std::string out = bed.run(exchangeLoop(150));
    restarter.join();
    EXPECT_LT(Clock::now() - start, 20s);
    EXPECT_EQ(out.find("failures 0,"), std::string::npos) << out;
    // The emulator went back into the restarted reader; the script reached it again.
    EXPECT_NE(out.find("last 00000000"), std::string::npos) << out;
    expectOnlyKnownFailureLines(out);
    std::cout << out.substr(out.find("failures ")) << std::flush;
}

// The reader goes away while the "APDU:" line is written (console writes let pending events
// run, a reader-list refresh among them): the transmission finds no reader instead of
// using a freed one.
TEST(Faults, ReaderVanishingDuringTheLogLine) {
    EmulatedCard card(0);
    ScriptBed bed;
    bool removed = false;
    bed.sink.onAppend = [&](const std::string& text) {
        if (removed || text != "APDU: ") return;
        removed = true;
        CardTestBed::get().stopService();
        bed.readers.RefreshReaders();
    };
    const std::string out =
        bed.run("var R: TVariantArray; SW: Word;\n"
                "begin WriteLn(TestHex(TransmitAsStringSW('00 A4 00 00 02 3F 00', R, SW))\n"
                "  + ' ' + TestBytes(R) + ' ' + IntToStr(SW)); end.");
    bed.sink.onAppend = nullptr;
    CardTestBed::get().startService();
    EXPECT_TRUE(removed);
    EXPECT_EQ(out,
              "Card connected; protocol: T=1\n"
              "APDU: 00 A4 00 00 02 3F 00\n"
              "Transmit failed with error code: 0x80100009 (The specified reader name is not recognized.)\n\n"
              "80100009 - 0\n");
}

// The reader goes away while a script waits on it: the wait ends with false at once.
TEST(Faults, ReaderVanishingWhileWaiting) {
    EmulatedCard card(0);
    ScriptBed bed;
    std::thread stopper([] {
        std::this_thread::sleep_for(300ms);
        CardTestBed::get().stopService();
    });
    const auto start = Clock::now();
    const std::string out = bed.run("begin WriteLn(TestBool(WaitForNoCard(8000))); end.");
    const auto waited = Clock::now() - start;
    stopper.join();
    CardTestBed::get().startService();
    EXPECT_EQ(out, "F\n");
    EXPECT_LT(waited, 4s);
}

// Responses no card should give: a single byte, and more than the buffer. (An empty one
// cannot be tested here: the virtual reader's driver waits for a payload forever.)
class MalformedApplet : public simulator::CardApplet {
public:
    std::optional<simulator::ByteVector> process(std::span<const uint8_t> c) override {
        if (c.size() < 4 || c[0] != 0x80) return std::nullopt;
        if (c[1] == 0xE1) return simulator::ByteVector{0x6F};
        simulator::ByteVector r(size_t(c[3]) * 4, 0xAB); // P2 × 4 bytes, then 90 00
        r.push_back(0x90);
        r.push_back(0x00);
        return r;
    }
};

TEST(Faults, MalformedResponses) {
    InProcessCard card(1, std::make_unique<MalformedApplet>());
    ScriptBed bed;
    const std::string out = bed.run(
        "var R: TVariantArray; SW: Word;\n"
        "begin\n"
        "  WriteLn('one byte ' + TestHex(TransmitAsStringSW('80 E1 00 00', R, SW)) + ' ' + TestBytes(R) + ' ' + IntToStr(SW));\n"
        "  WriteLn('one byte ' + TestHex(TransmitAsString('80 E1 00 00', R)) + ' ' + TestBytes(R));\n"
        "  SetResponseBufferSize(100);\n"
        "  WriteLn('long ' + TestHex(TransmitAsStringSW('80 E2 00 19', R, SW)) + ' ' + TestBytes(R) + ' ' + IntToStr(SW));\n"
        "end.",
        kReader1);
    std::cout << out;
    // A single byte is no status word: SW12 0, no data.
    EXPECT_NE(out.find("APDU: 80 E1 00 00\nSW12: 00 ("), std::string::npos) << out;
    EXPECT_NE(out.find("one byte 00000000 - 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("DataOut: 6F (1 byte)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("one byte 00000000 6F\n"), std::string::npos) << out;
    // 102 bytes do not fit the 100-byte buffer.
    EXPECT_NE(out.find("Transmit failed with error code: 0x80100008 ("), std::string::npos) << out;
    EXPECT_NE(out.find("long 80100008 - 0\n"), std::string::npos) << out;
}

} // namespace
} // namespace tessaline::cardbed
