// Discovering network terminals on 127.0.0.1 with a fake terminal answering the request.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>

#include "../cardaccess/card_script_session.h"
#include "fake_announcer.h"
#include "hostlib/terminals/terminal_discovery.h"

namespace tessaline::hostlib {
namespace {

using Bytes = testing::FakeAnnouncer::Bytes;
using Clock = std::chrono::steady_clock;

const std::array<uint8_t, 4> kOwn{192, 0, 2, 2};

// An announcement of a terminal at `ip` named `name`.
Bytes announcement(std::array<uint8_t, 4> ip, const std::string& name) {
    // Each field is a tag, a length byte and a value: 0x82 has length 2 and holds 0x10 0x00, which
    // the script test reads back as port 4096. The name's length must fit into one byte, so names
    // may have at most 255 characters.
    Bytes b{0x80,  0x02,  0x01, 0x0A, 0x81, 0x04, ip[0], ip[1],
            ip[2], ip[3], 0x82, 0x02, 0x10, 0x00, 0x83,  0x06,
            0x00,  0x11,  0x22, 0x33, 0x44, 0x55, 0x84,  static_cast<uint8_t>(name.size())};
    for (char c : name)
        b.push_back(static_cast<uint8_t>(c));
    // A nested field: 0x85 has length 3 and contains 0x8A with length 1 and the value 0x10, which
    // the script test sees in Protocols.
    for (uint8_t x : {0x85, 0x03, 0x8A, 0x01, 0x10})
        b.push_back(x);
    return b;
}

struct Discovery : ::testing::Test {
    terminals::DiscoverySettings settingsFor(const testing::FakeAnnouncer& a) {
        terminals::DiscoverySettings s;
        s.targetAddress = "127.0.0.1";
        s.targetPort = a.port();
        // Port 0 lets the system choose a free port, so parallel runs do not collide. The fake
        // terminal learns the number from the request.
        s.listenPort = 0;
        return s;
    }
    // Discovers and returns the milliseconds it took.
    long discover(const testing::FakeAnnouncer& a, int32_t min, int32_t timeout) {
        const auto start = Clock::now();
        terminals::discoverTerminals(s.host, settingsFor(a), kOwn, min, timeout);
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    }
    // gtest creates the fixture anew for each test, so the list of terminals starts empty.
    testing::CardScriptSession s;
};

TEST_F(Discovery, OnlyValidAnnouncementsFromTheirOwnAddressCount) {
    Bytes shortOne = announcement({127, 0, 0, 1}, "short");
    // Cuts the datagram inside the value of its fourth field, leaving one of the two port bytes.
    shortOne.resize(13);
    testing::FakeAnnouncer a({announcement({10, 1, 2, 3}, "elsewhere"), shortOne, announcement(kOwn, "own"),
                              announcement({127, 0, 0, 1}, "first"), announcement({127, 0, 0, 1}, "second")});
    EXPECT_LT(discover(a, 2, 3000), 2000);
    ASSERT_EQ(s.host.eh200Terminals.size(), 2u);
    EXPECT_EQ(s.host.eh200Terminals[0].name, "first");
    EXPECT_EQ(s.host.eh200Terminals[1].name, "second");
    // The request begins with the same layout as an announcement and carries the caller's own
    // address. The comparison stops after 10 bytes because the reply port near the end changes
    // from run to run.
    ASSERT_EQ(a.request().size(), 14u);
    EXPECT_EQ(Bytes(a.request().begin(), a.request().begin() + 10),
              (Bytes{0x80, 0x02, 0x01, 0x0A, 0x81, 0x04, 192, 0, 2, 2}));
}

TEST_F(Discovery, EndsWithTheFirstAnswerWhenOneIsEnough) {
    testing::FakeAnnouncer a({announcement({127, 0, 0, 1}, "EH")});
    EXPECT_LT(discover(a, 1, 5000), 2000);
    EXPECT_EQ(s.host.eh200Terminals.size(), 1u);
}

// One answer where two are wanted uses up the whole time-out, and the terminal found by then is
// kept.
TEST_F(Discovery, WaitsTheTimeOutWhenTooFewAnswer) {
    testing::FakeAnnouncer a({announcement({127, 0, 0, 1}, "EH")});
    // The wait counts whole milliseconds of the tick count, whose start is truncated: the
    // measured time may fall short of the time-out by less than one millisecond.
    EXPECT_GE(discover(a, 2, 300), 299);
    EXPECT_EQ(s.host.eh200Terminals.size(), 1u);
}

// With a minimum of zero the goal is met from the start, so the answer on its way is not
// collected.
TEST_F(Discovery, NoTerminalWantedEndsAtOnce) {
    testing::FakeAnnouncer a({announcement({127, 0, 0, 1}, "EH")});
    EXPECT_LT(discover(a, 0, 5000), 500);
    EXPECT_TRUE(s.host.eh200Terminals.empty());
}

TEST_F(Discovery, EventsRunAndTheStopCommandEndsTheWait) {
    testing::FakeAnnouncer a({});
    // Cancels at the first round of events, long before the 5000 ms are over, so the wait must run
    // events and look at the flag afterwards.
    s.sink.onEvents = [&] { s.host.cancelRequested = true; };
    EXPECT_LT(discover(a, 1, 5000), 1000);
    EXPECT_GT(s.sink.events, 0);
    s.sink.onEvents = nullptr;
}

// A missing own address is no error: the call returns and the list stays empty.
TEST_F(Discovery, WithoutAnOwnAddressNothingIsFound) {
    terminals::DiscoverySettings settings;
    settings.targetAddress = "127.0.0.1";
    terminals::discoverTerminals(s.host, settings, std::nullopt, 1, 300);
    EXPECT_TRUE(s.host.eh200Terminals.empty());
}

// The script routines, with the settings pointing at the fake terminal.
TEST_F(Discovery, ScriptsReadTheTerminalsFound) {
    // The script passes no address of its own to FindEH200, so the routine depends on one found on
    // the machine.
    if (!terminals::ownAddress()) GTEST_SKIP() << "no network interface besides loopback";
    testing::FakeAnnouncer a({announcement({127, 0, 0, 1}, "Desk terminal")});
    ::setenv("TESSALINE_EH200_TARGET", "127.0.0.1", 1);
    ::setenv("TESSALINE_EH200_TARGET_PORT", std::to_string(a.port()).c_str(), 1);
    ::setenv("TESSALINE_EH200_PORT", "0", 1);
    // The environment variables above must be set before this run, as they lead FindEH200 to the
    // fake terminal. One terminal is found, so index 0 is the only valid one; -1 and 1 give an
    // empty record instead of an error, with an empty name, port 0 and byte fields that TestBytes
    // prints as "-".
    const std::string out =
        s.run("var I: TEH200Info;\nbegin WriteLn(IntToStr(GetEH200Count)); FindEH200(1, 3000);\n"
              "WriteLn(IntToStr(GetEH200Count)); I := GetEH200Info(0);\n"
              "WriteLn(I.Name + ' ' + TestBytes(I.IP) + ' ' + TestBytes(I.MAC) + ' ' +\n"
              "IntToStr(I.Port) + ' ' + TestBytes(I.ProtocolVersion) + ' ' + TestBytes(I.Protocols));\n"
              "I := GetEH200Info(-1); WriteLn('[' + I.Name + '] ' + IntToStr(I.Port) + ' ' +\n"
              "TestBytes(I.IP) + TestBytes(I.Protocols)); I := GetEH200Info(1);\n"
              "WriteLn('[' + I.Name + ']'); end.");
    ::unsetenv("TESSALINE_EH200_TARGET");
    ::unsetenv("TESSALINE_EH200_TARGET_PORT");
    ::unsetenv("TESSALINE_EH200_PORT");
    EXPECT_EQ(out, "0\n1\nDesk terminal 7F000001 001122334455 4096 010A 10\n[] 0 --\n[]\n");
    // The list belongs to the run.
    EXPECT_EQ(s.run("begin WriteLn(IntToStr(GetEH200Count)); end."), "0\n");
}

} // namespace
} // namespace tessaline::hostlib
