// The two hexadecimal text syntaxes side by side: packed hex (HexStringToBuffer and the
// routines that name it) and grouped hex (the string forms of card commands).
#include <gtest/gtest.h>

#include "hostlib/buffers/hex_text.h"

namespace tessaline::hostlib {
namespace {

struct HexCase {
    const char* name;
    const char* text;
    std::string packed;
    std::string grouped;
};

const HexCase kCases[] = {
    {"blanks_separate_only_in_grouped", "a b c", "\x0A\xBC", {"\x0A\x0B\x0C", 3}},
    {"select_command", "00 A4 4 0", {"\x00\xA4\x40", 3}, {"\x00\xA4\x04\x00", 4}},
    {"odd_run", "123", {"\x01\x23", 2}, {"\x12\x03", 2}},
    {"odd_run_at_the_end", "ABCDE", {"\x0A\xBC\xDE", 3}, {"\xAB\xCD\x0E", 3}},
    {"lone_digit_between_others", "x1y", {"\x01", 1}, {"\x01", 1}},
    {"prefix_x_ends_a_digit", "0x1F", {"\x00\x1F", 2}, {"\x00\x1F", 2}},
    {"lower_case", "de ad", {"\xDE\xAD", 2}, {"\xDE\xAD", 2}},
    {"empty", "", "", ""},
    {"no_digits", "GZ :-", "", ""},
};

class HexSyntaxes : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexSyntaxes, ReadTheText) {
    EXPECT_EQ(PackedHexToBytes(GetParam().text), GetParam().packed);
    EXPECT_EQ(GroupedHexToBytes(GetParam().text), GetParam().grouped);
}

INSTANTIATE_TEST_SUITE_P(Texts, HexSyntaxes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessaline::hostlib
