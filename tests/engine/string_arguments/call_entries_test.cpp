// Host routine calls as one entry: the built-ins with a rule on plain values (Length,
// Copy, Pos, StrToInt, IntToStr, UpperCase, Trim ...) and every other host routine with
// its argument pushes, result store and Pops. The same output, errors and positions as
// through the interpreter, whatever the arguments and destinations are.
#include <gtest/gtest.h>

#include "tests/engine/both_ways.h"

#include "engine/core/operators.h"
#include "engine/vm/fast_ops.h"

using namespace tessaline::engine;

namespace {

using tessaline::engine::testing::ScriptCase;

using CallEntries = tessaline::engine::testing::BothWaysFixture<TPSScript>;

class CallCases : public CallEntries, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(CallCases, SameOutputErrorsAndPositionsBothWays) {
    expectCase(GetParam());
}

const ScriptCase kCallCases[] = {
    // Hex pairs parsed with a '$' prefix, the results of each rule into globals, locals,
    // temporaries and the variable read itself.
    {"HexPairsAndResultsEverywhere",
     "function Hex(s: string): Integer;\nvar t: string; i: Integer;\nbegin\n  i := 1;\n"
     "  while i < Length(s) do begin t := Copy(s, i, 2); Result := Result * 3 + StrToInt('$' + t); i := i + 2; "
     "end;\nend;\n"
     "var s, u: string; n: Integer;\nbegin\n  s := '0A1b7F';\n  n := Hex(s);\n  u := UpperCase(s);\n"
     "  s := Copy(s, 2, 3);\n  s := s + Trim('  ' + s + ' ');\n  u := LowerCase(u) + IntToStr(n);\n"
     "  Print(s + ' ' + u + ' ' + IntToStr(Pos('F', u) + Pos('7f', u)));\nend.",
     "A1bA1b 0a1b7f298 5\n", ExecError::ErNoError, 0, 0},
    // Arguments the rules do not take as they are (a Char, a Variant, an Int64, a Byte)
    // and destinations of other types (a Variant, an Int64, a Char): converted as always.
    {"ArgumentsAndDestinationsOfOtherTypes",
     "var s: string; c: Char; v: Variant; w: Int64; b: Byte; n: Integer;\nbegin\n  c := 'q'; v := 'xyz';\n"
     "  w := 1234567890123; b := 7;\n  s := UpperCase(c) + Copy(v, 2, 5) + IntToStr(w) + IntToStr(b);\n"
     "  v := Copy(s, 1, 3); w := Length(s); n := Pos(c, 'aqa') + Pos('y', v);\n"
     "  s := IntToStr(-w) + ' ' + v + ' ' + IntToStr(n) + Copy(s, -5, 2) + Copy(s, 100, 2) + Copy(s, 3, -1);\n"
     "  Print(s);\nend.",
     "-17 Qyz 4Qy\n", ExecError::ErNoError, 0, 0},
    // Routines without a rule: the borrowed string, a copy, a Char's text, var parameters.
    {"OtherRoutinesWithTheirPushes",
     "var s, t: string; c: Char; n: Integer;\nbegin\n  s := 'abc'; c := '*';\n"
     "  t := Padl(s, 6) + Padr(s, 5) + Replicate(c, 3) + Padz(IntToStr(42), 5);\n"
     "  n := StrToIntDef(s, -1) + StrToIntDef('12', 0);\n  Insert(s, t, 2); Delete(t, 1, 1); SetLength(s, 2);\n"
     "  Print(t + ' ' + s + ' ' + IntToStr(n) + ' ' + IntToStr(StrToInt64('77')));\nend.",
     "abc  abcabc  ***00042 ab 11 77\n", ExecError::ErNoError, 0, 0},
    // A Char assigned to a string and to Chars, globals and locals.
    {"CharsIntoStringsAndChars",
     "function F(x: Char): string;\nvar l: Char; t: string;\nbegin\n  l := x; t := l; Result := t + 'Z';\n"
     "end;\nvar s: string; c, d: Char;\nbegin\n  c := 'k'; d := c; s := d;\n  Print(s + F(c) + F('m'));\nend.",
     "kkZmZ\n", ExecError::ErNoError, 0, 0},
    // Errors raised inside the rules and the routines keep their positions.
    {"BadNumberInsideARule",
     "var s: string; n: Integer;\nbegin\n  s := 'ff';\n  n := StrToInt('$' + s);\n  n := n + StrToInt(s);\nend.",
     nullptr, ExecError::erException, 5, 3},
    {"BadNumberInsideARoutine",
     "var s: string; n: Int64;\nbegin\n  s := '12';\n  n := StrToInt64(s);\n  n := n + StrToInt64(s + 'x');\nend.",
     nullptr, ExecError::erException, 5, 3},
    // Characters compared inside Boolean expressions: either side, constants and Char
    // globals, strings that are globals, locals and var parameters.
    {"CharactersComparedInConditions",
     "function Digits(var s: string; lo: string): Integer;\nvar k: Integer;\nbegin\n"
     "  for k := 1 to Length(s) do if (s[k] >= '0') and ('9' >= s[k]) or (lo[k] = s[k]) then Result := Result + 1;\n"
     "end;\nvar s: string; c: Char; i, n: Integer;\nbegin\n  s := 'a1B2c3Z9'; c := 'Z';\n"
     "  for i := 1 to Length(s) do if (s[i] <> c) and not (s[i] < 'a') or (c <= s[i]) then n := n + 1;\n"
     "  Print(IntToStr(n) + ' ' + IntToStr(Digits(s, 'aXBXXXXX')));\nend.",
     "3 6\n", ExecError::ErNoError, 0, 0},
    {"IndexOutsideInsideALoop",
     "var s: string; i, n: Integer;\nbegin\n  s := 'abc';\n"
     "  for i := 1 to Length(s) + 1 do if (s[i] >= 'a') and (s[i] <= 'b') then n := n + 1;\nend.",
     nullptr, ExecError::erCustomError, 4, 34},
};

INSTANTIATE_TEST_SUITE_P(Scripts, CallCases, ::testing::ValuesIn(kCallCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The cases above run through the call entries, not beside them.
TEST_F(CallEntries, CallsOfTheCasesAreEntries) {
    ASSERT_TRUE(compile(kCallCases[0].script)) << messages();
    EXPECT_EQ(entries(FastOps::callDirect), 11u);  // every call of a built-in with a rule
    EXPECT_EQ(unfused({Opcode::Call}).size(), 2u); // Hex and Print
    ASSERT_TRUE(compile(kCallCases[6].script)) << messages();
    size_t tests = 0;
    for (uint8_t op = 0; op < kOrderCompareOpCount; ++op)
        tests += entries(FastOps::compareStrGet(op, true)) + entries(FastOps::compareStrGet(op, false));
    EXPECT_EQ(tests, 5u); // each character compared with a Char constant or global
    ASSERT_TRUE(compile(kCallCases[2].script)) << messages();
    EXPECT_GE(entries(FastOps::callHostWith), 7u);
}

} // namespace
