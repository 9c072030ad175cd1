#include "simulator/command_apdu.h"

#include <gtest/gtest.h>

#include "test_hex.h"

namespace tessaline::simulator {
namespace {

using test::hex;
using test::toHex;

struct ParseCase {
    const char* name;
    const char* apdu;
    bool valid;
    const char* data;
    int64_t le; // -1: no Le
};

class CommandApduParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandApduParse, SplitsTheFields) {
    const auto& c = GetParam();
    auto bytes = hex(c.apdu);
    auto a = CommandApdu::parse(bytes);
    ASSERT_EQ(a.has_value(), c.valid);
    if (!c.valid) return;
    EXPECT_EQ(a->cla, bytes[0]);
    EXPECT_EQ(a->ins, bytes[1]);
    EXPECT_EQ(toHex(a->data), c.data);
    EXPECT_EQ(a->le ? int64_t(*a->le) : -1, c.le);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandApduParse,
    ::testing::Values(ParseCase{"Case1", "00 A4 00 00", true, "", -1},
                      ParseCase{"Case2Short", "00 84 00 00 08", true, "", 8},
                      ParseCase{"Case2ShortZeroMeans256", "00 B0 00 00 00", true, "", 256},
                      ParseCase{"Case3Short", "00 A4 00 0C 02 3F 00", true, "3F 00", -1},
                      ParseCase{"Case4Short", "90 0A 00 00 01 00 00", true, "00", 256},
                      ParseCase{"Case2Extended", "00 B0 00 00 00 01 00", true, "", 256},
                      ParseCase{"Case2ExtendedZeroMeans65536", "00 B0 00 00 00 00 00", true, "", 65536},
                      ParseCase{"Case3Extended", "00 D6 00 00 00 00 02 AA BB", true, "AA BB", -1},
                      ParseCase{"Case4Extended", "00 D6 00 00 00 00 01 AA 00 10", true, "AA", 16},
                      ParseCase{"TooShort", "00 A4 00", false, "", -1},
                      ParseCase{"LcLongerThanData", "00 A4 00 00 03 3F 00", false, "", -1},
                      ParseCase{"TrailingBytes", "00 A4 00 00 01 3F 00 00", false, "", -1},
                      ParseCase{"ExtendedZeroLc", "00 D6 00 00 00 00 00 00 00", false, "", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WithStatus, AppendsTheStatusWordHighByteFirst) {
    EXPECT_EQ(toHex(withStatus(hex("01 02"), 0x91AF)), "01 02 91 AF");
    EXPECT_EQ(toHex(statusOnly(0x6A82)), "6A 82");
}

} // namespace
} // namespace tessaline::simulator
