// String variables passed by value to built-in routines that only read them (Length, Copy,
// Pos, StrToInt ...): the fast loop passes the variable itself instead of a copy, so that
// walking a long text with them stays linear; s[i] and comparisons of characters without
// the interpreter. The same output, errors and positions as through the interpreter, and
// the copy kept wherever the two could be told apart.
#include <gtest/gtest.h>

#include "tests/engine/both_ways.h"

#include "engine/vm/fast_ops.h"

using namespace tessaline::engine;

namespace {

using tessaline::engine::testing::ScriptCase;

using StringArguments = tessaline::engine::testing::BothWaysFixture<TPSScript>;

class StringCases : public StringArguments, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(StringCases, SameOutputErrorsAndPositionsBothWays) {
    expectCase(GetParam());
}

const ScriptCase kStringCases[] = {
    {"WalkingATextInPairs",
     "var s, t: string; i, n, sum: Integer;\nbegin\n  for i := 0 to 99 do s := s + IntToStr(10 + i mod 90);\n"
     "  i := 1;\n  while i < Length(s) do begin t := Copy(s, i, 2); sum := sum + StrToInt(t); i := i + 2; end;\n"
     "  n := Pos('99', s);\n  Print(IntToStr(Length(s)) + ' ' + IntToStr(sum) + ' ' + IntToStr(n));\nend.",
     "200 5050 160\n", ExecError::ErNoError, 0, 0},
    {"LocalsParametersAndVarParameters",
     "function F(a: string; var b: string): Integer;\nvar c: string;\nbegin\n  c := a + b;\n"
     "  Result := Length(a) * 100 + Length(b) * 10 + Pos(b, c) + Pos(Copy(c, 2, 2), b);\nend;\n"
     "var x, y: string;\nbegin\n  x := 'abc'; y := 'bcd';\n  Print(IntToStr(F(x, y)) + ' ' + IntToStr(F(y, y)));\nend.",
     "335 333\n", ExecError::ErNoError, 0, 0},
    // The same variable twice, a text compared with itself, a call inside another's arguments.
    {"TheSameVariableInSeveralArguments",
     "var s: string; n: Integer;\nbegin\n  s := 'hello, world';\n"
     "  n := Pos(s, s) + Pos(Copy(s, Pos(',', s) + 2, 3), s) * 10 + Length(Copy(s, Length(s) - 2, 9)) * 1000;\n"
     "  Print(IntToStr(n) + ' ' + UpperCase(Copy(s, 1, Pos(',', s) - 1)) + Trim('  ' + s));\nend.",
     "3081 HELLOhello, world\n", ExecError::ErNoError, 0, 0},
    // A string temporary the expression goes on changing is no argument: it keeps its copy.
    {"TemporariesThatChangeKeepTheirCopy",
     "var s, t: string;\nbegin\n  s := 'abc';\n  t := s + Copy(s, 2, 1) + s;\n"
     "  t := t + IntToStr(Length(s + t));\n  Print(s + ' ' + t);\nend.",
     "abc abcbabc10\n", ExecError::ErNoError, 0, 0},
    // Values that are no strings are converted into the copy, as before.
    {"CharsAndVariantsAreConverted",
     "var c: Char; v: Variant; n: Integer;\nbegin\n  c := 'x'; v := 'yz';\n"
     "  n := Length(c) * 10 + Length(v) + Pos(c, 'axb') * 100;\n  Print(IntToStr(n));\nend.",
     "212\n", ExecError::ErNoError, 0, 0},
    {"AnErrorInsideTheCallKeepsItsPosition",
     "var s: string; n: Integer;\nbegin\n  s := '12x4';\n  n := StrToInt(Copy(s, 1, 2));\n"
     "  n := n + StrToInt(s);\nend.",
     nullptr, ExecError::erException, 5, 3},
    {"CharactersOfGlobalsLocalsAndParameters",
     "function Count(a: string; var b: string; c: Char): Integer;\nvar l: string; k: Integer;\nbegin\n"
     "  l := a + b;\n  for k := 1 to Length(l) do begin if l[k] = c then Result := Result + 1;\n"
     "    if (a[1] < l[k]) and (l[k] <= b[Length(b)]) then Result := Result + 100; end;\nend;\n"
     "var s, t: string; c, d: Char; i, n: Integer;\nbegin\n  s := 'abracadabra'; t := 'cab';\n"
     "  for i := 1 to Length(s) do begin c := s[i]; if c > 'b' then n := n + 1; if s[i] <> c then n := -1; "
     "end;\n"
     "  d := t[2];\n  Print(IntToStr(n) + ' ' + d + ' ' + IntToStr(Count(s, t, 'a')) + ' ' + IntToStr(Count(t, "
     "s, d)));\nend.",
     nullptr, ExecError::ErNoError, 0, 0},
    {"IndexBelowTheText",
     "var s: string; c: Char; i: Integer;\nbegin\n  s := 'xyz';\n  for i := 3 downto 0 do c := s[i];\nend.",
     nullptr, ExecError::erCustomError, 4, 26},
    {"IndexingALongTextOutsideItsRange",
     "var s: string; i, n: Integer;\nbegin\n  for i := 1 to 1000 do s := s + 'a';\n"
     "  for i := 1 to Length(s) + 1 do if s[i] = 'a' then n := n + 1;\nend.",
     nullptr, ExecError::erCustomError, 4, 34},
};

INSTANTIATE_TEST_SUITE_P(Scripts, StringCases, ::testing::ValuesIn(kStringCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StringArguments, ReadOnlyRoutinesGetTheVariableItself) {
    ASSERT_TRUE(
        compile("var s, t: string; i, n: Integer;\nbegin\n"
                "  while i < Length(s) do begin t := Copy(s, i, 2); n := n + Pos(t, s); i := i + 2; end;\n"
                "end."))
        << messages();
    // Length(s), Copy(s ...) and Pos(t, s) read the variables where they are: no copy of
    // either, and no item pushed for them.
    EXPECT_EQ(entries(FastOps::callDirect), 3u);
    EXPECT_EQ(entries(FastOps::pushBorrowedString), 0u);
}

TEST_F(StringArguments, CharactersAreReadWithoutCalls) {
    ASSERT_TRUE(compile("var s: string; c: Char; i, n: Integer;\nbegin\n"
                        "  for i := 1 to Length(s) do begin c := s[i]; if c = 'A' then n := n + 1;\n"
                        "    if s[i] >= '0' then n := n + 2; end;\nend."))
        << messages();
    // Every call is part of a fused entry: the two reads of s[i] (the second one compared
    // at once), and Length(s) in the loop's entry and exit tests.
    EXPECT_EQ(unfused({Opcode::Call}).size(), 0u);
    EXPECT_EQ(entries(FastOps::callStrGet), 1u);
    EXPECT_EQ(entries(FastOps::compareStrGet(static_cast<uint8_t>(CompareOp::GreaterEqual), true)), 1u);
    EXPECT_EQ(entries(FastOps::callDirect), 2u);
    EXPECT_EQ(interpreted({Opcode::Compare}), std::vector<std::string>{});
}

TEST_F(StringArguments, CharactersAreReadWithoutHostCalls) {
    ASSERT_TRUE(
        compile("var s: string; c: Char; i, n, k: Integer;\nbegin\n  s := 'abracadabra';\n"
                "  n := Length(s); i := 1;\n  while i <= n do begin c := s[i]; if c = 'a' then k := k + 1;\n"
                "    if s[i] > 'q' then k := k + 10; i := i + 1; end;\n  Print(IntToStr(k));\nend."))
        << messages();
    const uint64_t before = script_.Exec().HostCallCount();
    EXPECT_EQ(run().out, "25\n");
    EXPECT_EQ(script_.Exec().HostCallCount() - before, 1u); // Print; Length and IntToStr by their rules
}

TEST_F(StringArguments, ArgumentsThatCouldBeToldApartAreCopied) {
    // Delete changes its var parameter while Insert's first argument is read; the
    // temporary of s + ... is changed after Copy returns; a user routine might keep or
    // change anything.
    ASSERT_TRUE(
        compile("function Mine(a: string): Integer;\nbegin\n  Result := Length(a);\nend;\n"
                "var s, t: string; n: Integer;\nbegin\n  Insert(s, t, 1); Delete(s, 1, Pos('x', s));\n"
                "  t := s + Copy(t, 1, 1);\n  n := Mine(s);\nend."))
        << messages();
    // Pos, Copy and, inside Mine, Length, which only read, take their arguments where
    // they are; Insert's first argument is a copy of s, Delete gets the pointer to s.
    EXPECT_EQ(entries(FastOps::callDirect), 3u);
    EXPECT_EQ(entries(FastOps::pushBorrowedString), 0u);
    std::vector<HostArgument::Kind> passed;
    forEachRoutine([&](uint32_t, const std::string&, const DecodedRoutine& d) {
        for (const Instr& in : d.code)
            if (in.fn == FastOps::callHostWith)
                for (const HostArgument& a : in.call->arguments)
                    passed.push_back(a.kind);
    });
    using K = HostArgument::Kind;
    EXPECT_EQ(passed, (std::vector<K>{K::Int32, K::Reference, K::Text, K::Int32, K::Reference}));
}

} // namespace
