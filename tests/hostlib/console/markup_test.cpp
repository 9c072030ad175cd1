/*
 * Checks how marked-up text is split into runs of one colour and style. ParseMarkup is given the
 * console's colour and style as the starting state, and its runs are turned into short strings so
 * that a table can list input and result side by side. The last test calls the scanner
 * NextMarkupToken on its own and follows the position it moves forward from call to call.
 */
#include "hostlib/console/markup.h"

#include <gtest/gtest.h>

using namespace tessaline::hostlib;

namespace {
constexpr uint32_t kConsole = 0x123456; // an unusual console colour, to see where it shows
constexpr uint8_t B = kStyleBold, I = kStyleItalic, U = kStyleUnderline, S = kStyleStrikeOut;

// Gives "[text|colour|style]" for each run. The console colour appears as a word, and a style of 0
// is left out.
std::string describe(const std::vector<MarkupRun>& runs) {
    std::string out;
    for (const auto& r : runs) {
        out += "[" + r.text + "|";
        out += r.color == kConsole ? "console" : std::to_string(r.color);
        if (r.style) out += "|" + std::to_string(r.style);
        out += "]";
    }
    return out;
}
} // namespace

TEST(Markup, RunsOfFormattedText) {
    // Unknown tags stay as text but start a new run, while a colour tag with a bad value leaves an
    // empty run. An unfinished tag is dropped up to the next '<' or the end. For the decimal case,
    // 16777471 is 0x10000FF, whose low 24 bits are 255.
    struct Case {
        const char* text;
        std::string runs;
    } cases[] = {
        {"plain", "[plain|console]"},
        {"a<b>b</b>c", "[a|console][b|console|" + std::to_string(B) + "][c|console]"},
        {"<c:clRed>red</c> normal", "[red|255][ normal|console]"},
        {"<c:clRed>x</c></c>y", "[x|255][y|console]"}, // the console colour is never popped
        {"<c:$FF>x", "[x|255]"},
        {"<c:255>x", "[x|255]"},
        {"<c:$FF00>x", "[x|65280]"},
        {"<c:$1234567>x", "[|console][x|console]"}, // too many digits: the tag shows nothing
        {"<c:$>x", "[|console][x|console]"},
        {"<c:16777471>x", "[x|255]"},                // decimal values keep their low 24 bits
        {"<c:123456789>x", "[|console][x|console]"}, // more than 8 characters
        {"<C:CLBLUE>x", "[x|16711680]"},
        {"<c:clNoSuch>x", "[|console][x|console]"},
        {"< c : clLime >x", "[x|65280]"},
        {"a <x> b", "[a |console][<x> b|console]"},
        {"<bold>", "[<bold>|console]"},
        {"< B >x</ b >", "[x|console|" + std::to_string(B) + "]"},
        {"x <b", "[x |console]"},
        {"<bx<b>y", "[y|console|" + std::to_string(B) + "]"},
        {"<s>x</s>", "[x|console|" + std::to_string(S) + "]"},
        {"<i><u>x</i>y</u>z",
         "[x|console|" + std::to_string(I | U) + "][y|console|" + std::to_string(U) + "][z|console]"},
        {"a</x>b", "[a|console][</x>b|console]"},
        {"<c:clRed>", ""}, // a colour tag at the very end produces no token
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(ParseMarkup(c.text, kConsole, 0)), c.runs) << c.text;
}

// A closing tag also ends a style that came from the console: 3 is bold and italic, and after </b>
// only italic, 2, is left.
TEST(Markup, StartsFromTheConsoleStyle) {
    auto runs = ParseMarkup("a</b>b", kConsole, B | I);
    EXPECT_EQ(describe(runs), "[a|console|3][b|console|2]");
}

TEST(Markup, ScannerReportsPositionsAndEnd) {
    // Positions count from 1. The text "ab" moves it to 3 and the three characters of the tag to
    // 6, one past the end, where the scanner returns false.
    size_t pos = 1;
    MarkupToken t;
    ASSERT_TRUE(NextMarkupToken("ab<u>", pos, t));
    EXPECT_EQ(t.kind, MarkupTokenKind::Text);
    EXPECT_EQ(t.text, "ab");
    EXPECT_EQ(pos, 3u);
    ASSERT_TRUE(NextMarkupToken("ab<u>", pos, t));
    EXPECT_EQ(t.kind, MarkupTokenKind::UnderlineOn);
    EXPECT_EQ(pos, 6u);
    EXPECT_FALSE(NextMarkupToken("ab<u>", pos, t));
}
