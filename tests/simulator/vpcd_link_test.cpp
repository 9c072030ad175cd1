/*
 * Checks the vpcd message layer without a socket. Payloads given to answerVpcdMessage act on an
 * in-memory default card, vpcdFrame puts the length in front, and VpcdFrameReader takes it off
 * again. Steps within a test depend on their order, because the card's power state and the
 * reader's buffered bytes carry over from call to call.
 */
#include "tests/tools/vpcd_card/vpcd_link.h"

#include <gtest/gtest.h>

#include "simulator/card_profile.h"
#include "test_hex.h"

namespace tessaline::tools {
namespace {

using simulator::test::hex;
using simulator::test::toHex;

TEST(VpcdLink, ControlMessagesPowerTheCardAndAskForTheAtr) {
    auto card = simulator::makeDefaultCard();
    EXPECT_FALSE(answerVpcdMessage(*card, hex("01")));
    EXPECT_TRUE(card->powered());
    EXPECT_EQ(toHex(*answerVpcdMessage(*card, hex("04"))), "3B 81 80 01 80 80");
    EXPECT_FALSE(answerVpcdMessage(*card, hex("02")));
    EXPECT_TRUE(card->powered());
    EXPECT_FALSE(answerVpcdMessage(*card, hex("00")));
    EXPECT_FALSE(card->powered());
    EXPECT_FALSE(answerVpcdMessage(*card, hex("07"))); // unknown control: no answer
}

TEST(VpcdLink, LongerPayloadsAreApdus) {
    auto card = simulator::makeDefaultCard();
    answerVpcdMessage(*card, hex("01"));
    EXPECT_EQ(toHex(*answerVpcdMessage(*card, hex("FF CA 00 00 00"))), "04 52 6F 8A 21 38 80 90 00");
    // A two-byte payload is an APDU too (a malformed one).
    EXPECT_EQ(toHex(*answerVpcdMessage(*card, hex("00 A4"))), "67 00");
}

TEST(VpcdLink, FramesCarryABigEndianLength) {
    EXPECT_EQ(toHex(vpcdFrame(hex("90 00"))), "00 02 90 00");
    EXPECT_EQ(toHex(vpcdFrame({})), "00 00");
    std::vector<uint8_t> big(300, 0xAB);
    auto f = vpcdFrame(big);
    ASSERT_EQ(f.size(), 302u);
    EXPECT_EQ(f[0], 0x01);
    // 300 is 0x012C, so both length bytes are in use.
    EXPECT_EQ(f[1], 0x2C);
}

TEST(VpcdLink, FrameReaderReassemblesSplitAndJoinedMessages) {
    VpcdFrameReader r;
    r.feed(hex("00"));
    EXPECT_FALSE(r.next());
    // The 01 completes the length begun above and 04 is its payload. 00 05 FF CA then opens a
    // five-byte message that still lacks three bytes.
    r.feed(hex("01 04 00 05 FF CA"));
    EXPECT_EQ(toHex(*r.next()), "04");
    EXPECT_FALSE(r.next());
    r.feed(hex("00 00 00 00 01"));
    EXPECT_EQ(toHex(*r.next()), "FF CA 00 00 00");
    EXPECT_FALSE(r.next());
    r.feed(hex("01"));
    EXPECT_EQ(toHex(*r.next()), "01");
}

} // namespace
} // namespace tessaline::tools
