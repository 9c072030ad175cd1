#include "hostlib/cardauth/desfire_authentication.h"

#include <gtest/gtest.h>

#include "crypto/aes.h"
#include "crypto/cbc_mac.h"
#include "exchanges.h"

namespace tessaline::hostlib::cardauth {
namespace {

using test::CannedExchange;
using test::EmulatorExchange;
using test::fixedChallenges;
using test::hex;
using test::RecordedDiagnostics;
using test::toHex;

const Bytes kAesKey1 = hex("00112233445566778899AABBCCDDEEFF");
const Bytes kDesKey0 = hex("0123456789ABCDEF FEDCBA9876543210");
const Bytes kSingleDesKey1 = hex("0102030405060708 0102030405060708");

// The published DESFire EV1 AES example, both sides ours: RndB from the card, RndA from
// the reader; the reader's cryptogram must be the published one.
TEST(DesfireAesAuthentication, ReplaysThePublishedExample) {
    EmulatorExchange card(hex("C05DDD714FD788A6B7B754F3C4D066E8"));
    ASSERT_EQ(card.send("90 5A 00 00 03 01 00 00 00"), "91 00");
    AuthSession s{card, nullptr, fixedChallenges(hex("F44B26F5686F3A391CD38EBD10772281"))};
    auto key = authenticateDesfireAes(s, Bytes(16, 0), 0);
    ASSERT_TRUE(key);
    EXPECT_EQ(toHex(*key), "F4 4B 26 F5 C0 5D DD 71 10 77 22 81 C4 D0 66 E8");
    ASSERT_EQ(card.sent.size(), 3u);
    EXPECT_EQ(card.sent[1], "90 AA 00 00 01 00 00");
    EXPECT_EQ(card.sent[2],
              "90 AF 00 00 20 " +
                  toHex(hex("36AAD7DF6E436BA08D18613830A70D5AD43E3D3F4A8D47541EEE623A934E4774")) + " 00");
}

struct AuthCase {
    const char* name;
    bool aes;
    const char* application; // the AID bytes of SelectApplication
    Bytes key;
    uint8_t keyNo;
    const char* cardRndB;
    bool succeeds;
};

class DesfireAuthentications : public ::testing::TestWithParam<AuthCase> {};

TEST_P(DesfireAuthentications, AgainstTheEmulatedCard) {
    const auto& c = GetParam();
    EmulatorExchange card(hex(c.cardRndB));
    ASSERT_EQ(card.send(std::string("90 5A 00 00 03 ") + c.application + " 00"), "91 00");
    const Bytes rndA = hex(c.aes ? "A0A1A2A3A4A5A6A7A8A9AAABACADAEAF" : "A0A1A2A3A4A5A6A7");
    AuthSession s{card, nullptr, fixedChallenges(rndA)};
    auto key =
        c.aes ? authenticateDesfireAes(s, c.key, c.keyNo) : authenticateDesfireNative(s, c.key, c.keyNo);
    ASSERT_EQ(key.has_value(), c.succeeds);
    if (!c.succeeds) return;
    // RndA 0-3, RndB 0-3, then RndA and RndB 4-7 (triple DES), 12-15 (AES), or the first
    // eight bytes again when the key's halves are equal (an 8-byte key is never single DES).
    const Bytes b = hex(c.cardRndB);
    Bytes expected;
    auto add = [&](const Bytes& v, size_t at) {
        expected.insert(expected.end(), v.begin() + at, v.begin() + at + 4);
    };
    add(rndA, 0);
    add(b, 0);
    if (c.aes) {
        add(rndA, 12);
        add(b, 12);
    } else if (c.key.size() >= 16 && std::equal(c.key.begin(), c.key.begin() + 8, c.key.begin() + 8)) {
        add(rndA, 0);
        add(b, 0);
    } else {
        add(rndA, 4);
        add(b, 4);
    }
    EXPECT_EQ(toHex(*key), toHex(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesfireAuthentications,
    ::testing::Values(
        AuthCase{"AesKey1", true, "01 00 00", kAesKey1, 1, "B0B1B2B3B4B5B6B7B8B9BABBBCBDBEBF", true},
        AuthCase{"AesChallengeEndingIn80", true, "01 00 00", kAesKey1, 1, "B0B1B2B3B4B5B6B7B8B9BABBBCBDBE80",
                 true},
        AuthCase{"AesChallengeAllPadding", true, "01 00 00", kAesKey1, 1, "80000000000000000000000000000000",
                 true},
        AuthCase{"AesWrongKey", true, "01 00 00", Bytes(16, 0), 1, "B0B1B2B3B4B5B6B7B8B9BABBBCBDBEBF", false},
        AuthCase{"AesOnDesKeys", true, "02 00 00", kDesKey0, 0, "B0B1B2B3B4B5B6B7", false},
        AuthCase{"NativeTripleDes", false, "02 00 00", kDesKey0, 0, "B0B1B2B3B4B5B6B7", true},
        AuthCase{"NativeChallengeEndingIn80", false, "02 00 00", kDesKey0, 0, "B0B1B2B3B4B5B680", true},
        AuthCase{"NativeSingleDes", false, "02 00 00", kSingleDesKey1, 1, "B0B1B2B3B4B5B6B7", true},
        AuthCase{"NativeZeroKey", false, "02 00 00", Bytes(16, 0), 2, "B0B1B2B3B4B5B6B7", true},
        AuthCase{"NativeEightByteKeyIsZeroExtended", false, "02 00 00", hex("0000000000000000"), 2,
                 "B0B1B2B3B4B5B6B7", true},
        AuthCase{"NativeWrongKey", false, "02 00 00", kSingleDesKey1, 0, "B0B1B2B3B4B5B6B7", false},
        AuthCase{"NativeOnAesKeys", false, "01 00 00", kAesKey1, 0, "B0B1B2B3B4B5B6B7", false},
        AuthCase{"NativeNoSuchKey", false, "02 00 00", kDesKey0, 9, "B0B1B2B3B4B5B6B7", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The session key is the card's own: the CMAC the card appends after an AES
// authentication checks out under it.
TEST(DesfireAesAuthentication, TheSessionKeyIsTheOneTheCardUses) {
    EmulatorExchange card;
    card.send("90 5A 00 00 03 01 00 00 00");
    AuthSession s{card};
    auto key = authenticateDesfireAes(s, kAesKey1, 1);
    ASSERT_TRUE(key);
    const crypto::AesKey sk(crypto::AesKeySize::Aes128, *key);
    const auto chain = crypto::cmac(sk, 0x87, {}, hex("BD 00 00 00 00 04 00 00"));
    const auto mac = crypto::cmac(sk, 0x87, chain, hex("54 65 73 73 00"));
    EXPECT_EQ(card.send("90 BD 00 00 07 00 00 00 00 04 00 00 00"),
              "54 65 73 73 " + toHex(std::span(mac).first(8)) + " 91 00");
}

TEST(DesfireNativeAuthentication, EqualKeyHalvesGiveASessionKeyWithEqualHalves) {
    EmulatorExchange card;
    card.send("90 5A 00 00 03 02 00 00 00");
    AuthSession s{card};
    auto key = authenticateDesfireNative(s, kSingleDesKey1, 1);
    ASSERT_TRUE(key);
    ASSERT_EQ(key->size(), 16u);
    EXPECT_EQ(toHex(std::span(*key).first(8)), toHex(std::span(*key).last(8)));
}

TEST(DesfireNativeAuthentication, AnErrorStatusIsReportedTwiceAndFails) {
    CannedExchange card({{0, hex("91 AE")}});
    RecordedDiagnostics d;
    AuthSession s{card, &d};
    EXPECT_FALSE(authenticateDesfireNative(s, kDesKey0, 0));
    EXPECT_EQ(d.lines, (std::vector<std::string>{"DESFire AE", "DESFire AE"}));
    EXPECT_EQ(card.sent, (std::vector<std::string>{"90 0A 00 00 01 00 00"}));
}

TEST(DesfireNativeAuthentication, AWrongKeyEndsWithTheCardsAuthenticationError) {
    EmulatorExchange card;
    card.send("90 5A 00 00 03 02 00 00 00");
    RecordedDiagnostics d;
    AuthSession s{card, &d};
    EXPECT_FALSE(authenticateDesfireNative(s, Bytes(16, 0x55), 0));
    EXPECT_EQ(d.lines, (std::vector<std::string>{"DESFire AE", "DESFire AE"}));
}

// Short and missing answers: nothing is read past what the card sent.
TEST(DesfireAuthentication, ShortAndMissingAnswersFail) {
    for (bool aes : {false, true}) {
        std::vector<std::vector<CardReply>> scripts = {
            {{0, hex("91 AE")}},                             // refused at once
            {{0, hex("91 AF")}, {0, hex("91 00")}},          // no challenge, empty final answer
            {{0, hex("01 02 91 AF")}, {0, hex("03 91 00")}}, // short challenge and answer
            {{0, hex("91 AF")}},                             // card removed during the exchange
            {{int32_t(0x80100069), {}}},                     // no card
            {{0, hex("6A 82")}},                             // not a DESFire answer
        };
        for (auto& script : scripts) {
            CannedExchange card(script);
            AuthSession s{card};
            auto key =
                aes ? authenticateDesfireAes(s, kAesKey1, 0) : authenticateDesfireNative(s, kDesKey0, 0);
            EXPECT_FALSE(key) << (aes ? "AES " : "native ") << card.sent.size();
        }
    }
}

} // namespace
} // namespace tessaline::hostlib::cardauth
