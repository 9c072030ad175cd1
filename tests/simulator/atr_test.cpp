#include "simulator/atr.h"

#include <gtest/gtest.h>

#include "simulator/card_profile.h"
#include "test_hex.h"

namespace tessaline::simulator {
namespace {

using test::hex;
using test::toHex;

TEST(Atr, HistoricalBytesFollowTheInterfaceBytes) {
    // Contactless ATRs as PC/SC readers build them (T=1 indicated, so a TCK follows).
    EXPECT_EQ(toHex(historicalBytes(hex("3B 81 80 01 80 80"))), "80");
    EXPECT_EQ(toHex(historicalBytes(hex("3B 8F 80 01 80 4F 0C A0 00 00 03 06 03 00 03 00 00 00 00 68"))),
              "80 4F 0C A0 00 00 03 06 03 00 03 00 00 00 00");
    // TA1 TB1 TC1 present, T=0 only: no TCK.
    EXPECT_EQ(toHex(historicalBytes(hex("3B 72 11 22 33 44 55"))), "44 55");
    // Fewer bytes than announced.
    EXPECT_EQ(toHex(historicalBytes(hex("3B 72 11 22 33 44"))), "");
    EXPECT_EQ(toHex(historicalBytes(hex("3B 02 14 50"))), "14 50");
    EXPECT_EQ(toHex(historicalBytes(hex("3B 8F 80"))), "");
}

TEST(Atr, WellFormedness) {
    EXPECT_TRUE(isWellFormedAtr(defaultAtr()));
    EXPECT_TRUE(isWellFormedAtr(hex("3B 02 14 50")));
    EXPECT_FALSE(isWellFormedAtr(hex("3B 81 80 01 80 81"))); // wrong TCK
    EXPECT_FALSE(isWellFormedAtr(hex("3B 81 80 01 80")));    // TCK missing
    EXPECT_FALSE(isWellFormedAtr(hex("3C 02 14 50")));       // no such TS
    EXPECT_FALSE(isWellFormedAtr(hex("3B 02 14 50 00")));    // bytes past the end
}

} // namespace
} // namespace tessaline::simulator
