#include "hostlib/cardauth/mifare_plus_authentication.h"

#include <gtest/gtest.h>

#include "exchanges.h"

namespace tessaline::hostlib::cardauth {
namespace {

using test::CannedExchange;
using test::EmulatorExchange;
using test::hex;
using test::RecordedDiagnostics;

const Bytes kKey(16, 0xFF);

struct Level {
    const char* name;
    MfpPassThrough instruction;
    const char* head;
};

class MifarePlusLevels : public ::testing::TestWithParam<Level> {};

TEST_P(MifarePlusLevels, AuthenticatesWithTheRightKeyOnly) {
    const auto& l = GetParam();
    {
        EmulatorExchange card;
        RecordedDiagnostics d;
        AuthSession s{card, &d};
        EXPECT_TRUE(authenticateMifarePlus(s, l.instruction, kKey, 0x4001));
        ASSERT_EQ(card.sent.size(), 2u);
        EXPECT_EQ(card.sent[0], std::string(l.head) + " 00 00 03 76 01 40");
        EXPECT_TRUE(card.sent[1].starts_with(std::string(l.head) + " 00 00 21 72 "));
        EXPECT_TRUE(d.lines.empty());
    }
    {
        EmulatorExchange card;
        RecordedDiagnostics d;
        AuthSession s{card, &d};
        EXPECT_FALSE(authenticateMifarePlus(s, l.instruction, Bytes(16, 0x00), 0x4001));
        EXPECT_EQ(d.lines, (std::vector<std::string>{"MIFARE Plus 06"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, MifarePlusLevels,
                         ::testing::Values(Level{"Level1", MfpPassThrough::Level1, "FF EF"},
                                           Level{"Level3", MfpPassThrough::Level3, "FF FE"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MifarePlusAuthentication, ChallengesEndingIn80Authenticate) {
    EmulatorExchange card(hex("000102030405060708090A0B0C0D0E80"));
    AuthSession s{card};
    EXPECT_TRUE(authenticateMifarePlus(s, MfpPassThrough::Level1, kKey, 0x4000));
}

TEST(MifarePlusAuthentication, AnUnknownKeyNumberIsReportedAndFails) {
    EmulatorExchange card;
    RecordedDiagnostics d;
    AuthSession s{card, &d};
    EXPECT_FALSE(authenticateMifarePlus(s, MfpPassThrough::Level1, kKey, 0x1234));
    EXPECT_EQ(d.lines.front(), "MIFARE Plus 09");
}

TEST(MifarePlusAuthentication, MissingAndShortAnswersFail) {
    std::vector<std::vector<CardReply>> scripts = {
        {{int32_t(0x80100069), {}}}, // no card
        {{0, {}}},                   // nothing came back
        {{0, hex("90")}},            // a status without data
        {{0, hex("90 01 02 90 00")}, {0, hex("90")}},
        {{0, hex("90 01 02 90 00")}}, // removed after the first step
    };
    for (auto& script : scripts) {
        CannedExchange card(script);
        AuthSession s{card};
        EXPECT_FALSE(authenticateMifarePlus(s, MfpPassThrough::Level1, kKey, 0x4000)) << card.sent.size();
    }
}

TEST(MfpExchange, FramesTheCommandAndSplitsTheStatus) {
    CannedExchange card({{0, hex("0C 90 00")}});
    RecordedDiagnostics d;
    AuthSession s{card, &d};
    MfpReply r = mfpExchange(s, MfpPassThrough::Level3, hex("76 00 40"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(test::toHex(r.data), "90 00");
    EXPECT_EQ(card.sent, (std::vector<std::string>{"FF FE 00 00 03 76 00 40"}));
    EXPECT_EQ(d.lines, (std::vector<std::string>{"MIFARE Plus 0C"}));
    EXPECT_FALSE(mfpExchange(s, MfpPassThrough::Level3, Bytes(256, 0)).ok);
    EXPECT_EQ(card.sent.size(), 1u);
}

} // namespace
} // namespace tessaline::hostlib::cardauth
