// GetBERValue: paths of tags through BER-TLV data, and lengths that must not reach outside it.
#include <gtest/gtest.h>

#include "../script_session.h"
#include "hostlib/buffers/hex_text.h"
#include "hostlib/capfiles/ber_value.h"

namespace th = tessaline::hostlib;
using tessaline::hostlib::testing::ScriptSession;

namespace {

std::string hex(std::string_view text) {
    return th::GroupedHexToBytes(text);
}
th::Bytes bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

const std::string kFci = "6F 10 84 08 A0 00 00 00 03 00 00 00 A5 04 9F 65 01 FF";

struct Case {
    const char* name;
    std::string data;
    const char* tags;
    std::string expected; // grouped hex
};

std::vector<Case> cases() {
    return {
        {"PathIntoConstructed", kFci, "6F 84", "A0 00 00 00 03 00 00 00"},
        {"TwoLevelsAndTwoByteTag", kFci, "6F A5 9F 65", "FF"},
        {"NotAtTopLevel", kFci, "84", ""},
        {"LoneTwoByteTagStartIsDropped", kFci, "6F 84 9F", "A0 00 00 00 03 00 00 00"},
        {"EmptyTagList", kFci, "", ""},
        {"TopLevelWhole", kFci, "6F", "84 08 A0 00 00 00 03 00 00 00 A5 04 9F 65 01 FF"},
        {"TwoByteTagInData", "5F 20 02 41 42", "5F 20", "41 42"},
        {"LongForm81", "C1 81 03 01 02 03", "C1", "01 02 03"},
        {"LongForm82", "C1 82 00 02 AA BB", "C1", "AA BB"},
        {"LongForm84", "C1 84 00 00 00 01 EE", "C1", "EE"},
        {"ZeroLengthEndsTheSearch", "00 00 84 01 AA", "84", ""},
        {"ZeroLengthWantedEndsTheSearch", "84 00 84 01 AA", "84", ""},
        {"IndefiniteLengthRefused", "C1 80 01 02 00 00", "C1", ""},
        {"FiveLengthBytesRefused", "C1 85 00 00 00 00 01 AA", "C1", ""},
        {"HugeLengthRefused", "C1 84 FF FF FF FF 01 02", "C1", ""},
        {"HighBitLengthIsNotNegative", "C1 84 80 00 00 00 01 02", "C1", ""},
        {"LengthPastTheEnd", "C1 05 01 02", "C1", ""},
        {"LengthBytesMissing", "C1 82 01", "C1", ""},
        {"OnlyTheFirstMatchCounts", "84 01 AA 84 01 BB", "84", "AA"},
        {"FirstConstructedMatchIsTheOnlyOneSearched", "6F 03 80 01 01 6F 03 84 01 BB", "6F 84", ""},
        {"PrimitiveEndsAPath", "84 03 01 02 03", "84 01", ""},
        {"SkipsOtherElements", "80 01 11 81 02 22 33 82 01 44", "82", "44"},
        {"FewerThanThreeBytes", "84 00", "84", ""},
    };
}

class BerValue : public ::testing::TestWithParam<Case> {};

TEST_P(BerValue, Path) {
    const Case& c = GetParam();
    std::string data = hex(c.data), tags = hex(c.tags);
    EXPECT_EQ(th::BufferToHexString(bytes(th::GetBERValue(bytes(data), bytes(tags)))),
              th::BufferToHexString(bytes(hex(c.expected))));
}

INSTANTIATE_TEST_SUITE_P(Table, BerValue, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(BerValue, Length81_80Is128) {
    std::string data = hex("C1 81 80") + std::string(128, '\x5A');
    std::string tags = hex("C1");
    EXPECT_EQ(th::GetBERValue(bytes(data), bytes(tags)), std::string(128, '\x5A'));
    data.pop_back();
    EXPECT_EQ(th::GetBERValue(bytes(data), bytes(tags)), "");
}

TEST(BerValue, TagListReading) {
    std::string list = hex("9F 65 6F 1F");
    EXPECT_EQ(th::berTagList(bytes(list)), (std::vector<uint16_t>{0x9F65, 0x6F}));
}

TEST(BerValue, ScriptRoutine) {
    ScriptSession s;
    EXPECT_EQ(s.run("begin Write(BufferToHexString(GetBERValue(HexStringToBuffer('" + kFci +
                    "'), HexStringToBuffer('6F A5 9F 65')))); end."),
              "FF");
}

} // namespace
