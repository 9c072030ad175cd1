/*
 * Drives Console directly, without a script, and checks what reaches its sink. Most tests use a
 * RecordingSink and compare its entries or joined text, which shows how one call is split into
 * appends and which colour and style go with each. The last two put a TerminalConsole in the
 * sink's place and compare the bytes it writes to a memory stream, with and without colour
 * escapes. Colour and style live in the Console and go along with each append, so the setters have
 * to run before the write they are meant for.
 */
#include "hostlib/console/colors.h"
#include "hostlib/console/console.h"
#include "hostlib/console/markup.h"
#include "hostlib/console/terminal_console.h"
#include "recording_sink.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace tessaline::hostlib;
using tessaline::hostlib::testing::RecordingSink;
using Entry = RecordingSink::Entry;

namespace {
// 0xFF0000 in decimal: blue is the third byte, red the lowest.
constexpr uint32_t kBlue = 16711680;
std::vector<uint8_t> bytes(std::initializer_list<int> v) {
    return std::vector<uint8_t>(v.begin(), v.end());
}
} // namespace

// The text and the line break are separate appends, and pending events are processed at least once
// for each of them.
TEST(Console, WriteUsesTheConsoleColourAndWriteLnEndsInBlack) {
    RecordingSink sink;
    Console console(sink);
    console.SetFontColor(255);
    console.SetFontStyle(kStyleBold);
    console.WriteLn("hi");
    EXPECT_EQ(sink.entries, (std::vector<Entry>{{"hi", 255, kStyleBold, false}, {"", 0, 0, true}}));
    EXPECT_GE(sink.events, 2);
}

// Closing the colour tag returns to the console's blue, not to black, and bold lasts to the end of
// the text because no tag closes it. None of this is written back to the console, as the last two
// checks show.
TEST(Console, WriteFLeavesTheConsoleStateAlone) {
    RecordingSink sink;
    Console console(sink);
    console.SetFontColor(kBlue);
    console.WriteLnF("<b><c:clRed>x</c>y");
    EXPECT_EQ(sink.entries,
              (std::vector<Entry>{
                  {"x", 255, kStyleBold, false}, {"y", kBlue, kStyleBold, false}, {"", 0, 0, true}}));
    EXPECT_EQ(console.color(), kBlue);
    EXPECT_EQ(console.style(), 0);
}

TEST(Console, WriteStringsBatchesUpdates) {
    RecordingSink sink;
    Console console(sink);
    std::vector<std::string> lines{"one", "two"};
    console.WriteStrings(lines);
    EXPECT_EQ(sink.text(), "one\ntwo\n");
    EXPECT_EQ(sink.suspends, 1);
    EXPECT_EQ(sink.resumes, 1);
}

// Clearing has to empty the sink and also drop the red italic state, or the next write would still
// use it.
TEST(Console, ClearConsoleResetsColourAndStyle) {
    RecordingSink sink;
    Console console(sink);
    console.SetFontColor(255);
    console.SetFontStyle(kStyleItalic);
    console.Write("x");
    console.ClearConsole();
    EXPECT_TRUE(sink.entries.empty());
    EXPECT_EQ(console.color(), 0u);
    EXPECT_EQ(console.style(), 0);
}

// A negative start counts as 0 and leaves the count alone, so (-5, 2) gives the first two bytes. A
// count past the end is cut: (3, 10) gives the single byte 0C. A count of 0 still writes an empty
// line.
TEST(Console, HexDumps) {
    RecordingSink sink;
    Console console(sink);
    auto b = bytes({0x00, 0xA4, 0x04, 0x0C});
    console.HexDump(b);
    console.HexDumpEx(b, -5, 2);
    console.HexDumpEx(b, 3, 10);
    console.HexDumpEx(b, 1, 0);
    EXPECT_EQ(sink.text(), "00 A4 04 0C\n00 A4\n0C\n\n");
}

TEST(Console, DumpBufferFLinesUpContinuationLines) {
    RecordingSink sink;
    Console console(sink);
    console.DumpBufferF("Data", bytes({0x01, 0x02, 0x41, 0x42, 0x43}), 4, kBlue);
    EXPECT_EQ(sink.entries, (std::vector<Entry>{
                                {"Data: ", 0, 0, false},
                                {"01 02 41 42 ", kBlue, kStyleBold, false},
                                {"    ..AB", 0, 0, true},
                                {"      43          ", kBlue, kStyleBold, false},
                                {"    C", 0, 0, true},
                            }));
}

TEST(Console, DumpBufferFEdgeCases) {
    RecordingSink sink;
    Console console(sink);
    console.DumpBufferF("", {}, 4, kBlue);
    EXPECT_EQ(sink.text(), "");
    // Drops the entries of the first dump so that the next comparison sees the second dump alone.
    sink.entries.clear();
    // Width 0 acts as 1, and byte FF goes into the text column unchanged, not as a dot.
    console.DumpBufferF("abcdefghijklmnopqrstuvwxyz", bytes({0xFF}), 0, kBlue);
    EXPECT_EQ(sink.text(), "abcdefghijklmnopqrst: FF     \xff\n");
}

TEST(TerminalConsole, PlainOrAnsi) {
    for (bool colors : {false, true}) {
        char* buf = nullptr;
        size_t len = 0;
        std::FILE* f = open_memstream(&buf, &len);
        TerminalConsole term(f, colors);
        Console console(term);
        console.Write("a");
        console.SetFontColor(255);
        console.SetFontStyle(kStyleBold | kStyleUnderline);
        console.WriteLn("r\xe9");
        // The buffer pointer and length of a memory stream are valid only after a flush or close,
        // so the stream is closed before they are read. The buffer then belongs to the test, which
        // frees it.
        std::fclose(f);
        std::string out(buf, len);
        std::free(buf);
        // Black plain text needs no escape, so 'a' comes out bare. The red write starts with 0 to
        // reset, then 1 for bold, 4 for underline and 38;2;255;0;0 for colour 255. The reset comes
        // before the line break.
        if (colors)
            EXPECT_EQ(out, "a\x1b[0;1;4;38;2;255;0;0mr\xc3\xa9\x1b[0m\n");
        else
            EXPECT_EQ(out, "ar\xc3\xa9\n"); // Latin-1 shown as UTF-8
    }
}

// A system colour has FF in its top byte and an index in the low bits. Index 0D is shown as 51,
// 153, 255, while 08 resolves to black, for which the terminal is merely reset.
TEST(TerminalConsole, SystemColorsShownInTheirThemeColor) {
    char* buf = nullptr;
    size_t len = 0;
    std::FILE* f = open_memstream(&buf, &len);
    TerminalConsole term(f, true);
    Console console(term);
    console.SetFontColor(0xFF00000D); // clHighlight
    console.Write("h");
    console.SetFontColor(0xFF000008); // clWindowText: black, the terminal's own colour
    console.Write("t");
    std::fclose(f);
    std::string out(buf, len);
    std::free(buf);
    EXPECT_EQ(out, "\x1b[0;38;2;51;153;255mh\x1b[0mt");
    EXPECT_EQ(plainColor(0xFF0000FF), 0u);          // no such system colour
    EXPECT_EQ(plainColor(0x20000000), 0u);          // clDefault: a marker, low bits black
    EXPECT_EQ(plainColor(0x00123456), 0x00123456u); // plain colours unchanged
}
