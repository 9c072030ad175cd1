// The console routines as scripts call them, run the way the workbench runs them.
#include <gtest/gtest.h>

#include "../script_session.h"
#include "hostlib/console/markup.h"

using tessaline::hostlib::testing::ScriptSession;
using Entry = tessaline::hostlib::testing::RecordingSink::Entry;
using Entries = std::vector<Entry>;

namespace {

// Colours hold red in the low byte and blue in the third: kBlue is 0xFF0000, and the 32768 passed
// to SetFontColor below is 0x8000, the same value as kGreen.
constexpr uint32_t kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x008000;
constexpr uint8_t kBold = tessaline::hostlib::kStyleBold, kItalic = tessaline::hostlib::kStyleItalic,
                  kUnderline = tessaline::hostlib::kStyleUnderline,
                  kStrikeOut = tessaline::hostlib::kStyleStrikeOut;

// WriteLn arrives as two entries, the coloured text and then an empty black, plain one that
// carries the line break. The colour set before Write('c') still holds for 'd', while
// SetFontStyle([]) has cleared italic and strike-out, so the bold of 'd' comes from the markup
// alone.
TEST(ConsoleRoutines, FontColourAndStyleApplyToLaterWrites) {
    ScriptSession s;
    ASSERT_EQ(s.run("begin\n"
                    "  Write('plain');\n"
                    "  SetFontColor(clRed); SetFontStyle([fsBold, fsUnderline]);\n"
                    "  Write('a'); WriteLn('b');\n"
                    "  SetFontStyle([fsItalic, fsStrikeOut]); SetFontColor(32768); Write('c');\n"
                    "  SetFontStyle([]); WriteF('<b>d</b>');\n"
                    "end."),
              "plainab\ncd");
    EXPECT_EQ(s.sink.entries, (Entries{{"plain", 0, 0, false},
                                       {"a", kRed, uint8_t(kBold | kUnderline), false},
                                       {"b", kRed, uint8_t(kBold | kUnderline), false},
                                       {"", 0, 0, true},
                                       {"c", kGreen, uint8_t(kItalic | kStrikeOut), false},
                                       {"d", kGreen, kBold, false}}));
}

// Both scripts run in one session, so a colour or style kept from the first run would show up in
// the entry for 'x'.
TEST(ConsoleRoutines, ColourAndStyleStartBlackAndPlainAtEveryRun) {
    ScriptSession s;
    s.run("begin SetFontColor(clBlue); SetFontStyle([fsBold]); end.");
    s.run("begin Write('x'); end.");
    EXPECT_EQ(s.sink.entries, (Entries{{"x", 0, 0, false}}));
}

// Here the break belongs to the entry of the text itself, so it keeps the blue italic look, unlike
// the separate black break of WriteLn. An empty string in the list still gives a line of its own.
TEST(ConsoleRoutines, WriteStringsWritesEachLineWithUpdatesSuspended) {
    ScriptSession s;
    ASSERT_EQ(s.run("var l: TStringList;\n"
                    "begin\n"
                    "  l := TStringList.Create; l.Add('one'); l.Add(''); l.Add('three');\n"
                    "  SetFontColor(clBlue); SetFontStyle([fsItalic]);\n"
                    "  WriteStrings(l);\n"
                    "  l.Clear; WriteStrings(l);\n"
                    "  l.Free;\n"
                    "end."),
              "one\n\nthree\n");
    EXPECT_EQ(s.sink.entries, (Entries{{"one", kBlue, kItalic, true},
                                       {"", kBlue, kItalic, true},
                                       {"three", kBlue, kItalic, true}}));
    // The second call gets a cleared list and writes nothing, yet it still suspends and resumes
    // once: two calls, two pairs.
    EXPECT_EQ(s.sink.suspends, 2);
    EXPECT_EQ(s.sink.resumes, 2);
    EXPECT_GE(s.sink.events, 3); // every line lets pending events run
}

TEST(ConsoleRoutines, WriteStringsNeedsALiveList) {
    ScriptSession s;
    // Text written before the failure stays, which is why the 'x' stands directly in front of the
    // error message.
    EXPECT_EQ(s.run("var l: TStringList; begin Write('x'); WriteStrings(l); end."),
              "xerror 20: Exception: WriteStrings: the string list is nil");
    EXPECT_EQ(s.run("var l: TStringList; begin l := TStringList.Create; l.Free; WriteStrings(l); end."),
              "error 20: Exception: WriteStrings: the string list has been freed");
    // A call that fails must not leave updates suspended, whether it fails before or after
    // suspending them.
    EXPECT_EQ(s.sink.suspends, s.sink.resumes);
}

// Five bytes at width 4 give two lines. The second starts with six blanks, the length of "Data: ",
// and its hex part is filled to 12 characters: "43 " and three blanks for each of the three
// missing bytes. Bytes 1 and 2 have no printable form and appear as dots.
TEST(ConsoleRoutines, DumpBufferFRunByRun) {
    ScriptSession s;
    s.run("begin DumpBufferF('Data', MakeBytes(#1#2'ABC'), 4, clBlue); end.");
    EXPECT_EQ(s.sink.entries, (Entries{{"Data: ", 0, 0, false},
                                       {"01 02 41 42 ", kBlue, kBold, false},
                                       {"    ..AB", 0, 0, true},
                                       {"      43          ", kBlue, kBold, false},
                                       {"    C", 0, 0, true}}));

    // An empty caption and an empty buffer: one empty run, nothing visible.
    s.run("begin DumpBufferF('', MakeBytes(''), 4, clBlue); end.");
    EXPECT_EQ(s.sink.entries, (Entries{{"", 0, 0, false}}));
}

// The caption is cut to 20 characters, so continuation lines are indented by 22, counting the
// colon and blank. Width -3 acts as 1, one byte a line. The huge width acts as 4096: one byte
// shown and 4095 missing ones at three blanks each.
TEST(ConsoleRoutines, DumpBufferFCaptionAndWidthLimits) {
    ScriptSession s;
    ASSERT_EQ(s.run("begin\n"
                    "  DumpBufferF('abcdefghijklmnopqrstuvwxyz', MakeBytes(#0'~'), -3, clRed);\n"
                    "  DumpBufferF('w', MakeBytes('x'), 2147483647, clRed);\n"
                    "end."),
              "abcdefghijklmnopqrst: 00     .\n"
              "                      7E     ~\n"
              "w: 78 " +
                  std::string(3 * 4095, ' ') + "    x\n");
}

// HexDumpEx takes a zero-based start and a count, so (1, 2) shows A4 04.
TEST(ConsoleRoutines, HexDumpsOfScriptBuffers) {
    ScriptSession s;
    EXPECT_EQ(s.run("var b: TBuffer;\n"
                    "begin b := MakeBytes(#0#$A4#4#$C); HexDump(b); HexDumpEx(b, 1, 2); DumpBuffer(b); end."),
              "00 A4 04 0C\nA4 04\n00 A4 04 0C\n");
}

} // namespace
