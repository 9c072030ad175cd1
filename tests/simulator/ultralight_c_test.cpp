#include <gtest/gtest.h>

#include "card_fixture.h"

namespace tessaline::simulator {
namespace {

using test::DefaultCard;
using test::hex;

// The example exchange published with the Ultralight C data sheet (factory key
// 49454D4B41455242214E4143554F5946, RndB 51E764602678DF2B, RndA A8AF3B256C75ED40); the
// card's last cryptogram is E(RndA') chained from the last block of the reader's message.
TEST(UltralightC, ReplaysThePublishedExample) {
    DefaultCard c(hex("51 E7 64 60 26 78 DF 2B"));
    EXPECT_EQ(c.send("FF EF 00 00 02 1A 00"), "AF 57 72 93 FD 2F 34 CA 51 90 00");
    EXPECT_EQ(c.send("FF EF 00 00 11 AF 0A638559FC7737F9F15D7862EBBE967A"),
              "00 3B 88 4F A0 7C 13 7C E1 90 00");
}

TEST(UltralightC, AWrongAnswerGetsNoAnswerAndEndsTheAttempt) {
    DefaultCard c(hex("51 E7 64 60 26 78 DF 2B"));
    c.send("FF EF 00 00 02 1A 00");
    EXPECT_EQ(c.send("FF EF 00 00 11 AF 0A638559FC7737F9F15D7862EBBE967B"), "64 01");
    EXPECT_EQ(c.send("FF EF 00 00 11 AF 0A638559FC7737F9F15D7862EBBE967A"), "64 01");
    EXPECT_EQ(c.send("FF EF 00 00 02 1A 01"), "64 01");
    EXPECT_EQ(c.send("FF EF 00 00 01 AF"), "64 01");
}

TEST(UltralightC, ReadsFourPagesWithTheUidAndWrapsAround) {
    DefaultCard c;
    // UID 04 52 6F 8A 21 38 80: BCC0 = 88 ^ 04 ^ 52 ^ 6F, BCC1 = 8A ^ 21 ^ 38 ^ 80.
    EXPECT_EQ(c.send("FF EF 00 00 02 30 00"), "04 52 6F B1 8A 21 38 80 13 48 00 00 00 00 00 00 90 00");
    EXPECT_EQ(c.send("FF EF 00 00 02 30 04"), "54 65 73 73 61 6C 69 6E 65 20 55 4C 43 20 30 31 90 00");
    // Pages 2C-2F hold the key and read as zeros; page 2F is followed by page 0.
    EXPECT_EQ(c.send("FF EF 00 00 02 30 2E"), "00 00 00 00 00 00 00 00 04 52 6F B1 8A 21 38 80 90 00");
    EXPECT_EQ(c.send("FF EF 00 00 02 30 30"), "64 01");
}

} // namespace
} // namespace tessaline::simulator
