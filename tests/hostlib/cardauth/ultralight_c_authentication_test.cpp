#include "hostlib/cardauth/ultralight_c_authentication.h"

#include <gtest/gtest.h>

#include "exchanges.h"
#include "simulator/card_profile.h"

namespace tessaline::hostlib::cardauth {
namespace {

using test::CannedExchange;
using test::EmulatorExchange;
using test::fixedChallenges;
using test::hex;

const Bytes kFactoryKey = hex("49454D4B41455242214E4143554F5946");

// The data sheet's example: RndB 51E764602678DF2B from the card, RndA A8AF3B256C75ED40 from
// the reader, whose cryptogram must be the published 0A638559...EBBE967A.
TEST(UltralightCAuthentication, ReplaysThePublishedExample) {
    EmulatorExchange card(hex("51E764602678DF2B"));
    AuthSession s{card, nullptr, fixedChallenges(hex("A8AF3B256C75ED40"))};
    EXPECT_TRUE(authenticateUltralightC(s, kFactoryKey));
    EXPECT_EQ(card.sent, (std::vector<std::string>{
                             "FF EF 00 00 02 1A 00",
                             "FF EF 00 00 11 AF 0A 63 85 59 FC 77 37 F9 F1 5D 78 62 EB BE 96 7A"}));
}

TEST(UltralightCAuthentication, ChallengesEndingIn80AndFreshOnesAuthenticate) {
    for (const char* rndB : {"0102030405060780", "8000000000000000", ""}) {
        EmulatorExchange card(hex(rndB));
        AuthSession s{card};
        EXPECT_TRUE(authenticateUltralightC(s, kFactoryKey)) << rndB;
    }
}

TEST(UltralightCAuthentication, OnlySixteenByteKeysAreTried) {
    for (size_t n : {0u, 8u, 15u, 17u, 24u}) {
        EmulatorExchange card;
        AuthSession s{card};
        Bytes key = kFactoryKey;
        key.resize(n, 0x00);
        EXPECT_FALSE(authenticateUltralightC(s, key)) << n;
        EXPECT_TRUE(card.sent.empty()) << n;
    }
}

TEST(UltralightCAuthentication, FailuresOfKeyCardAndAnswers) {
    {
        EmulatorExchange card;
        AuthSession s{card};
        EXPECT_FALSE(authenticateUltralightC(s, Bytes(16, 0x00)));
        EXPECT_EQ(card.sent.size(), 2u);
    }
    std::vector<std::vector<CardReply>> scripts = {
        {{int32_t(0x80100069), {}}},                    // no card
        {{0, {}}},                                      // empty answer counts as 00
        {{0, hex("00 11 22 33 44 55 66 77 88 90 00")}}, // not AF
        {{0, hex("AF 90 00")}, {0, hex("00 90 00")}},   // short challenge and answer
        {{0, hex("AF 11 22 33 44 55 66 77 88 90 00")}, {0, hex("64 01")}},
    };
    for (auto& script : scripts) {
        CannedExchange card(script);
        AuthSession s{card};
        EXPECT_FALSE(authenticateUltralightC(s, kFactoryKey)) << card.sent.size();
    }
}

} // namespace
} // namespace tessaline::hostlib::cardauth
