// Calls between script routines, run through the fast loop and, with a hook on every
// instruction, through the byte-code interpreter alone: output, errors and their positions
// must be the same both ways. Also which parts of calls get fast entries, and the debugger
// stopping inside called routines.
#include <gtest/gtest.h>

#include "tests/engine/both_ways.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/frame/script_debugger.h"
#include "engine/vm/fast_ops.h"
#include "engine/vm/procs.h"

using namespace tessaline::engine;

namespace {

using tessaline::engine::testing::ScriptCase;

using Calls = tessaline::engine::testing::BothWaysFixture<TPSScriptDebugger>;

class CallsBothWays : public Calls, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(CallsBothWays, SameOutputErrorsAndPositions) {
    expectCase(GetParam());
}

const ScriptCase kCalls[] = {
    {"RecursionWithSeveralParameters",
     "function Tak(x, y, z: Integer): Integer;\nbegin\n  if y < x then\n"
     "    Result := Tak(Tak(x - 1, y, z), Tak(y - 1, z, x), Tak(z - 1, x, y))\n  else Result := z;\nend;\n"
     "begin\n  Print(IntToStr(Tak(12, 8, 4)));\nend.",
     "5\n", ExecError::ErNoError, 0, 0},
    // The deepest call is the 100000th nested one.
    {"RecursionToTheDepthLimit",
     "function D(n: Integer): Integer;\nbegin\n  if n = 0 then Result := 0\n  else Result := D(n - 1) + 1;\n"
     "end;\nbegin\n  Print(IntToStr(D(99999)));\nend.",
     "99999\n", ExecError::ErNoError, 0, 0},
    {"RecursionPastTheDepthLimit",
     "function D(n: Integer): Integer;\nbegin\n  if n = 0 then Result := 0\n  else Result := D(n - 1) + 1;\n"
     "end;\nbegin\n  Print(IntToStr(D(100000)));\nend.",
     "", ExecError::erOutOfStackRange, 4, 8},
    {"VarParametersOfGlobalsLocalsAndPassedOn",
     "procedure Step(var x, y: Integer; d: Integer);\nbegin\n  x := x + d;\n  y := y xor x;\n  if x > y then "
     "y := x - y;\nend;\n"
     "procedure Twice(var a, b: Integer);\nbegin\n  Step(a, b, 3);\n  Step(a, b, 5);\nend;\n"
     "function Local(k: Integer): Integer;\nvar u, v: Integer;\nbegin\n  u := k; Twice(u, v); Step(u, v, "
     "k);\n"
     "  Result := u * 1000 + v;\nend;\n"
     "var i, a, b: Integer;\nbegin\n  for i := 1 to 1000 do Step(a, b, i and 7);\n  Twice(a, b);\n"
     "  Print(IntToStr(a) + ' ' + IntToStr(b));\n  Print(IntToStr(Local(4)));\nend.",
     "3508 807\n16017\n", ExecError::ErNoError, 0, 0},
    {"ByteAndBooleanVarParameters",
     "procedure Bump(var b: Byte; var f: Boolean);\nbegin\n  b := b + 1; f := not f;\nend;\n"
     "var b: Byte; f: Boolean;\nbegin\n  b := 254; Bump(b, f); Bump(b, f); Bump(b, f);\n"
     "  Print(IntToStr(b)); if f then Print('odd');\nend.",
     "1\nodd\n", ExecError::ErNoError, 0, 0},
    {"ResultsOfEveryKind",
     "type TP = record X, Y: Integer; end;\n"
     "function MakeP(a: Integer): TP;\nbegin\n  Result.X := a; Result.Y := a * 2;\nend;\n"
     "function Big(n: Int64): Int64;\nbegin\n  Result := n * n;\nend;\n"
     "function Half(d: Double): Double;\nbegin\n  Result := d / 2;\nend;\n"
     "function Twice(s: string): string;\nbegin\n  Result := s + s;\nend;\n"
     "function IsOdd(n: Integer): Boolean;\nbegin\n  Result := n mod 2 = 1;\nend;\n"
     "function Low8(n: Integer): Byte;\nbegin\n  Result := n and 255;\nend;\n"
     "var p: TP;\nbegin\n  p := MakeP(21); Print(IntToStr(p.X + p.Y));\n"
     "  Print(IntToStr(Big(100000) div 1000));\n  Print(FloatToStr(Half(5)));\n  Print(Twice(Twice('ab')));\n"
     "  if IsOdd(7) and not IsOdd(8) then Print('odd');\n  Print(IntToStr(Low8(513)) + "
     "IntToStr(Low8(255)));\nend.",
     "63\n10000000\n2.500000000000\nabababab\nodd\n1255\n", ExecError::ErNoError, 0, 0},
    {"ProceduralValues",
     "type TF = function(n: Integer): Integer;\n"
     "function Sq(n: Integer): Integer;\nbegin\n  Result := n * n;\nend;\n"
     "function Apply(f: TF; n: Integer): Integer;\nbegin\n  if n = 0 then Result := 0 else Result := f(n) + "
     "Apply(f, n - 1);\nend;\n"
     "begin\n  Print(IntToStr(Apply(@Sq, 10)));\nend.",
     "385\n", ExecError::ErNoError, 0, 0},
    {"ErrorInACalleeCaughtByTheCaller",
     "function Divide(a, b: Integer): Integer;\nbegin\n  Result := a div b;\nend;\n"
     "function Safe(a, b: Integer): Integer;\nbegin\n  try\n    Result := Divide(a, b);\n"
     "  except\n    Result := -1;\n  end;\nend;\n"
     "var i, s: Integer;\nbegin\n  for i := -3 to 3 do s := s * 10 + Safe(12, i);\n  Print(IntToStr(s));\n"
     "  Print(IntToStr(Divide(12, 4)));\nend.",
     "-4719736\n3\n", ExecError::ErNoError, 0, 0},
    {"ErrorDeepInRecursionCaughtAtTheTop",
     "function Down(n: Integer): Integer;\nbegin\n  if n = 0 then RaiseException(erCustomError, 'bottom');\n"
     "  Result := Down(n - 1) + 1;\nend;\n"
     "begin\n  try\n    Print(IntToStr(Down(50)));\n  except\n    Print('caught ' + ExceptionParam);\n  "
     "end;\n"
     "  Print(IntToStr(Down(-1) * 0));\nend.",
     "caught bottom\n", ExecError::erOutOfStackRange, 4, 3},
    {"FinallyAndExitInsideCallees",
     "var log: string;\nfunction F(n: Integer): Integer;\nbegin\n  try\n    if n > 2 then begin Result := n; "
     "Exit; end;\n"
     "    Result := F(n + 1) * 2;\n  finally\n    log := log + IntToStr(n);\n  end;\nend;\n"
     "begin\n  Print(IntToStr(F(0)));\n  Print(log);\nend.",
     "24\n3210\n", ExecError::ErNoError, 0, 0},
    {"UncaughtErrorReportsTheCalleesStatement",
     "function Divide(a, b: Integer): Integer;\nbegin\n  Result := 1;\n  Result := a div b;\nend;\n"
     "function Outer(n: Integer): Integer;\nbegin\n  Result := Divide(10, n) + Outer(n - 1);\nend;\n"
     "begin\n  Print(IntToStr(Outer(3)));\nend.",
     "", ExecError::ErDivideByZero, 4, 3},
    {"TextArgumentsResultsAndConversions",
     "var g: string; c: Char; v: Variant;\n"
     "function Wrap(s: string; var dst: string): string;\nbegin\n  dst := s;\n  dst := dst + ']';\n"
     "  Result := '[';\n  Result := Result + dst;\nend;\n"
     "var r, o: string; w: WideString;\nbegin\n  g := 'ab';\n  r := Wrap(g, o);\n  Print(r + ' ' + o);\n"
     "  r := Wrap('cd', g);\n  Print(r + ' ' + g);\n  c := 'x'; g := c; Print(g);\n  g := g; Print(g);\n"
     "  v := 12; g := v; Print(g);\n  w := 'wide'; g := w; Print(g);\n  g := ''; Print('<' + g + '>');\nend.",
     "[ab] ab]\n[cd] cd]\nx\nx\n12\nwide\n<>\n", ExecError::ErNoError, 0, 0},
    {"TextPassedOnBetweenStackItems",
     "type R = record A: Integer; B: string; end;\n"
     "function Rep(s: string; n: Integer): string;\nvar t: string;\nbegin\n"
     "  if n = 0 then Result := '' else begin t := s; Result := t + Rep(t, n - 1); end;\nend;\n"
     "function Next(r: R): R;\nbegin\n  Result := r;\n  Result.A := Result.A + 1;\nend;\n"
     "function FromVariant(x: Variant): string;\nvar s: string;\nbegin\n  s := x;\n  Result := s;\nend;\n"
     "procedure Swap(var a, b: string);\nvar t: string;\nbegin\n  t := a; a := b; b := t;\nend;\n"
     "var q: R; x, y: string;\nbegin\n  Print(Rep('ab', 3));\n  q.A := 1; q.B := 'q';\n  q := "
     "Next(Next(q));\n"
     "  Print(IntToStr(q.A) + q.B);\n  Print(FromVariant(42));\n  x := 'l'; y := 'r'; Swap(x, y);\n"
     "  Print(x + y);\nend.",
     "ababab\n3q\n42\nrl\n", ExecError::ErNoError, 0, 0},
    // A call's result plus a parameter: the sum is computed on stack items whose types
    // only the run knows.
    {"ResultsPlusParametersOfEveryKind",
     "function IdI(x: Integer): Integer;\nbegin\n  Result := x;\nend;\n"
     "function IdL(x: Int64): Int64;\nbegin\n  Result := x;\nend;\n"
     "function IdD(x: Double): Double;\nbegin\n  Result := x;\nend;\n"
     "function IdS(x: string): string;\nbegin\n  Result := x;\nend;\n"
     "function IdB(x: Byte): Byte;\nbegin\n  Result := x;\nend;\n"
     "function AddI(a, b: Integer): Integer;\nbegin\n  Result := IdI(a) + b;\nend;\n"
     "function AddL(a: Int64; b: Integer): Int64;\nbegin\n  Result := IdL(a) + b;\nend;\n"
     "function AddD(a, b: Double): Double;\nbegin\n  Result := IdD(a) + b;\nend;\n"
     "function AddS(a, b: string): string;\nbegin\n  Result := IdS(a) + b;\nend;\n"
     "function AddC(a: string; c: Char): string;\nbegin\n  Result := IdS(a) + c;\nend;\n"
     "function AddB(a, b: Byte): Byte;\nbegin\n  Result := IdB(a) + b;\nend;\n"
     "begin\n  Print(IntToStr(AddI(2147483647, 1)));\n  Print(IntToStr(AddL(5000000000, 7)));\n"
     "  Print(FloatToStr(AddD(1.5, 2.25)));\n  Print(AddS('ab', 'cd'));\n  Print(AddC('ab', 'z'));\n"
     "  Print(IntToStr(AddB(200, 100)));\nend.",
     "-2147483648\n5000000007\n3.750000000000\nabcd\nabz\n44\n", ExecError::ErNoError, 0, 0},
    {"CallsInsideLoopsAndConditions",
     "function Gcd(a, b: Integer): Integer;\nbegin\n  if b = 0 then Result := a else Result := Gcd(b, a mod "
     "b);\nend;\n"
     "function Max(a, b: Integer): Integer;\nbegin\n  Result := a;\n  if b > a then Result := b;\nend;\n"
     "var i, j, s, m: Integer;\nbegin\n  for i := 1 to 40 do for j := 1 to 40 do\n"
     "    if Gcd(i, j) = 1 then begin s := s + 1; m := Max(m, i * j); end;\n"
     "  Print(IntToStr(s) + ' ' + IntToStr(m));\nend.",
     "979 1560\n", ExecError::ErNoError, 0, 0},
    // Frames of several kinds of items, deep enough to span many stack segments, with var
    // parameters reaching back into frames on lower segments.
    {"DeepFramesWithVarParametersIntoLowerFrames",
     "type R = record A: Integer; S: string; end;\n"
     "procedure Walk(n: Integer; var total: Integer; var path: string);\n"
     "var r: R; k: Integer; d: Double; t: string;\nbegin\n"
     "  r.A := n; k := n mod 7; d := n / 2; t := IntToStr(k);\n"
     "  total := total + k;\n  if n mod 500 = 0 then path := path + t;\n"
     "  if n > 0 then Walk(n - 1, total, path);\n  total := total + r.A - n + Trunc(d * 2) - n;\nend;\n"
     "var total: Integer; path: string;\nbegin\n  Walk(3000, total, path);\n"
     "  Print(IntToStr(total) + ' ' + path);\nend.",
     "7498 4152630\n", ExecError::ErNoError, 0, 0},
    // A procedure's parameters of several types popped together after each call; a var
    // parameter on an element of a dynamic array, which holds the array while it lives.
    {"ProcedureParametersOfMixedTypesAndElementPointers",
     "procedure Note(s: string; var n: Integer; b: Byte; d: Double; var e: Integer);\nbegin\n"
     "  n := n + Length(s) + b + Trunc(d); e := e + 1;\nend;\n"
     "var a: array of Integer; i, n: Integer;\nbegin\n  SetArrayLength(a, 4);\n"
     "  for i := 0 to 99 do Note(IntToStr(i), n, i and 3, i / 4, a[i mod 4]);\n"
     "  SetArrayLength(a, 8); a[7] := n;\n"
     "  Print(IntToStr(n) + ' ' + IntToStr(a[0] + a[1] + a[2] + a[3]) + ' ' + IntToStr(a[7]));\nend.",
     "1540 100 1540\n", ExecError::ErNoError, 0, 0},
    // Exit from the middle of routines with locals, from inside loops and nested calls.
    {"ExitFromRoutinesWithLocals",
     "function Find(n, limit: Integer): Integer;\nvar i, acc: Integer; s: string;\nbegin\n"
     "  acc := 0; s := 'x';\n  for i := 1 to n do begin\n    acc := acc + i;\n"
     "    if acc > limit then begin Result := i; Exit; end;\n  end;\n  Result := -Length(s);\nend;\n"
     "procedure Twice(var v: Integer);\nbegin\n  if v > 100 then Exit;\n  v := v * 2;\nend;\n"
     "var i, s, v: Integer;\nbegin\n  for i := 1 to 50 do s := s + Find(i, 40) + Find(Find(i, 300), 10);\n"
     "  v := 3;\n  for i := 1 to 10 do Twice(v);\n  Print(IntToStr(s) + ' ' + IntToStr(v));\nend.",
     nullptr, ExecError::ErNoError, 0, 0},
    // An error raised in a callee after its parameters and locals were pushed, caught by the
    // caller, which goes on calling: the stack is back at the caller's height each time.
    {"ErrorsInCalleesWithLocalsLeaveTheCallersStackIntact",
     "function Check(a, b: Integer; var hits: Integer): Integer;\nvar t: string; k: Integer;\nbegin\n"
     "  t := IntToStr(a); k := a div b;\n  hits := hits + 1;\n  Result := k + Length(t);\nend;\n"
     "var i, s, hits, errs: Integer;\nbegin\n  for i := -5 to 5 do\n"
     "    try\n      s := s + Check(i * 7, i, hits);\n    except\n      errs := errs + 1;\n    end;\n"
     "  Print(IntToStr(s) + ' ' + IntToStr(hits) + ' ' + IntToStr(errs));\n  Print(IntToStr(Check(1, 0, hits)));\nend.",
     "93 10 1\n", ExecError::ErDivideByZero, 4, 21},
    // A function's last statement storing a local into its result, for results of every
    // kind: the Integer form of the store and return, and what it hands on for the others.
    {"ResultsStoredFromLocalsOfEveryKind",
     "function B(n: Integer): Byte;\nvar k: Byte;\nbegin\n  k := n;\n  Result := k;\nend;\n"
     "function F(n: Integer): Boolean;\nvar k: Boolean;\nbegin\n  k := n > 2;\n  Result := k;\nend;\n"
     "function L(n: Integer): Int64;\nvar k: Int64;\nbegin\n  k := n; k := k * 100000;\n  Result := "
     "k;\nend;\n"
     "function D(n: Integer): Double;\nvar k: Double;\nbegin\n  k := n; k := k / 8;\n  Result := k;\nend;\n"
     "function S(n: Integer): string;\nvar k: string;\nbegin\n  k := IntToStr(n);\n  Result := k;\nend;\n"
     "function I(n: Integer): Integer;\nvar k: Integer;\nbegin\n  k := n * 3;\n  Result := k;\nend;\n"
     "begin\n  Print(IntToStr(B(300)) + ' ' + IntToStr(L(70000)) + ' ' + FloatToStr(D(3)) + ' ' + S(12) + "
     "' ' + IntToStr(I(I(5))));\n  if F(3) and not F(2) then Print('yes');\nend.",
     "44 7000000000 0.375000000000 12 45\nyes\n", ExecError::ErNoError, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Scripts, CallsBothWays, ::testing::ValuesIn(kCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// The var parameter cases above ran both ways only if their entries are fast ones.
TEST_F(Calls, VarParametersArePassedAndFollowedWithoutTheInterpreter) {
    ASSERT_TRUE(compile(
        "procedure Step(var x, y: Integer; d: Integer);\nbegin\n  x := x + d;\n  y := y xor x;\nend;\n"
        "procedure Local;\nvar u, v: Integer;\nbegin\n  Step(u, v, 1);\nend;\n"
        "var a, b: Integer;\nbegin\n  Step(a, b, 3);\n  Local;\nend."))
        << messages();
    EXPECT_EQ(entries(FastOps::pushVar), 4u); // globals and locals
    // Nothing of Step's body, nor the passing of its var parameters, needs the interpreter.
    EXPECT_EQ(entries(FastOps::interpreted, {Opcode::Assign, Opcode::CalcAssign, Opcode::PushVar}), 0u);
}

// A function's last store and its return, and a procedure's parameters after the call,
// each in one entry. The cases above check what these entries compute.
TEST_F(Calls, ResultStoresWithTheReturnAndParameterPopsAreFusedEntries) {
    ASSERT_TRUE(compile("function Id(a: Integer): Integer;\nbegin\n  Result := a;\nend;\n"
                        "function Sum(a, b: Integer): Integer;\nbegin\n  Result := Id(a) + b;\nend;\n"
                        "procedure Put(a, b, c: Integer; var d: Integer);\nbegin\n  d := a + b + c;\nend;\n"
                        "var x: Integer;\nbegin\n  x := Sum(1, 2);\n  Put(x, 2, 3, x);\nend."))
        << messages();
    EXPECT_EQ(entries(FastOps::assignReturn(BaseType::S32)), 2u); // Id's and Sum's results
    EXPECT_EQ(entries(FastOps::pops), 1u);                        // Put's four parameters
}

TEST_F(Calls, StringsKnownOnOneSideAreAssignedWithoutTheInterpreter) {
    // Arguments from globals and constants, a result from a constant, a Char's text; the
    // Variant source is a conversion, which stays the interpreter's.
    ASSERT_TRUE(compile(
        "var g: string; c: Char; v: Variant;\nfunction Id(s: string): string;\nbegin\n"
        "  Result := 'xy';\nend;\nbegin\n  g := Id(g);\n  g := Id('lit');\n  g := c;\n  g := v;\nend."))
        << messages();
    EXPECT_EQ(entries(FastOps::assignText), 5u); // Result := 'xy', the two arguments, g := either result
    EXPECT_EQ(entries(FastOps::assignChar), 1u);
    EXPECT_EQ(entries(FastOps::interpreted, {Opcode::Assign}), 1u);
}

// ---- The debugger inside called routines (it runs the interpreter while it watches).

TEST_F(Calls, ABreakpointInARecursiveFunctionPausesAtEveryCallThatReachesIt) {
    ASSERT_TRUE(
        compile("function Fib(n: Integer): Integer;\nbegin\n  if n < 2 then\n    Result := n\n"
                "  else Result := Fib(n - 1) + Fib(n - 2);\nend;\nbegin\n  Print(IntToStr(Fib(10)));\nend."))
        << messages();
    script_.SetBreakPoint(script_.MainFileName, 4);
    int pauses = 0;
    script_.OnIdle = [&](TPSScript& s) {
        auto& d = static_cast<TPSScriptDebugger&>(s);
        EXPECT_EQ(d.Exec().CurrentRow(), 4u);
        ++pauses;
        d.Resume();
    };
    ASSERT_TRUE(script_.Execute()) << script_.ExecErrorText();
    EXPECT_EQ(out_, "55\n");
    EXPECT_EQ(pauses, 89); // the calls with n < 2
}

TEST_F(Calls, SteppingOverACallStaysInTheCaller) {
    ASSERT_TRUE(compile(
        "function Sq(n: Integer): Integer;\nbegin\n  Result := n * n;\nend;\n"
        "var a: Integer;\nbegin\n  a := 3;\n  a := Sq(a);\n  a := Sq(a);\n  Print(IntToStr(a));\nend."))
        << messages();
    script_.SetBreakPoint(script_.MainFileName, 8);
    std::vector<uint32_t> rows;
    script_.OnIdle = [&](TPSScript& s) {
        auto& d = static_cast<TPSScriptDebugger&>(s);
        rows.push_back(d.Exec().CurrentRow());
        if (rows.size() == 1) d.ClearBreakPoint(d.MainFileName, 8);
        if (rows.size() < 3)
            d.StepOver();
        else
            d.Resume();
    };
    ASSERT_TRUE(script_.Execute()) << script_.ExecErrorText();
    EXPECT_EQ(out_, "81\n");
    EXPECT_EQ(rows, (std::vector<uint32_t>{8, 9, 10}));
}

} // namespace
