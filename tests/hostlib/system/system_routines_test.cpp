// The system and standard routines as scripts call them: one expression per case.
#include <gtest/gtest.h>

#include "../script_session.h"
#include "hostlib/random/general_random.h"
#include "hostlib/system/identity.h"

using tessaline::hostlib::testing::ScriptSession;

namespace {

// Runs the system and standard routines through scripts and compares what the scripts write. A
// table row supplies one string expression, which the test wraps into "begin Write(...); end." and
// runs in a fresh ScriptSession. The rows for user name, computer name and administrator rights
// take their expected value from the host library's C++ functions, so they are not tied to one
// machine. Routines that need variables, var parameters or elapsed time have complete scripts of
// their own after the table.
struct Case {
    const char* name;
    const char* expression; // a string expression of the script language
    // A std::string rather than a pointer, because some rows compute their value while the table
    // is built and the row must own it.
    std::string expected;
};

// Asc keeps the low byte: 321 - 256 = 65, which is 'A', and 256 becomes character 0. CompareStr
// returns the difference of the character codes, 97 - 65 = 32 for 'a' and 'A'. CompareText folds
// case first, so 'abc' against 'ABD' differs by -1 at the last letter.
std::vector<Case> cases() {
    // The MAC and IP rows check only lengths, and zero bytes pass both, so they also hold on a
    // machine without a network. Random gives 0 for a range of zero or less instead of failing.
    return {
        {"AscOfLowByte", "Asc(321)", "A"},
        {"AscOfZeroIsChar0", "IntToStr(Ord(Asc(256)))", "0"},
        {"CompareTextIgnoresAsciiCase", "IntToStr(CompareText('abc', 'ABC'))", "0"},
        {"CompareTextOrders", "IntToStr(CompareText('abc', 'ABD'))", "-1"},
        {"CompareTextLength", "IntToStr(CompareText('abcd', 'ABC'))", "1"},
        {"CompareStrIsCaseSensitive", "IntToStr(CompareStr('a', 'A'))", "32"},
        {"CompareStrEqual", "IntToStr(CompareStr('x', 'x'))", "0"},
        {"TrimLeftControlChars", "'[' + TrimLeft(#9#10' x ') + ']'", "[x ]"},
        {"TrimRightControlChars", "'[' + TrimRight(' x '#13#10) + ']'", "[ x]"},
        {"GetEnvironmentVariableMissing", "'[' + GetEnvironmentVariable('TESSALINE_SURELY_UNSET_42') + ']'",
         "[]"},
        {"GetEnvironmentVariableSet", "GetEnvironmentVariable('TESSALINE_TEST_VALUE')",
         "value with = and blanks"},
        {"GetUserNameIsTheEffectiveUser", "GetUserName", tessaline::hostlib::userName()},
        {"GetComputerNameIsTheHostName", "GetComputerName", tessaline::hostlib::computerName()},
        {"NoWindowsRelease",
         "BoolToStr(IsWin7 or IsWin7OrUp or IsWin8OrUp or IsWinXP or IsWin2KorUp or IsWin64Bit"
         " or IsWin32Bit or IsWin16Bit or IsWin2008R2orUp or IsWinVistaOrUp)",
         "FALSE"},
        {"IsAdminIsRoot", "BoolToStr(IsAdmin)", tessaline::hostlib::isAdmin() ? "TRUE" : "FALSE"},
        {"RandomZeroRange", "IntToStr(Random(0)) + IntToStr(Random(-5))", "00"},
        {"RandomOneRange", "IntToStr(Random(1))", "0"},
        {"MacAddressIsSixBytesOrNone",
         "BoolToStr((GetBufferLength(GetMacAddress) = 6) or (GetBufferLength(GetMacAddress) = 0))", "TRUE"},
        {"IpAddressesAreFourBytesEach", "BoolToStr(GetBufferLength(GetIPAddress) mod 4 = 0)", "TRUE"},
    };
}

class SystemRoutine : public ::testing::TestWithParam<Case> {};

TEST_P(SystemRoutine, ScriptSeesTheValue) {
    // Must come before the run, since the script reads the variable from this process. The value
    // contains '=' and blanks to show that it is returned whole, not cut at a second '='.
    setenv("TESSALINE_TEST_VALUE", "value with = and blanks", 1);
    ScriptSession s;
    const Case& c = GetParam();
    EXPECT_EQ(s.run(std::string("begin Write(") + c.expression + "); end."), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SystemRoutine, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// 2147483647 + 1 wraps to -2147483648 without a range error, and Dec wraps back. The last line
// gives 5 + 1 + 1 - 1 = 6.
TEST(SystemRoutines, IncAndDecWrapAt32Bits) {
    ScriptSession s;
    EXPECT_EQ(s.run("var i: Integer;\n"
                    "begin\n"
                    "  i := 2147483647; Inc(i); Write(IntToStr(i) + ' ');\n"
                    "  Dec(i); Write(IntToStr(i) + ' ');\n"
                    "  i := 5; Inc(i); Inc(i); Dec(i); Write(IntToStr(i));\n"
                    "end."),
              "-2147483648 2147483647 6");
}

// A failed conversion still writes its var parameter: v goes from 9 to 0. '12x' is refused as a
// whole instead of being read as 12, and 2147483648 is one above the largest Integer.
TEST(SystemRoutines, TryStrToIntReadsDecimalAndHexadecimal) {
    ScriptSession s;
    EXPECT_EQ(s.run("var v: Integer;\n"
                    "begin\n"
                    "  if TryStrToInt('-17', v) then Write(IntToStr(v) + ' ');\n"
                    "  if TryStrToInt('$7FFFFFFF', v) then Write(IntToStr(v) + ' ');\n"
                    "  v := 9; if not TryStrToInt('12x', v) then Write('no ' + IntToStr(v) + ' ');\n"
                    "  if not TryStrToInt('2147483648', v) then Write('range');\n"
                    "end."),
              "-17 2147483647 no 0 range");
}

// The script gets four numbers through var parameters and joins them with dots. A version text
// such as 1.2.3 contains two dots and is compared as 1.2.3.0.
TEST(SystemRoutines, GetTessalineVersionIsTheProjectVersion) {
    ScriptSession s;
    std::string expected = PROJECT_VERSION_TEXT;
    // The project version has three or four parts; the fourth is 0 when missing.
    if (std::count(expected.begin(), expected.end(), '.') == 2) expected += ".0";
    EXPECT_EQ(s.run("var a, b, c, d: Integer;\n"
                    "begin GetTessalineVersion(a, b, c, d);\n"
                    "  Write(IntToStr(a) + '.' + IntToStr(b) + '.' + IntToStr(c) + '.' + IntToStr(d)); end."),
              expected);
}

// The variables start at -1, so a parameter that the routine leaves untouched shows up: a fails
// the test for a > 0, and d would print as -1 instead of 0.
TEST(SystemRoutines, GetWindowsVersionGivesTheKernelReleaseAndNoServicePack) {
    ScriptSession s;
    std::string out =
        s.run("var a, b, c, d, e: Integer;\n"
              "begin a := -1; b := -1; c := -1; d := -1; e := -1; GetWindowsVersion(a, b, c, d, e);\n"
              "  Write(BoolToStr((a > 0) and (b >= 0) and (c >= 0)) + ' ' + IntToStr(d) + IntToStr(e));\n"
              "  Write(' ' + GetWindowsVersionAsString); end.");
    // Only the first seven characters are fixed; the version text after them depends on the
    // machine.
    EXPECT_EQ(out.substr(0, 7), "TRUE 00");
    EXPECT_NE(out.find("Linux"), std::string::npos) << out;
}

// The lower limit is the time asked for. The upper one is generous for a busy machine but still
// rejects a tick count that is in a wrong unit or jumps.
TEST(SystemRoutines, SleepWaitsAndTheTickCountSeesIt) {
    ScriptSession s;
    EXPECT_EQ(s.run("var a, b: Cardinal;\n"
                    "begin a := GetTickCount; Sleep(30); b := GetTickCount;\n"
                    "  Write(BoolToStr((b - a >= 30) and (b - a < 30000))); end."),
              "TRUE");
}

// The generator is a shared instance, so the test can give it a known seed, run a script and look
// again. The script is empty and calls no random routine, which leaves the start of the run as the
// cause of the new seed.
TEST(SystemRoutines, EveryRunReseedsTheGeneralGenerator) {
    ScriptSession s;
    auto& generator = tessaline::hostlib::GeneralRandom::instance();
    generator.seed(7);
    s.run("begin end.");
    EXPECT_NE(generator.seedValue(), 7u);
}

// Random(7) must stay within 0 to 6, the upper bound being excluded. The numbers themselves cannot
// be compared, because every run starts from a new seed.
TEST(SystemRoutines, RandomStaysInRange) {
    ScriptSession s;
    EXPECT_EQ(
        s.run("var i, r: Integer; ok: Boolean;\n"
              "begin ok := True;\n"
              "  for i := 1 to 1000 do begin r := Random(7); if (r < 0) or (r >= 7) then ok := False; end;\n"
              "  Write(BoolToStr(ok)); end."),
        "TRUE");
}

} // namespace
