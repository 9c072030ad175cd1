// Format's own formatter: every type, index, width and precision, and the errors that the C
// library's printf would turn into memory access.
#include <gtest/gtest.h>

#include "../script_session.h"
#include "hostlib/system/format.h"

namespace th = tessaline::hostlib;
using tessaline::hostlib::testing::ScriptSession;
using th::FormatArg;

namespace {

// Checks formatText directly with C++ argument lists, then the script routine Format on top of it.
// Two tables drive the direct part: rows of the first pair a format and its arguments with the
// exact text expected, and rows of the second give the exact message of the FormatError that must
// be thrown. Each row becomes a gtest case named after its name field. The tests at the end run
// small scripts in a ScriptSession, where the same messages come back as run-time error text
// within the script's output.
struct Case {
    const char* name;
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

// Builds the table on the first call and hands out a reference to it afterwards. A new row needs a
// name that no other row has, because the name becomes part of the test's name.
const std::vector<Case>& cases() {
    // Rows worth tracing: "%1:s %0:s %s" takes b, then a, and the plain %s goes on after the last
    // index used, giving b again. A star takes its number from the argument list itself, and
    // "%*:s" counts that number as argument 0, so index 1 is "x". In "[%*.*f]" 7 is the width and
    // 1 the precision: 2.25 is exact in binary, so "2.3" shows that a half rounds away from zero,
    // and four blanks fill up the seven columns.
    static const std::vector<Case> kCases = {
        {"Plain", "no specifiers", {}, "no specifiers"},
        {"Percent", "100%%", {}, "100%"},
        {"Decimal", "%d", {FormatArg::ofInteger(-42)}, "-42"},
        {"DecimalWidth", "[%5d]", {FormatArg::ofInteger(42)}, "[   42]"},
        {"DecimalLeft", "[%-5d]", {FormatArg::ofInteger(42)}, "[42   ]"},
        {"DecimalPrecisionPadsZeros", "%.4d", {FormatArg::ofInteger(-7)}, "-0007"},
        {"Int64Decimal", "%d", {FormatArg::ofInteger(-9000000000LL, true)}, "-9000000000"},
        {"UnsignedOf32BitNegative", "%u", {FormatArg::ofInteger(-1)}, "4294967295"},
        {"UnsignedOf64BitNegative", "%u", {FormatArg::ofInteger(-1, true)}, "18446744073709551615"},
        {"Hex", "%x", {FormatArg::ofInteger(255)}, "FF"},
        {"HexPrecision", "%.4x", {FormatArg::ofInteger(255)}, "00FF"},
        {"HexOf32BitNegative", "%x", {FormatArg::ofInteger(-1)}, "FFFFFFFF"},
        {"UpperCaseType", "%D %X", {FormatArg::ofInteger(10), FormatArg::ofInteger(10)}, "10 A"},
        {"String", "<%s>", {FormatArg::ofText("abc")}, "<abc>"},
        {"StringPrecisionCuts", "%.2s", {FormatArg::ofText("abc")}, "ab"},
        {"StringWidthPrecision", "[%5.1s]", {FormatArg::ofText("abc")}, "[    a]"},
        {"Fixed", "%f", {FormatArg::ofReal(3.14159L)}, "3.14"},
        {"FixedPrecision", "%.3f", {FormatArg::ofReal(-2.5L)}, "-2.500"},
        {"FixedWidth", "[%8.3f]", {FormatArg::ofReal(3.14159L)}, "[   3.142]"},
        {"Exponent", "%e", {FormatArg::ofReal(1234.5L)}, "1.23450000000000E+003"},
        {"ExponentPrecision", "%.3e", {FormatArg::ofReal(-0.000123L)}, "-1.23E-004"},
        {"General", "%g", {FormatArg::ofReal(0.5L)}, "0.5"},
        {"GeneralLarge", "%g", {FormatArg::ofReal(1e20L)}, "1E20"},
        {"Number", "%n", {FormatArg::ofReal(1234567.891L)}, "1,234,567.89"},
        {"NumberPrecision", "%.0n", {FormatArg::ofReal(999.5L)}, "1,000"},
        {"Money", "%m", {FormatArg::ofReal(12.5L)}, "12.50"},
        {"ArgumentIndex", "%1:s %0:s %s", {FormatArg::ofText("a"), FormatArg::ofText("b")}, "b a b"},
        {"StarWidthAndPrecision",
         "[%*.*f]",
         {FormatArg::ofInteger(7), FormatArg::ofInteger(1), FormatArg::ofReal(2.25L)},
         "[    2.3]"},
        {"StarIndex", "%*:s", {FormatArg::ofInteger(1), FormatArg::ofText("x"), FormatArg::ofText("y")}, "x"},
        {"Pointer", "%p", {FormatArg::ofPointer(0xBEEF)}, "0000BEEF"},
    };
    return kCases;
}

class FormatCase : public ::testing::TestWithParam<Case> {};

TEST_P(FormatCase, Text) {
    const Case& c = GetParam();
    // The settings are passed in, so the '.' and ',' in the expected texts belong to this
    // argument.
    EXPECT_EQ(th::formatText(c.format, c.args, th::neutralNumberSettings()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FormatCase, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // gtest accepts only letters, digits and underscores here, and the
                             // names must be unique within the suite.
                             return std::string(info.param.name);
                         });

struct Bad {
    const char* name;
    const char* format;
    std::vector<FormatArg> args;
    // The message quotes the whole format string, not just the specifier that failed: one argument
    // for "%d %d" gives "No argument for format '%d %d'".
    const char* message;
};

// Within this namespace the plain name FormatError means this fixture, so the exception has to be
// written th::FormatError.
class FormatError : public ::testing::TestWithParam<Bad> {};

TEST_P(FormatError, IsReportedNotPrinted) {
    const Bad& c = GetParam();
    try {
        th::formatText(c.format, c.args, th::neutralNumberSettings());
        // Reached only when formatText returns normally. An exception of another type passes the
        // catch below and gtest reports it as a failure.
        FAIL() << "no error";
    } catch (const th::FormatError& e) {
        // Wrapping what() in a std::string makes the comparison one of characters instead of
        // pointers.
        EXPECT_EQ(std::string(e.what()), c.message);
    }
}

// The kinds must match exactly: even %f with an integer is an error, not a conversion. "%3:d" with
// a single argument asks for index 3 where 0 is the last. The width 999999999 is refused instead
// of producing a text of that length.
const Bad kBad[] = {
    {"StringGivenAnInteger",
     "%s",
     {FormatArg::ofInteger(1)},
     "Format '%s' invalid or incompatible with argument"},
    {"IntegerGivenAString",
     "%d",
     {FormatArg::ofText("1")},
     "Format '%d' invalid or incompatible with argument"},
    {"FloatGivenAnInteger",
     "%f",
     {FormatArg::ofInteger(1)},
     "Format '%f' invalid or incompatible with argument"},
    {"NumberGivenAString",
     "%n",
     {FormatArg::ofText("x")},
     "Format '%n' invalid or incompatible with argument"},
    {"PointerGivenAnInteger",
     "%p",
     {FormatArg::ofInteger(1)},
     "Format '%p' invalid or incompatible with argument"},
    {"MissingArgument", "%d %d", {FormatArg::ofInteger(1)}, "No argument for format '%d %d'"},
    {"IndexPastTheEnd", "%3:d", {FormatArg::ofInteger(1)}, "No argument for format '%3:d'"},
    {"UnknownType", "%q", {FormatArg::ofInteger(1)}, "Format '%q' invalid or incompatible with argument"},
    {"PercentAtTheEnd", "abc%", {}, "Format 'abc%' invalid or incompatible with argument"},
    {"HugeWidth",
     "%999999999d",
     {FormatArg::ofInteger(1)},
     "Format '%999999999d' invalid or incompatible with argument"},
    {"OtherKind", "%d", {FormatArg::other()}, "Format '%d' invalid or incompatible with argument"},
};

INSTANTIATE_TEST_SUITE_P(Table, FormatError, ::testing::ValuesIn(kBad),
                         [](const ::testing::TestParamInfo<Bad>& info) {
                             return std::string(info.param.name);
                         });

// The values are chosen so that a lost type shows in the output: 4000000000 lies above the signed
// 32-bit maximum of 2147483647, and 12345678901 does not fit into 32 bits at all. A Char passes
// for %s, and a Variant holding 7 passes for %d.
TEST(FormatRoutine, ScriptArgumentsOfEveryKind) {
    ScriptSession s;
    EXPECT_EQ(
        s.run(
            "var i: Integer; c: Cardinal; b: Byte; x: Int64; r: Double; e: Extended; ch: Char; v: Variant;\n"
            "begin\n"
            "  i := -5; c := 4000000000; b := 200; x := 12345678901; r := 1.5; e := 2.25; ch := 'z';\n"
            "  v := 7;\n"
            "  Write(Format('%d %u %d %d %.1f %.2f %s %s %d %s', [i, c, b, x, r, e, ch, 'lit', v, 'end']));\n"
            "end."),
        "-5 4000000000 200 12345678901 1.5 2.25 z lit 7 end");
}

// The "a" written before the failing call stays in the output, and the missing "b" shows that the
// script ended there.
TEST(FormatRoutine, StringFormatGivenAnIntegerIsARunTimeError) {
    ScriptSession s;
    std::string out = s.run("begin Write('a'); Write(Format('%s', [1])); Write('b'); end.");
    EXPECT_EQ(out, "aerror 20: Exception: Format '%s' invalid or incompatible with argument");
}

// In C's printf %n stores a count through a pointer argument. Here it formats 1234.5 with
// grouping, and i still holds 3 afterwards.
TEST(FormatRoutine, PercentNIsTheNumberTypeAndWritesNothingElse) {
    ScriptSession s;
    EXPECT_EQ(s.run("var i: Integer; begin i := 3; Write(Format('%n', [1234.5]) + ' ' + IntToStr(i)); end."),
              "1,234.50 3");
}

// True is not turned into 1 on its way to %d.
TEST(FormatRoutine, BooleanIsNoInteger) {
    ScriptSession s;
    EXPECT_EQ(s.run("var b: Boolean; begin b := True; Write(Format('%d', [b])); end."),
              "error 20: Exception: Format '%d' invalid or incompatible with argument");
}

// The first %d has its argument, yet no partial "1-" is written: Format either gives the whole
// text or raises the error.
TEST(FormatRoutine, MissingArgumentIsARunTimeError) {
    ScriptSession s;
    EXPECT_EQ(s.run("begin Write(Format('%d-%d', [1])); end."),
              "error 20: Exception: No argument for format '%d-%d'");
}

} // namespace
