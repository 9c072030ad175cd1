#include <gtest/gtest.h>

#include "card_fixture.h"
#include "simulator/rotation.h"
#include "tests/crypto/oracle.h"

namespace tessaline::simulator {
namespace {

using crypto::test::evpCipher;
using test::DefaultCard;
using test::hex;
using test::toHex;

const ByteVector kKey(16, 0xFF);
const ByteVector kZero(16, 0x00);
const ByteVector kRndB = hex("B0B1B2B3B4B5B6B7B8B9BABBBCBDBEBF");
const ByteVector kRndA = hex("A0A1A2A3A4A5A6A7A8A9AAABACADAEAF");

ByteVector aesZeroIv(bool encrypt, const ByteVector& key, const ByteVector& data) {
    return evpCipher("AES-128-CBC", encrypt, key, kZero, data);
}

// The reader's cryptogram: E(RndA || RndB'), CBC from a zero initial value.
std::string readerAnswer(const ByteVector& key) {
    ByteVector plain = kRndA;
    const ByteVector b2 = rotateLeftOneByte(kRndB);
    plain.insert(plain.end(), b2.begin(), b2.end());
    return toHex(aesZeroIv(true, key, plain));
}

struct Level {
    const char* name;
    const char* prefix; // the pass-through APDU head
};

class MifarePlusLevels : public ::testing::TestWithParam<Level> {};

TEST_P(MifarePlusLevels, FollowingAuthenticationUsesAZeroIvForEveryCryptogram) {
    DefaultCard c(kRndB);
    const std::string p = GetParam().prefix;
    EXPECT_EQ(c.send(p + "03 76 00 40"), "90 " + toHex(aesZeroIv(true, kKey, kRndB)) + " 90 00");
    EXPECT_EQ(c.send(p + "21 72 " + readerAnswer(kKey)),
              "90 " + toHex(aesZeroIv(true, kKey, rotateLeftOneByte(kRndA))) + " 90 00");
}

TEST_P(MifarePlusLevels, AWrongKeyIsAnAuthenticationError) {
    DefaultCard c(kRndB);
    const std::string p = GetParam().prefix;
    c.send(p + "03 76 01 40");
    EXPECT_EQ(c.send(p + "21 72 " + readerAnswer(kZero)), "06 90 00");
    // Nothing left to continue.
    EXPECT_EQ(c.send(p + "21 72 " + readerAnswer(kKey)), "0B 90 00");
}

INSTANTIATE_TEST_SUITE_P(Levels, MifarePlusLevels,
                         ::testing::Values(Level{"Level1", "FF EF 00 00 "}, Level{"Level3", "FF FE 00 00 "}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MifarePlus, FirstAuthenticationAnswersTransactionIdAndCapabilities) {
    // RndB, then the transaction identifier.
    ByteVector challenges = kRndB;
    for (uint8_t b : hex("01 02 03 04"))
        challenges.push_back(b);
    DefaultCard c(challenges);
    EXPECT_EQ(c.send("FF EF 00 00 06 70 03 90 02 11 22"),
              "90 " + toHex(aesZeroIv(true, kKey, kRndB)) + " 90 00");
    const std::string r = c.send("FF EF 00 00 21 72 " + readerAnswer(kKey));
    ASSERT_EQ(r.size(), 35u * 3 - 1); // status, 32 bytes, 90 00
    const ByteVector plain = aesZeroIv(false, kKey, hex(r.substr(3, 32 * 3 - 1)));
    ByteVector expected = hex("01 02 03 04");
    const ByteVector a2 = rotateLeftOneByte(kRndA);
    expected.insert(expected.end(), a2.begin(), a2.end());
    for (uint8_t b : hex("00 00 00 00 00 00 11 22 00 00 00 00"))
        expected.push_back(b);
    EXPECT_EQ(toHex(plain), toHex(expected));
}

TEST(MifarePlus, UnknownKeysAndBadLengths) {
    DefaultCard c;
    EXPECT_EQ(c.send("FF EF 00 00 03 76 40 40"), "09 90 00");
    EXPECT_EQ(c.send("FF EF 00 00 02 76 00"), "0C 90 00");
    EXPECT_EQ(c.send("FF EF 00 00 05 70 00 40 02 11"), "0C 90 00");
    c.send("FF EF 00 00 03 76 00 40");
    EXPECT_EQ(c.send("FF EF 00 00 03 72 00 00"), "0C 90 00");
}

} // namespace
} // namespace tessaline::simulator
