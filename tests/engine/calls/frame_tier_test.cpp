// Routines the frame tier runs (numbers, characters, Booleans and var parameters on cells),
// both ways: through the tier and, with a hook on every instruction, through the byte-code
// interpreter alone. The cases are built around the tier's ways of leaving: an error deep
// in a recursion, a call of a routine it cannot run with var parameters of locals passed
// down, the depth limit, a pause or stop from the line hook; and the number rules it
// computes itself.
#include <gtest/gtest.h>

#include "tests/engine/both_ways.h"

#include <string>

#include "engine/frame/script_debugger.h"
#include "engine/vm/frame_tier.h"

using namespace tessaline::engine;

namespace {

using tessaline::engine::testing::ScriptCase;

using Tier = tessaline::engine::testing::BothWaysFixture<TPSScriptDebugger>;

class TierBothWays : public Tier, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(TierBothWays, SameOutputErrorsAndPositions) {
    expectCase(GetParam());
}

const ScriptCase kTierCases[] = {
    // A division by zero 30 calls deep: every frame becomes stack items, the interpreter
    // raises, main's handler catches, and the tier runs the next call again.
    {"ErrorDeepInRecursionCaught",
     "function Down(n, d: Integer): Integer;\nbegin\n  if n = 0 then Result := 100 div d\n"
     "  else Result := Down(n - 1, d) + 1;\nend;\n"
     "begin\n  try\n    Print(IntToStr(Down(30, 0)));\n  except\n    Print('caught');\n  end;\n"
     "  Print(IntToStr(Down(30, 4)));\nend.",
     "caught\n55\n", ExecError::ErNoError, 0, 0},
    {"ErrorDeepInRecursionUncaught",
     "function Down(n, d: Integer): Integer;\nbegin\n  Result := 1;\n  if n = 0 then Result := 100 div d\n"
     "  else Result := Down(n - 1, d) + 1;\nend;\n"
     "begin\n  Print(IntToStr(Down(12, 0)));\nend.",
     "", ExecError::ErDivideByZero, 4, 17},
    // Inner runs in the tier until, at the bottom, it calls Report, which prints (the tier
    // cannot run it): the frames, with x pointing at Outer's local a through every level,
    // become stack items, and the interpreter finishes each level through that pointer.
    {"VarParameterOfALocalThroughFramesThatLeave",
     "procedure Report(n: Integer);\nbegin\n  Print('bottom ' + IntToStr(n));\nend;\n"
     "procedure Inner(var x: Integer; n: Integer);\nbegin\n  x := x + n;\n"
     "  if n = 0 then Report(x) else Inner(x, n - 1);\n  x := x * 2;\nend;\n"
     "function Outer(k: Integer): Integer;\nvar a, b: Integer;\nbegin\n  a := k; b := 7;\n  Inner(a, 5);\n"
     "  Inner(b, 0);\n  Result := a * 1000 + b;\nend;\n"
     "var g: Integer;\nbegin\n  g := 1;\n  Inner(g, 2);\n  Print(IntToStr(Outer(3)) + ' ' + IntToStr(g));\nend.",
     "bottom 4\nbottom 18\nbottom 7\n1152014 32\n", ExecError::ErNoError, 0, 0},
    // A by-value parameter the routine changes, lent on as a var argument, then the frame
    // leaves: the changed value is what the interpreter finds.
    {"ChangedParameterLentOnThenLeaving",
     "procedure Show(v: Integer);\nbegin\n  Print(IntToStr(v));\nend;\n"
     "procedure Twice(var v: Integer);\nbegin\n  v := v * 2;\nend;\n"
     "procedure P(n: Integer);\nbegin\n  n := n + 1;\n  Twice(n);\n  Show(n);\n  Twice(n);\n  Show(n);\nend;\n"
     "begin\n  P(5);\nend.",
     "12\n24\n", ExecError::ErNoError, 0, 0},
    // A routine whose first instruction is a call the tier cannot make.
    {"CallAtTheFirstInstructionLeaves",
     "procedure Say;\nbegin\n  Print('say');\nend;\n"
     "procedure Twice;\nbegin\n  Say;\n  Say;\nend;\n"
     "begin\n  Twice;\n  Twice;\nend.",
     "say\nsay\nsay\nsay\n", ExecError::ErNoError, 0, 0},
    // The tier's nesting limit passed many times over on the way to a deep result.
    {"RecursionFarPastTheTiersNesting",
     "function Sum(n: Integer): Int64;\nbegin\n  if n = 0 then Result := 0 else Result := Sum(n - 1) + n;\nend;\n"
     "begin\n  Print(IntToStr(Sum(50000)));\nend.",
     "1250025000\n", ExecError::ErNoError, 0, 0},
    {"NumbersOfEveryCellType",
     "function Mix(b: Byte; s: ShortInt; w: Word; c: Cardinal; l: Int64; d: Double; e: Extended; f: Single): "
     "Double;\n"
     "var x: Integer;\nbegin\n  b := b + 200; s := s - 100; w := w * 300; c := c - 1; l := l * l;\n"
     "  x := b + s + w;\n  if l > c then x := x + 1;\n  if d < e then x := x + 2;\n  if f = d then x := x + 4;\n"
     "  e := e * d + f;\n  d := d / 3;\n  Result := x + d + e + c + l shr 40;\nend;\n"
     "function Wrap(i: Integer): Integer;\nbegin\n  Result := i * 65536 * 65536 + i * 3;\nend;\n"
     "function Mods(a, b: Int64): Int64;\nbegin\n  Result := (a mod b) * 1000 + (a div b) + (a shl 3) + (a shr 60);\n"
     "end;\n"
     "begin\n  Print(FloatToStr(Mix(100, -100, 1000, 0, 3000000000, 0.1, 0.30000000000000001, 0.5)));\n"
     "  Print(IntToStr(Wrap(2147483647)));\n  Print(IntToStr(Mods(-7000000000001, 3)));\n"
     "  Print(IntToStr(Mods(9223372036854775807, -1)));\nend.",
     nullptr, ExecError::ErNoError, 0, 0},
    // Double arithmetic whose results need the Extended rule (rounding twice), overflow
    // to infinity (an error) and a division by zero of reals.
    {"DoubleRulesAndErrors",
     "function Step(a, b: Double): Double;\nbegin\n  Result := a * b + a / b - b;\nend;\n"
     "function Big(a: Double; n: Integer): Double;\nbegin\n  if n = 0 then Result := a else Result := Big(a * a, n - 1);\n"
     "end;\n"
     "var i: Integer; s: Double;\nbegin\n  s := 1;\n  for i := 1 to 2000 do s := s + Step(s / 7, 1.0000001);\n"
     "  Print(FloatToStr(s));\n  Print(FloatToStr(Big(1.5, 8)));\n  Print(FloatToStr(Big(1.5, 12)));\nend.",
     nullptr, ExecError::ErMathError, 7, 34},
    {"RealDivisionByZeroInACallee",
     "function Q(a, b: Double): Double;\nbegin\n  Result := a / b;\nend;\n"
     "function R(n: Integer): Double;\nbegin\n  Result := Q(n, n - 3) + R(n - 1);\nend;\n"
     "begin\n  Print(FloatToStr(R(6)));\nend.",
     "", ExecError::ErDivideByZero, 3, 3},
    {"CharactersAndBooleans",
     "function NextChar(c: Char; n: Integer): Char;\nbegin\n  Result := c;\n  while n > 0 do begin Result := Succ(Result); "
     "n := n - 1; end;\nend;\n"
     "function Flip(b: Boolean; n: Integer): Boolean;\nbegin\n  if n = 0 then Result := b else Result := Flip(not b, n - "
     "1);\nend;\n"
     "begin\n  Print(NextChar('a', 25));\n  if Flip(True, 7) then Print('T') else Print('F');\nend.",
     "z\nF\n", ExecError::ErNoError, 0, 0},
    // Routines working on arrays and records passed by reference run in the tier; an
    // index out of range, a nil array and a byte buffer leave it to the interpreter's error.
    {"SortThroughAVarArrayParameter",
     "procedure QSort(var v: array of Integer; lo, hi: Integer);\nvar i, j, p, t: Integer;\nbegin\n"
     "  i := lo; j := hi; p := v[(lo + hi) div 2];\n  repeat\n    while v[i] < p do i := i + 1;\n"
     "    while v[j] > p do j := j - 1;\n    if i <= j then begin t := v[i]; v[i] := v[j]; v[j] := t; i := i + 1; "
     "j := j - 1; end;\n"
     "  until i > j;\n  if lo < j then QSort(v, lo, j);\n  if i < hi then QSort(v, i, hi);\nend;\n"
     "var a: array of Integer; i, s: Integer;\nbegin\n  SetArrayLength(a, 500);\n"
     "  for i := 0 to 499 do a[i] := (i * 7919) mod 1000;\n  QSort(a, 0, 499);\n"
     "  for i := 1 to 499 do if a[i - 1] <= a[i] then s := s + 1;\n  Print(IntToStr(s) + ' ' + IntToStr(a[0]) + "
     "' ' + IntToStr(a[499]));\n  QSort(a, 0, 500);\nend.",
     "499 0 999\n", ExecError::ErOutOfRange, 7, 5},
    {"RecordAndStaticArrayParameters",
     "type TP = record X, Y: Integer; D: Double; end;\n  TPath = array[0..3] of Integer;\n"
     "procedure Walk(var p: TP; var path: TPath; n: Integer);\nvar k: Integer;\nbegin\n"
     "  for k := 0 to n - 1 do begin p.X := p.X + path[k mod 4]; p.Y := p.Y - 1; p.D := p.D / 2; end;\n"
     "  path[n mod 4] := p.X;\nend;\n"
     "var q: TP; w: TPath;\nbegin\n  q.D := 1000; w[0] := 1; w[1] := 2; w[2] := 3; w[3] := 4;\n"
     "  Walk(q, w, 10);\n  Print(IntToStr(q.X) + ' ' + IntToStr(q.Y) + ' ' + FloatToStr(q.D) + ' ' + "
     "IntToStr(w[2]));\n  Walk(q, w, 7);\n  Print(IntToStr(q.X) + ' ' + IntToStr(w[3]));\nend.",
     nullptr, ExecError::ErNoError, 0, 0},
    {"NilArrayParameter",
     "function Sum(var v: array of Integer; n: Integer): Integer;\nvar i: Integer;\nbegin\n  Result := 0;\n"
     "  for i := 0 to n - 1 do Result := Result + v[i];\nend;\n"
     "var a: array of Integer;\nbegin\n  SetArrayLength(a, 3); a[0] := 5; a[2] := 7;\n"
     "  Print(IntToStr(Sum(a, 3)));\n  SetArrayLength(a, 0);\n  Print(IntToStr(Sum(a, 1)));\nend.",
     "12\n", ExecError::ErOutOfRange, 5, 26},
};

INSTANTIATE_TEST_SUITE_P(Scripts, TierBothWays, ::testing::ValuesIn(kTierCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The recursions above ran in the tier only if it translates such routines.
TEST_F(Tier, RecursiveNumberRoutinesAreRunnableInTheTier) {
    ASSERT_TRUE(compile(
        "function Fib(n: Integer): Integer;\nbegin\n  if n < 2 then Result := n\n"
        "  else Result := Fib(n - 1) + Fib(n - 2);\nend;\n"
        "procedure Step(var x, y: Integer; d: Integer);\nbegin\n  x := x + d;\n  y := y xor x;\nend;\n"
        "procedure Say(n: Integer);\nbegin\n  Print(IntToStr(n));\nend;\n"
        "var a, b: Integer;\nbegin\n  Step(a, b, Fib(10));\n  Say(a);\nend."))
        << messages();
    ASSERT_TRUE(script_.Execute()) << script_.ExecErrorText();
    TPSExec& e = script_.Exec();
    const TierRoutine* fib = FrameTier::routine(e, e.GetProc("FIB"));
    const TierRoutine* step = FrameTier::routine(e, e.GetProc("STEP"));
    ASSERT_NE(fib, nullptr);
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(fib->runnable && fib->enterable);
    EXPECT_TRUE(step->runnable && step->enterable);
    const TierRoutine* say = FrameTier::routine(e, e.GetProc("SAY"));
    EXPECT_TRUE(!say || (!say->runnable && !say->enterable)); // strings and a host call
}

// Loops run faster in the fast loop's loop forms: a routine that loops, and one whose
// calls go to such a routine, stay there; elements of global and var-parameter arrays are
// operands of the tier (Safe is runnable).
TEST_F(Tier, RoutinesThatLoopStayInTheFastLoop) {
    ASSERT_TRUE(compile(
        "var cols: array[0..7] of Integer; count: Integer;\n"
        "function Safe(r, c: Integer): Boolean;\nvar i: Integer;\nbegin\n  Result := True;\n"
        "  for i := 0 to r - 1 do\n    if (cols[i] = c) or (cols[i] - c = r - i) or (c - cols[i] = r - i) "
        "then\n      Result := False;\nend;\n"
        "procedure Place(r: Integer);\nvar c: Integer;\nbegin\n  if r = 8 then count := count + 1\n"
        "  else for c := 0 to 7 do if Safe(r, c) then begin cols[r] := c; Place(r + 1); end;\nend;\n"
        "begin\n  Place(0);\n  Print(IntToStr(count));\nend."))
        << messages();
    const auto o = runBothWays();
    EXPECT_EQ(o.out, "92\n");
    TPSExec& e = script_.Exec();
    const TierRoutine* safe = FrameTier::routine(e, e.GetProc("SAFE"));
    const TierRoutine* place = FrameTier::routine(e, e.GetProc("PLACE"));
    ASSERT_NE(safe, nullptr);
    ASSERT_NE(place, nullptr);
    EXPECT_TRUE(safe->runnable);
    EXPECT_FALSE(safe->light || safe->enterable);
    EXPECT_FALSE(place->enterable);
}

// A routine working on an array passed by reference is the tier's even though it loops:
// the fast loop reaches such elements through a stack item's pointer, checked at each use.
TEST_F(Tier, RoutinesOnArraysPassedByReferenceRunInTheTier) {
    ASSERT_TRUE(compile(kTierCases[10].script)) << messages();
    ASSERT_EQ(std::string(kTierCases[10].name), "SortThroughAVarArrayParameter");
    script_.Execute();
    TPSExec& e = script_.Exec();
    const TierRoutine* sort = FrameTier::routine(e, e.GetProc("QSORT"));
    ASSERT_NE(sort, nullptr);
    EXPECT_TRUE(sort->runnable && sort->parameterElements && sort->enterable);
}

// A pause asked for from the line hook while the recursion runs in the tier: the debugger
// finds the stack as the interpreter keeps it (the frames of the calls in progress), and
// the run goes on to the same result.
TEST_F(Tier, APauseFromTheLineHookSeesTheCallsInProgress) {
    ASSERT_TRUE(
        compile("function Fib(n: Integer): Integer;\nbegin\n  if n < 2 then Result := n\n"
                "  else Result := Fib(n - 1) + Fib(n - 2);\nend;\nbegin\n  Print(IntToStr(Fib(24)));\nend."))
        << messages();
    int hooks = 0, pauses = 0;
    uint32_t items = 0, proc = UINT32_MAX;
    script_.OnLine = [&](TPSScript& s) {
        if (++hooks == 20) static_cast<TPSScriptDebugger&>(s).Pause();
    };
    script_.OnIdle = [&](TPSScript& s) {
        auto& d = static_cast<TPSScriptDebugger&>(s);
        ++pauses;
        items = d.Exec().Stack().Count();
        proc = d.Exec().CurrentProcNo();
        d.Resume();
    };
    ASSERT_TRUE(script_.Execute()) << script_.ExecErrorText();
    EXPECT_EQ(out_, "46368\n");
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(proc, script_.Exec().GetProc("FIB"));
    // At least the result, parameter and return address of the outermost call and of one
    // call inside it.
    EXPECT_GE(items, 6u);
}

TEST_F(Tier, AStopFromTheLineHookEndsARecursionInTheTier) {
    ASSERT_TRUE(
        compile("function Fib(n: Integer): Integer;\nbegin\n  if n < 2 then Result := n\n"
                "  else Result := Fib(n - 1) + Fib(n - 2);\nend;\nbegin\n  Print(IntToStr(Fib(40)));\n"
                "  Print('not reached');\nend."))
        << messages();
    int hooks = 0;
    script_.OnLine = [&](TPSScript& s) {
        if (++hooks == 50) s.Stop();
    };
    script_.Execute();
    EXPECT_EQ(hooks, 50);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(script_.Exec().Status(), TPSStatus::isLoaded);
}

} // namespace
