// The date and time routines, run as scripts.
#include <gtest/gtest.h>

#include <ctime>

#include "script_runner.h"

using namespace tessaline::engine;
using tessaline::engine::scripttest::runScript;

namespace {

// Free Pascal (fpc -Mdelphi, uses SysUtils and DateUtils) printed the same lines.
constexpr std::string_view kAgreesWithFreePascal =
    R"(var d: TDateTime; y, m, dd, h, n, s, ms: Word; ok: Boolean;
begin
  d := EncodeDate(2024, 2, 29);
  Print(IntToStr(Round(d)) + ' ' + IntToStr(DayOfWeek(d)) + ' ' + FormatDateTime('yyyy-mm-dd dddd', d));
  DecodeDate(d + 1, y, m, dd);
  Print(IntToStr(y) + '/' + IntToStr(m) + '/' + IntToStr(dd));
  d := EncodeDate(1899, 12, 30) + EncodeTime(13, 45, 30, 250);
  DecodeTime(d, h, n, s, ms);
  Print(IntToStr(h) + ':' + IntToStr(n) + ':' + IntToStr(s) + '.' + IntToStr(ms) + ' ' + FormatDateTime('hh:nn:ss.zzz am/pm', d));
  Print(IntToStr(DateTimeToUnix(25569)) + ' ' + IntToStr(DateTimeToUnix(EncodeDate(2000, 1, 1))) + ' ' + IntToStr(Round(UnixToDateTime(86400))));
  Print(FormatDateTime('yyyy-mm-dd hh:nn:ss', UnixToDateTime(1700000000)));
  ok := TryEncodeDate(2023, 2, 29, d);
  if ok then Print('valid') else Print('invalid');
  ok := TryEncodeDate(2023, 12, 31, d);
  if ok then Print('valid ' + FormatDateTime('d mmm yy', d)) else Print('invalid');
  ok := TryEncodeTime(24, 0, 0, 0, d);
  if ok then Print('valid') else Print('invalid');
  ok := TryEncodeTime(23, 59, 59, 999, d);
  if ok then Print('valid ' + FormatDateTime('hh:nn:ss.zzz', d)) else Print('invalid');
  Print(IntToStr(DayOfWeek(EncodeDate(1970, 1, 1))) + IntToStr(DayOfWeek(EncodeDate(2026, 12, 13))));
end.
)";

// The text starts right after the parenthesis, as a line break there would count as output. Days
// are numbered from 1899-12-30, so 25569 is 1970-01-01 and gives Unix time 0, and 86400 seconds
// later is day 25570. DayOfWeek counts from Sunday as 1: the last line, 51, is a Thursday and a
// Sunday printed without a space.
constexpr std::string_view kFreePascalOutput = R"(45351 5 2024-02-29 Thursday
2024/3/1
13:45:30.250 01:45:30.250 pm
0 946684800 25570
2023-11-14 22:13:20
invalid
valid 31 Dec 23
invalid
valid 23:59:59.999
51
)";

} // namespace

TEST(DateTimeBuiltins, AgreeWithFreePascal) {
    auto r = runScript(kAgreesWithFreePascal);
    // Compilation is checked before execution, so a script that doesn't compile is reported with
    // its messages rather than as a difference in output.
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_TRUE(r.ok) << r.errorText;
    EXPECT_EQ(r.output, kFreePascalOutput);
}

TEST(DateTimeBuiltins, InvalidPartsAreExceptions) {
    struct Case {
        const char* statement;
        const char* text;
    };
    // The values lie just outside what is allowed: 2023 has no 29 February, years start at 1,
    // hours end at 23 and milliseconds at 999. StrToDate puts the rejected text into its message.
    const Case cases[] = {
        {"d := EncodeDate(2023, 2, 29);", "Exception: Invalid argument to date encode"},
        {"d := EncodeDate(0, 1, 1);", "Exception: Invalid argument to date encode"},
        {"d := EncodeTime(24, 0, 0, 0);", "Exception: Invalid argument to time encode"},
        {"d := EncodeTime(0, 0, 0, 1000);", "Exception: Invalid argument to time encode"},
        {"d := StrToDate('not a date');", "Exception: 'not a date' is not a valid date"},
    };
    for (const Case& c : cases) {
        auto r = runScript(std::string("var d: TDateTime;\nbegin\n  ") + c.statement + "\nend.");
        ASSERT_TRUE(r.compiled) << c.statement << "\n" << r.messages;
        // The script has to compile and then fail while running; an error found by the compiler
        // would stop at the assertion above.
        EXPECT_EQ(r.error, ExecError::erException) << c.statement;
        EXPECT_EQ(r.errorText, c.text) << c.statement;
        EXPECT_EQ(r.row, 3u) << c.statement;
    }
}

// A failed TryEncode leaves the variable as it was.
TEST(DateTimeBuiltins, TryEncodeKeepsTheVariableOnFailure) {
    // 12.5 has both a day part and a time part, so overwriting either one would show in the
    // output. Month 13 and minute 60 are the invalid parts. The second call starts from the value
    // the first one must have left alone.
    auto r = runScript(R"(var d: TDateTime;
begin
  d := 12.5;
  if not TryEncodeDate(2023, 13, 1, d) then Print(FloatToStr(d));
  if not TryEncodeTime(1, 60, 0, 0, d) then Print(FloatToStr(d));
end.)");
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_TRUE(r.ok) << r.errorText;
    EXPECT_EQ(r.output, "12.500000000000\n12.500000000000\n");
}

// DateToStr writes the short date format of the locale and StrToDate reads it back.
TEST(DateTimeBuiltins, DateTextRoundTrips) {
    // The text between the two calls depends on the locale, so it is never printed. The script
    // prints the difference from the original date, which must be zero, and then a date in a fixed
    // format.
    auto r = runScript(R"(var d: TDateTime;
begin
  d := EncodeDate(2031, 7, 4);
  Print(FloatToStr(StrToDate(DateToStr(d)) - d));
  Print(FormatDateTime('yyyymmdd', StrToDate(DateToStr(EncodeDate(1999, 12, 31)))));
end.)");
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_TRUE(r.ok) << r.errorText;
    EXPECT_EQ(r.output, "0.000000000000\n19991231\n");
}

TEST(DateTimeBuiltins, TheClockRoutinesAgree) {
    // Taken before and after the script, these two readings enclose the moment at which it calls
    // Now.
    const auto before = static_cast<long long>(std::time(nullptr));
    // Now, Date and Time read the clock one after another, so their sum may differ from n by a
    // little; one second, 1 / 86400 of a day, is allowed.
    auto r = runScript(R"(var n, d, t: TDateTime;
begin
  n := Now; d := Date; t := Time;
  if (Int(n) = d) and (t >= 0) and (t < 1) and (Abs(n - (d + t)) < 1.0 / 86400) then Print('consistent');
  Print(Int64ToStr(DateTimeToUnix(Now)));
end.)");
    const auto after = static_cast<long long>(std::time(nullptr));
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_TRUE(r.ok) << r.errorText;
    // Now is local time: its Unix reading differs from the UTC clock by the zone offset.
    std::tm local{};
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &local);
    // Seconds east of UTC: in a zone one hour ahead this is 3600, and the script's number is then
    // larger than the UTC clock by that amount.
    const long long offset = local.tm_gmtoff;
    const auto newline = r.output.find('\n');
    // Without a line break, newline + 1 would wrap around to 0 and the whole output would be
    // parsed as the number.
    ASSERT_NE(newline, std::string::npos);
    EXPECT_EQ(r.output.substr(0, newline), "consistent");
    const long long unixNow = std::stoll(r.output.substr(newline + 1));
    // One second of slack on each side absorbs the rounding between a fractional day and whole
    // seconds.
    EXPECT_GE(unixNow, before + offset - 1);
    EXPECT_LE(unixNow, after + offset + 1);
}

// TDateTime values become date variants: the type name travels with the compiled script.
TEST(DateTimeBuiltins, DatesBecomeDateVariants) {
    // x and d hold the same number, so only the declared type can make the difference: 7 is the
    // variant type for dates and 5 the one for Double. If the type name were lost, both lines
    // would be the same.
    auto r = runScript(R"(var v: Variant; d: TDateTime; x: Double;
begin
  d := EncodeDate(2000, 1, 1); x := d;
  v := d; Print(IntToStr(VarType(v)));
  v := x; Print(IntToStr(VarType(v)));
end.)");
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_TRUE(r.ok) << r.errorText;
    EXPECT_EQ(r.output, "7\n5\n");
}
