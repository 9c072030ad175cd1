// Mathematical and float-text built-ins, run as scripts.
#include <gtest/gtest.h>

#include "script_runner.h"

using namespace tessaline::engine;
using tessaline::engine::scripttest::runScript;

namespace {

// Free Pascal (fpc -Mdelphi, Print as writeln) printed the same lines for this program.
constexpr std::string_view kAgreesWithFreePascal = R"(var e: Extended;
begin
  Print(IntToStr(Round(2.5)) + ' ' + IntToStr(Round(3.5)) + ' ' + IntToStr(Round(-2.5)) + ' ' + IntToStr(Round(-3.5)) + ' ' + IntToStr(Round(0.49999)));
  Print(IntToStr(Trunc(2.9)) + ' ' + IntToStr(Trunc(-2.9)) + ' ' + IntToStr(Trunc(0.0)));
  Print(IntToStr(Round(Sin(1) * 1000000000)) + ' ' + IntToStr(Round(Cos(1) * 1000000000)));
  Print(IntToStr(Round(Sqrt(2) * 1000000000)) + ' ' + IntToStr(Round(Sqrt(0))));
  Print(IntToStr(Round(Int(-2.7))) + ' ' + IntToStr(Round(Int(2.7))) + ' ' + IntToStr(Round(Abs(-3.25) * 100)));
  Print(IntToStr(Round(Pi * 100000000)));
  e := StrToFloat('1.5e3');
  Print(IntToStr(Round(e)) + ' ' + IntToStr(Round(StrToFloat(' -0.25 ') * 100)) + ' ' + IntToStr(Round(StrToFloat('.5') * 10)));
  Print(IntToStr(Round(2147483647.4)) + ' ' + IntToStr(Trunc(-2147483648.9)));
end.
)";

constexpr std::string_view kFreePascalOutput = R"(2 4 -2 -4 0
2 -2 0
841470985 540302306
1414213562 0
-2 2 325
314159265
1500 -25 5
2147483647 -2147483648
)";

} // namespace

// The output is compared as one block, so a difference in one line fails the test; the lines match
// the Print calls in order.
TEST(NumberBuiltins, AgreeWithFreePascal) {
    auto r = runScript(kAgreesWithFreePascal);
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_TRUE(r.ok) << r.errorText;
    EXPECT_EQ(r.output, kFreePascalOutput);
}

// The format is fixed: no exponent even for 1e30, and no trimming of zeros. The last decimal is
// rounded, so Pi ends in 590 rather than 589, and -0.0000000000001 rounds to zero and loses its
// minus sign.
TEST(NumberBuiltins, FloatToStrHasTwelveDecimals) {
    struct Case {
        const char* expr;
        const char* printed;
    };
    const Case cases[] = {
        {"FloatToStr(1.5)", "1.500000000000"},
        {"FloatToStr(-2)", "-2.000000000000"},
        {"FloatToStr(0)", "0.000000000000"},
        {"FloatToStr(Pi)", "3.141592653590"},
        {"FloatToStr(1.0 / 3)", "0.333333333333"},
        {"FloatToStr(1 / 3)", "0.000000000000"}, // integer operands divide as integers
        {"FloatToStr(-0.0000000000001)", "0.000000000000"},
        {"FloatToStr(StrToFloat('1e30'))", "1000000000000000000000000000000.000000000000"},
        {"FloatToStr(Int(-2.7))", "-2.000000000000"},
        {"FloatToStr(Abs(-0.5))", "0.500000000000"},
        {"FloatToStr(StrToFloat('2.5E-3'))", "0.002500000000"},
    };
    // Each expression runs in its own script, so a run-time error in one leaves the others to be
    // checked. A case that does not compile stops the loop, because ASSERT_TRUE returns from the
    // test.
    for (const Case& c : cases) {
        auto r = runScript(std::string("begin Print(") + c.expr + "); end.");
        ASSERT_TRUE(r.compiled) << c.expr << "\n" << r.messages;
        EXPECT_TRUE(r.ok) << c.expr << ": " << r.errorText;
        EXPECT_EQ(r.output, std::string(c.printed) + "\n") << c.expr;
    }
}

// Floating-point faults are masked on this platform; the built-ins report them anyway.
TEST(NumberBuiltins, FaultsAreRunTimeErrors) {
    struct Case {
        const char* statement;
        ExecError error;
        const char* text;
    };
    // The limit applies to the rounded value: 2147483647.5 is a tie that goes to the even
    // 2147483648, one more than an Integer holds, whereas 2147483647.4 is accepted above. Failed
    // arithmetic gives ErMathError; text that StrToFloat refuses gives erException. The decimal
    // separator is a point, so '1,5' is refused, and so are an exponent out of range and the word
    // 'nan'.
    const Case cases[] = {
        {"e := Sqrt(-1);", ExecError::ErMathError, "Math error"},
        {"i := Round(1e20);", ExecError::ErMathError, "Math error"},
        {"i := Trunc(-3e9);", ExecError::ErMathError, "Math error"},
        {"i := Round(2147483647.5);", ExecError::ErMathError, "Math error"},
        {"e := StrToFloat('1,5');", ExecError::erException, "Exception: Invalid float"},
        {"e := StrToFloat('');", ExecError::erException, "Exception: Invalid float"},
        {"e := StrToFloat('1e99999');", ExecError::erException, "Exception: Invalid float"},
        {"e := StrToFloat('nan');", ExecError::erException, "Exception: Invalid float"},
    };
    for (const Case& c : cases) {
        auto r = runScript(std::string("var e: Extended; i: Integer;\nbegin\n  ") + c.statement + "\nend.");
        ASSERT_TRUE(r.compiled) << c.statement << "\n" << r.messages;
        EXPECT_FALSE(r.ok) << c.statement;
        EXPECT_EQ(r.error, c.error) << c.statement;
        EXPECT_EQ(r.errorText, c.text) << c.statement;
        EXPECT_EQ(r.row, 3u) << c.statement;
    }
}

// A math error can be caught like a raised one, and the run then counts as ended without error.
TEST(NumberBuiltins, MathErrorInsideTryExcept) {
    auto r = runScript(R"(var e: Extended;
begin
  try
    e := Sqrt(-4);
  except
    Print(ExceptionToString(ExceptionType, ExceptionParam));
  end;
end.)");
    ASSERT_TRUE(r.compiled) << r.messages;
    EXPECT_TRUE(r.ok) << r.errorText;
    EXPECT_EQ(r.output, "Math error\n");
}
