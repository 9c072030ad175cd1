// Card routines with no reader to talk to: the codes, the console lines and the settings
// every run starts from. (The routines against real readers are in tests/cardbed.)
#include <gtest/gtest.h>

#include "card_script_session.h"
#include "hostlib/buffers/hex_text.h"

namespace tessaline::hostlib {
namespace {

using testing::RecordingSink;
using Entry = RecordingSink::Entry;

constexpr uint32_t kRed = 0x0000FF;

struct NoReader : ::testing::Test {
    testing::CardScriptSession s;
};

TEST_F(NoReader, TransmitGivesUnknownReaderAndOneRedLine) {
    EXPECT_EQ(s.run("var R: TVariantArray; SW: Word; rc: LongInt;\n"
                    "begin SW := 5; rc := TransmitSW(MakeBytes('ab'), R, SW);\n"
                    "DisableErrorLogging;\n"
                    "WriteLn(TestHex(rc) + ' ' + TestBytes(R) + ' ' + IntToStr(SW)); end."),
              "No smart card reader selected.\n80100009 - 0\n");
    EXPECT_EQ(s.sink.entries.front(), (Entry{"No smart card reader selected.", kRed, 0, true}));
}

TEST_F(NoReader, EveryRoutineNamesItselfWhereThePartSaysSo) {
    EXPECT_EQ(s.run("begin ConnectCard; ConnectReader; Disconnect; WaitForCard(0); WaitForNoCard(0);\n"
                    "WriteLn(GetCardProtocol); end."),
              "ConnectCard failed: No smart card reader selected.\n"
              "ConnectReader failed: No smart card reader selected.\n"
              "DisconnectCard failed: No smart card reader selected.\n"
              "WaitForCard failed: No smart card reader selected.\n"
              "WaitForNoCard failed: No smart card reader selected.\n"
              "No smart card reader selected.\n"
              "Not connected\n");
    EXPECT_EQ(s.sink.entries[0], (Entry{"ConnectCard failed: ", 0, 0, false}));
    EXPECT_EQ(s.sink.entries[1], (Entry{"No smart card reader selected.", kRed, 0, true}));
}

TEST_F(NoReader, ErrorLoggingOffIsSilent) {
    EXPECT_EQ(
        s.run(
            "var R: TVariantArray;\n"
            "begin DisableErrorLogging; ConnectCard; APDU('00 A4 04 00'); IOCTLasString(3500, '01 00', R);\n"
            "WriteLn(TestHex(APDU('00'))); end."),
        "80100009\n");
}

// A run switches logging off at its end; the next run starts with everything on again.
TEST_F(NoReader, EveryRunStartsWithTheDefaults) {
    s.run(
        "begin DisableErrorLogging; DisableAPDULogging; DisableImplicitConnect; SetResponseBufferSize(5000); end.");
    EXPECT_FALSE(s.host.card.errorLogging);
    EXPECT_FALSE(s.host.card.apduLogging);
    s.run("begin end.");
    // After the run logging is off again, as every run leaves it.
    EXPECT_FALSE(s.host.card.apduLogging);
    s.host.resetForRun();
    EXPECT_TRUE(s.host.card.apduLogging && s.host.card.errorLogging && s.host.card.printerLogging &&
                s.host.card.implicitConnect);
    EXPECT_EQ(s.host.card.responseBufferSize, 264);
}

TEST_F(NoReader, ResponseBufferSizeIsClamped) {
    s.run("begin SetResponseBufferSize(10); end.");
    EXPECT_EQ(s.host.card.responseBufferSize, 100);
    s.run("begin SetResponseBufferSize(5000000); end.");
    EXPECT_EQ(s.host.card.responseBufferSize, 1000000);
    s.run("begin SetResponseBufferSize(4096); end.");
    EXPECT_EQ(s.host.card.responseBufferSize, 4096);
}

TEST_F(NoReader, RunWithoutReaderHasAnEmptyAtr) {
    EXPECT_EQ(s.run("begin WriteLn('[' + GetCardATRasString + ']' + TestBytes(GetCardATR)); end."), "[]-\n");
}

struct HexCase {
    std::string name;
    std::string text;
    std::string bytes;
};

class GroupedHexTest : public ::testing::TestWithParam<HexCase> {};

TEST_P(GroupedHexTest, Reads) {
    EXPECT_EQ(GroupedHexToBytes(GetParam().text), GetParam().bytes);
}

using namespace std::string_literals;
INSTANTIATE_TEST_SUITE_P(Cases, GroupedHexTest,
                         ::testing::Values(HexCase{"Spaced", "00 A4 04 00 07 A0 00 00 00 03 10 10",
                                                   "\x00\xA4\x04\x00\x07\xA0\x00\x00\x00\x03\x10\x10"s},
                                           HexCase{"Packed", "00A4040007A0000000031010",
                                                   "\x00\xA4\x04\x00\x07\xA0\x00\x00\x00\x03\x10\x10"s},
                                           HexCase{"LoneDigits", "00 A4 4 0", "\x00\xA4\x04\x00"s},
                                           HexCase{"OddRun", "123", "\x12\x03"s},
                                           HexCase{"Separated", "a b c", "\x0A\x0B\x0C"s},
                                           HexCase{"OtherCharacters", "$ff,0x1g", "\xFF\x00\x01"s},
                                           HexCase{"Empty", "", ""}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tessaline::hostlib
