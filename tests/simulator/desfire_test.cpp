#include <gtest/gtest.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>

#include "card_fixture.h"
#include "simulator/desfire_applet.h"
#include "simulator/desfire_auth.h"
#include "tests/crypto/oracle.h"

namespace tessaline::simulator {
namespace {

using test::DefaultCard;
using test::hex;
using test::toHex;

// The published DESFire EV1 AES authentication example (all-zero key 0, RndB C05DDD71...,
// RndA F44B26F5...); the session key is RndA 0-3, RndB 0-3, RndA 12-15, RndB 12-15.
TEST(DesfireAes, ReplaysThePublishedExample) {
    DesfireAuthentication auth(DesfireAuthMode::Aes, ByteVector(16, 0));
    test::FixedRandom rnd{hex("C0 5D DD 71 4F D7 88 A6 B7 B7 54 F3 C4 D0 66 E8")};
    EXPECT_EQ(toHex(auth.challenge(std::ref(rnd))), "B9 69 FD FE 56 FD 91 FC 9D E6 F6 F2 13 B8 FD 1E");
    auto reply = auth.verify(hex("36AAD7DF6E436BA08D18613830A70D5AD43E3D3F4A8D47541EEE623A934E4774"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(toHex(*reply), "80 0D B6 80 BC 14 6B D1 21 D6 57 8F 2D 2E 20 59");
    EXPECT_EQ(toHex(auth.sessionKey()), "F4 4B 26 F5 C0 5D DD 71 10 77 22 81 C4 D0 66 E8");
}

TEST(DesfireAes, TheCardRunsTheExampleThroughNativeApdus) {
    DefaultCard c(hex("C0 5D DD 71 4F D7 88 A6 B7 B7 54 F3 C4 D0 66 E8"));
    EXPECT_EQ(c.send("90 5A 00 00 03 01 00 00 00"), "91 00");
    EXPECT_EQ(c.send("90 AA 00 00 01 00 00"), "B9 69 FD FE 56 FD 91 FC 9D E6 F6 F2 13 B8 FD 1E 91 AF");
    EXPECT_EQ(c.send("90 AF 00 00 20 36AAD7DF6E436BA08D18613830A70D5AD43E3D3F4A8D47541EEE623A934E4774 00"),
              "80 0D B6 80 BC 14 6B D1 21 D6 57 8F 2D 2E 20 59 91 00");
}

TEST(DesfireAes, AWrongAnswerIsAnAuthenticationError) {
    DefaultCard c(hex("C0 5D DD 71 4F D7 88 A6 B7 B7 54 F3 C4 D0 66 E8"));
    c.send("90 5A 00 00 03 01 00 00 00");
    c.send("90 AA 00 00 01 00 00");
    EXPECT_EQ(c.send("90 AF 00 00 20 36AAD7DF6E436BA08D18613830A70D5AD43E3D3F4A8D47541EEE623A934E4775 00"),
              "91 AE");
    // The failed attempt left nothing to continue.
    EXPECT_EQ(c.send("90 AF 00 00 00"), "91 1C");
}

// The legacy (0A) exchange computed independently: the reader deciphers RndA, then the
// XOR of RndB' with that block (DESFire send chaining, zero initial value); the card
// enciphers each of its blocks from a zero initial value.
TEST(DesfireLegacy, MatchesOpenSslAndDerivesTheSessionKey) {
    using crypto::test::evpCipher;
    const ByteVector key = hex("0123456789ABCDEF FEDCBA9876543210");
    const ByteVector rndB = hex("11 22 33 44 55 66 77 88"), rndA = hex("A1 A2 A3 A4 A5 A6 A7 A8");
    DesfireAuthentication auth(DesfireAuthMode::Legacy, key);
    test::FixedRandom rnd{rndB};
    EXPECT_EQ(toHex(auth.challenge(std::ref(rnd))), toHex(evpCipher("DES-EDE-ECB", true, key, {}, rndB)));

    const ByteVector d1 = evpCipher("DES-EDE-ECB", false, key, {}, rndA);
    ByteVector x = rotateLeftOneByte(rndB);
    for (size_t i = 0; i < 8; ++i)
        x[i] ^= d1[i];
    ByteVector answer = d1;
    const ByteVector d2 = evpCipher("DES-EDE-ECB", false, key, {}, x);
    answer.insert(answer.end(), d2.begin(), d2.end());

    auto reply = auth.verify(answer);
    ASSERT_TRUE(reply);
    EXPECT_EQ(toHex(*reply), toHex(evpCipher("DES-EDE-ECB", true, key, {}, rotateLeftOneByte(rndA))));
    EXPECT_EQ(toHex(auth.sessionKey()), "A1 A2 A3 A4 11 22 33 44 A5 A6 A7 A8 55 66 77 88");
}

// ISO (1A): standard CBC, the initial value chained from E(RndB) through the answer.
TEST(DesfireIso, ChainsTheInitialValueAcrossMessages) {
    using crypto::test::evpCipher;
    const ByteVector key = hex("0123456789ABCDEF FEDCBA9876543210");
    const ByteVector rndB = hex("11 22 33 44 55 66 77 88"), rndA = hex("A1 A2 A3 A4 A5 A6 A7 A8");
    DesfireAuthentication auth(DesfireAuthMode::Iso, key);
    test::FixedRandom rnd{rndB};
    const ByteVector ekB = auth.challenge(std::ref(rnd));
    EXPECT_EQ(toHex(ekB), toHex(evpCipher("DES-EDE-CBC", true, key, ByteVector(8, 0), rndB)));
    ByteVector plain = rndA;
    const ByteVector b2 = rotateLeftOneByte(rndB);
    plain.insert(plain.end(), b2.begin(), b2.end());
    const ByteVector answer = evpCipher("DES-EDE-CBC", true, key, ekB, plain);
    auto reply = auth.verify(answer);
    ASSERT_TRUE(reply);
    const ByteVector lastBlock(answer.begin() + 8, answer.end());
    EXPECT_EQ(toHex(*reply), toHex(evpCipher("DES-EDE-CBC", true, key, lastBlock, rotateLeftOneByte(rndA))));
}

TEST(DesfireSessionKey, SingleDesKeysRepeatTheFirstHalf) {
    const ByteVector a = hex("A1 A2 A3 A4 A5 A6 A7 A8"), b = hex("B1 B2 B3 B4 B5 B6 B7 B8");
    EXPECT_EQ(
        toHex(desfireSessionKey(DesfireAuthMode::Legacy, hex("0102030405060708 0102030405060708"), a, b)),
        "A1 A2 A3 A4 B1 B2 B3 B4 A1 A2 A3 A4 B1 B2 B3 B4");
    EXPECT_EQ(
        toHex(desfireSessionKey(DesfireAuthMode::Legacy, hex("0102030405060708 0102030405060709"), a, b)),
        "A1 A2 A3 A4 B1 B2 B3 B4 A5 A6 A7 A8 B5 B6 B7 B8");
}

struct Exchange {
    const char* name;
    std::vector<const char*> steps; // command, expected response, ...
};

class DesfireCommands : public ::testing::TestWithParam<Exchange> {};

TEST_P(DesfireCommands, Answer) {
    DefaultCard c;
    const auto& steps = GetParam().steps;
    for (size_t i = 0; i + 1 < steps.size(); i += 2) {
        const std::string got = c.send(steps[i]);
        // "?" stands for a random challenge: only its status is fixed.
        if (std::string(steps[i + 1]) == "?")
            EXPECT_EQ(got.substr(got.size() - 5), "91 AF") << steps[i];
        else
            EXPECT_EQ(got, steps[i + 1]) << steps[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesfireCommands,
    ::testing::Values(
        Exchange{"GetVersionInThreeFrames",
                 {"90 60 00 00 00", "04 01 01 01 00 18 05 91 AF", "90 AF 00 00 00",
                  "04 01 01 01 04 18 05 91 AF", "90 AF 00 00 00",
                  "04 52 6F 8A 21 38 80 BA 5E 11 1E 01 26 26 91 00", "90 AF 00 00 00", "91 1C"}},
        Exchange{"ApplicationIds", {"90 6A 00 00 00", "01 00 00 02 00 00 91 00"}},
        Exchange{"SelectUnknownApplication",
                 {"90 5A 00 00 03 03 00 00 00", "91 A0", "90 5A 00 00 02 01 00 00", "91 7E"}},
        Exchange{"KeySettings",
                 {"90 45 00 00 00", "0F 01 91 00", "90 5A 00 00 03 01 00 00 00", "91 00", "90 45 00 00 00",
                  "0F 82 91 00", "90 5A 00 00 03 02 00 00 00", "91 00", "90 45 00 00 00", "0F 03 91 00"}},
        Exchange{"KeyVersions",
                 {"90 5A 00 00 03 01 00 00 00", "91 00", "90 64 00 00 01 01 00", "01 91 00",
                  "90 64 00 00 01 05 00", "91 40"}},
        Exchange{"FilesAndSettings",
                 {"90 5A 00 00 03 01 00 00 00", "91 00", "90 6F 00 00 00", "00 01 91 00",
                  "90 F5 00 00 01 00 00", "00 00 00 11 20 00 00 91 00", "90 F5 00 00 01 07 00", "91 F0"}},
        Exchange{"ReadNeedsTheReadKey",
                 {"90 5A 00 00 03 01 00 00 00", "91 00", "90 BD 00 00 07 00 00 00 00 10 00 00 00", "91 9D"}},
        Exchange{"FreeReadInFrames",
                 {"90 5A 00 00 03 01 00 00 00", "91 00", "90 BD 00 00 07 01 00 00 00 00 00 00 00",
                  "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D "
                  "1E 1F "
                  "20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F 30 31 32 33 34 35 36 37 38 39 3A 91 AF",
                  "90 AF 00 00 00", "3B 3C 3D 3E 3F 40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 91 00"}},
        Exchange{"ReadPartsAndBounds",
                 {"90 5A 00 00 03 01 00 00 00", "91 00", "90 BD 00 00 07 01 4E 00 00 00 00 00 00",
                  "4E 4F 91 00", "90 BD 00 00 07 01 4E 00 00 03 00 00 00", "91 BE",
                  "90 BD 00 00 07 01 50 00 00 00 00 00 00", "91 BE", "90 BD 00 00 06 01 00 00 00 01 00 00",
                  "91 7E", "90 BD 00 00 07 05 00 00 00 01 00 00 00", "91 F0"}},
        Exchange{"UnknownCommandAndWrongP1", {"90 C4 00 00 00", "91 1C", "90 60 01 00 00", "6B 00"}},
        Exchange{"AuthenticationKindMustMatchTheKeys",
                 {"90 0A 00 00 01 00 00", "?", "90 5A 00 00 03 01 00 00 00", "91 00", "90 0A 00 00 01 00 00",
                  "91 AE", "90 AA 00 00 01 02 00", "91 40", "90 AA 00 00 02 00 00 00", "91 7E"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesfireCommands, ChallengesAndEightOrSixteenBytes) {
    DefaultCard c(hex("0102030405060708 1112131415161718 2122232425262728 3132333435363738"));
    const std::string des = c.send("90 0A 00 00 01 00 00");
    EXPECT_EQ(des.size(), std::string("00 00 00 00 00 00 00 00 91 AF").size());
    EXPECT_EQ(des.substr(des.size() - 5), "91 AF");
    EXPECT_EQ(c.send("90 5A 00 00 03 01 00 00 00"), "91 00");
    const std::string aes = c.send("90 AA 00 00 01 00 00");
    EXPECT_EQ(aes.size(), std::string("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 91 AF").size());
}

// Authenticates with key 1 of the AES application (RndB from the published example), the
// reader's side computed with OpenSSL; the session key.
ByteVector authenticateWithAesKey1(DefaultCard& c) {
    using crypto::test::evpCipher;
    c.send("90 5A 00 00 03 01 00 00 00");
    const ByteVector key1 = hex("00112233445566778899AABBCCDDEEFF");
    const std::string first = c.send("90 AA 00 00 01 01 00");
    const ByteVector ekB = hex(first.substr(0, first.size() - 6));
    const ByteVector rndB = evpCipher("AES-128-CBC", false, key1, ByteVector(16, 0), ekB);
    const ByteVector rndA = hex("F44B26F5686F3A391CD38EBD10772281");
    ByteVector plain = rndA;
    const ByteVector b2 = rotateLeftOneByte(rndB);
    plain.insert(plain.end(), b2.begin(), b2.end());
    const ByteVector answer = evpCipher("AES-128-CBC", true, key1, ekB, plain);
    const std::string final = c.send("90 AF 00 00 20 " + toHex(answer) + " 00");
    EXPECT_EQ(final.substr(final.size() - 5), "91 00");
    return desfireSessionKey(DesfireAuthMode::Aes, key1, rndA, rndB);
}

// OpenSSL's AES-CMAC of msg with the chaining value starting at chain: the standard CMAC of
// D(chain) || msg, since the block D(chain) brings the chain from zero to chain.
ByteVector opensslCmac(const ByteVector& key, const ByteVector& chain, const ByteVector& msg,
                       bool aes = true) {
    ByteVector m = crypto::test::evpCipher(aes ? "AES-128-ECB" : "DES-EDE-ECB", false, key, {}, chain);
    m.insert(m.end(), msg.begin(), msg.end());
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "CMAC", nullptr);
    EVP_MAC_CTX* ctx = EVP_MAC_CTX_new(mac);
    char cipher[16];
    std::snprintf(cipher, sizeof cipher, "%s", aes ? "AES-128-CBC" : "DES-EDE-CBC");
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("cipher", cipher, 0), OSSL_PARAM_construct_end()};
    ByteVector out(aes ? 16 : 8);
    size_t n = 0;
    EVP_MAC_init(ctx, key.data(), key.size(), params);
    EVP_MAC_update(ctx, m.data(), m.size());
    EVP_MAC_final(ctx, out.data(), &n, out.size());
    EVP_MAC_CTX_free(ctx);
    EVP_MAC_free(mac);
    return out;
}

// The reader's side of EV1 secure messaging: the chain the card must have, and the MAC
// bytes its next answer must carry.
struct ReaderChain {
    ByteVector key;
    bool aes = true;
    ByteVector chain = ByteVector(aes ? 16 : 8, 0);
    void command(const char* codeAndData) { chain = opensslCmac(key, chain, hex(codeAndData), aes); }
    std::string answerMac(const std::string& data) {
        ByteVector m = hex(data);
        m.push_back(0x00);
        chain = opensslCmac(key, chain, m, aes);
        return toHex(ByteVector(chain.begin(), chain.begin() + 8));
    }
};

TEST(DesfireSecureMessaging, AnswersCarryTheCmacChainedAcrossCommands) {
    DefaultCard c(hex("C0 5D DD 71 4F D7 88 A6 B7 B7 54 F3 C4 D0 66 E8"));
    ReaderChain reader{authenticateWithAesKey1(c)};
    reader.command("BD 00 00 00 00 09 00 00");
    const std::string text = "54 65 73 73 61 6C 69 6E 65";
    EXPECT_EQ(c.send("90 BD 00 00 07 00 00 00 00 09 00 00 00"),
              text + " " + reader.answerMac(text) + " 91 00");
    reader.command("45");
    EXPECT_EQ(c.send("90 45 00 00 00"), "0F 82 " + reader.answerMac("0F 82") + " 91 00");
    // A read in frames: the MAC covers all the data and follows it.
    reader.command("BD 01 00 00 00 00 00 00");
    std::string all;
    for (int i = 0; i < 80; ++i)
        all += (i ? " " : "") + toHex(ByteVector{uint8_t(i)});
    const std::string mac = reader.answerMac(all);
    std::string first = c.send("90 BD 00 00 07 01 00 00 00 00 00 00 00");
    std::string second = c.send("90 AF 00 00 00");
    EXPECT_EQ(first.substr(first.size() - 5), "91 AF");
    EXPECT_EQ(first.substr(0, first.size() - 6) + " " + second, all + " " + mac + " 91 00");
    // GetVersion: the MAC of all three frames follows the last.
    reader.command("60");
    const std::string hw = "04 01 01 01 00 18 05", sw = "04 01 01 01 04 18 05",
                      production = "04 52 6F 8A 21 38 80 BA 5E 11 1E 01 26 26";
    EXPECT_EQ(c.send("90 60 00 00 00"), hw + " 91 AF");
    EXPECT_EQ(c.send("90 AF 00 00 00"), sw + " 91 AF");
    EXPECT_EQ(c.send("90 AF 00 00 00"),
              production + " " + reader.answerMac(hw + " " + sw + " " + production) + " 91 00");
}

// ISO (1A) sessions run the chain with two-key triple DES and 8-byte blocks.
TEST(DesfireSecureMessaging, IsoSessionsUseTripleDesCmac) {
    using crypto::test::evpCipher;
    DefaultCard c(hex("11 22 33 44 55 66 77 88"));
    c.send("90 5A 00 00 03 02 00 00 00");
    const ByteVector key = hex("0123456789ABCDEF FEDCBA9876543210"), rndA = hex("A1 A2 A3 A4 A5 A6 A7 A8");
    const std::string first = c.send("90 1A 00 00 01 00 00");
    const ByteVector ekB = hex(first.substr(0, first.size() - 6));
    const ByteVector rndB = evpCipher("DES-EDE-CBC", false, key, ByteVector(8, 0), ekB);
    ByteVector plain = rndA;
    const ByteVector b2 = rotateLeftOneByte(rndB);
    plain.insert(plain.end(), b2.begin(), b2.end());
    const std::string last =
        c.send("90 AF 00 00 10 " + toHex(evpCipher("DES-EDE-CBC", true, key, ekB, plain)) + " 00");
    EXPECT_EQ(last.substr(last.size() - 5), "91 00");
    ReaderChain reader{desfireSessionKey(DesfireAuthMode::Iso, key, rndA, rndB), false};
    reader.command("BD 00 00 00 00 03 00 00");
    EXPECT_EQ(c.send("90 BD 00 00 07 00 00 00 00 03 00 00 00"),
              "54 65 73 " + reader.answerMac("54 65 73") + " 91 00");
}

TEST(DesfireSecureMessaging, AnErrorOrASelectionEndsTheSession) {
    {
        DefaultCard c(hex("C0 5D DD 71 4F D7 88 A6 B7 B7 54 F3 C4 D0 66 E8"));
        authenticateWithAesKey1(c);
        EXPECT_EQ(c.send("90 BD 00 00 07 07 00 00 00 01 00 00 00"), "91 F0");
        EXPECT_EQ(c.send("90 BD 00 00 07 00 00 00 00 09 00 00 00"), "91 9D");
    }
    {
        DefaultCard c(hex("C0 5D DD 71 4F D7 88 A6 B7 B7 54 F3 C4 D0 66 E8"));
        authenticateWithAesKey1(c);
        EXPECT_EQ(c.send("90 5A 00 00 03 01 00 00 00"), "91 00");
        EXPECT_EQ(c.send("90 BD 00 00 07 00 00 00 00 09 00 00 00"), "91 9D");
        // Free reads need no authentication and carry no MAC.
        EXPECT_EQ(c.send("90 BD 00 00 07 01 00 00 00 02 00 00 00"), "00 01 91 00");
    }
}

// Legacy (0A) authentication keeps plain answers without MACs.
TEST(DesfireSecureMessaging, LegacySessionsAnswerWithoutMac) {
    using crypto::test::evpCipher;
    DefaultCard c(hex("11 22 33 44 55 66 77 88"));
    c.send("90 5A 00 00 03 02 00 00 00");
    const ByteVector key = hex("0123456789ABCDEF FEDCBA9876543210");
    const std::string first = c.send("90 0A 00 00 01 00 00");
    const ByteVector rndB = evpCipher("DES-EDE-ECB", false, key, {}, hex(first.substr(0, first.size() - 6)));
    const ByteVector d1 = evpCipher("DES-EDE-ECB", false, key, {}, hex("A1 A2 A3 A4 A5 A6 A7 A8"));
    ByteVector x = rotateLeftOneByte(rndB);
    for (size_t i = 0; i < 8; ++i)
        x[i] ^= d1[i];
    const ByteVector d2 = evpCipher("DES-EDE-ECB", false, key, {}, x);
    const std::string last = c.send("90 AF 00 00 10 " + toHex(d1) + " " + toHex(d2) + " 00");
    EXPECT_EQ(last.substr(last.size() - 5), "91 00");
    EXPECT_EQ(c.send("90 BD 00 00 07 00 00 00 00 03 00 00 00"), "54 65 73 91 00");
}

} // namespace
} // namespace tessaline::simulator
