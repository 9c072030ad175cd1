// Compiled scripts run through the fast loop and, with a hook on every instruction,
// through the byte-code interpreter alone: output, errors and their positions must be
// the same both ways (and what the script computes). Also the hook's timing, stop
// requests, and the debugger on top of the fast loop.
#include <gtest/gtest.h>

#include "tests/engine/both_ways.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/frame/script_debugger.h"
#include "engine/vm/fast_ops.h"
#include "engine/vm/procs.h"

using namespace tessaline::engine;

namespace {

// Host handlers receive the executor and the stacks but not the script object, so StopNow reaches
// the script through this pointer. SetUp points it at the current fixture's script before each
// test, which means it has a use only while that fixture exists.
TPSScript* stopTarget = nullptr;

// procedure StopNow: the host stops the script from inside a call.
bool stopHandler(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    stopTarget->Stop();
    // Stop() carries the request, while the return value only reports that the host call itself
    // worked. The run is therefore expected to end without an error and Execute to return true.
    return true;
}

// procedure Slow: a host call that takes longer than the hook's longest gap.
bool slowHandler(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    // The loop in SlowHostCallsBringTheHookForward makes very few backward jumps, so this delay is
    // what has to trigger the hook there. Shortening it below the longest gap would leave that
    // test with too few hook calls.
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return true;
}

using tessaline::engine::testing::ScriptCase;

// Instantiating the fixture with TPSScriptDebugger makes script_ a debugger. The breakpoint, step
// and line listener tests need that, and so do the callbacks that receive a TPSScript& and cast it
// down with static_cast. The tests of the decoded entries use the same fixture under the name
// DecodedForms.
class Modes : public tessaline::engine::testing::BothWaysFixture<TPSScriptDebugger> {
protected:
    void SetUp() override {
        // The base set-up goes first, so the assignments below have the last word over anything it
        // sets on script_.
        BothWaysFixture::SetUp();
        stopTarget = &script_;
        // Host functions are declared from the compile callback, so the scripts compiled by these
        // tests can call Print, StopNow and Slow without declaring them in their own text.
        script_.OnCompile = [](TPSScript& s) {
            declarePrint(s);
            s.AddFunction(stopHandler, "procedure StopNow;");
            s.AddFunction(slowHandler, "procedure Slow;");
        };
    }
};

// Joins the shared fixture to the case table, so each table entry becomes a test of its own with
// its own SetUp, and a failure in one script does not hide the others.
class ScriptsBothWays : public Modes, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptsBothWays, SameOutputErrorsAndPositions) {
    // Two cases worked through. ExceptionFramesInsideLoops: odd rounds add 1 and then 10 in the
    // finally part; even rounds raise before r is stored, so they add 10 and then 100 in the
    // except part. Three rounds of each give 33 + 330 = 363. ExitFromInsideTryFinallyInALoop:
    // rounds 1 to 3 add 1 + 2 + 3 and 300, and round 4 leaves through Exit but still runs its
    // finally part for another 100, which makes 406.
    expectCase(GetParam());
}

// Each entry holds a name, the script, its output, the expected error and the row and column of
// that error, both 0 when no error is expected. Positions count from 1 in the script text and name
// the start of the failing statement: in DivisionByZeroInALoopReportsItsStatement the division is
// on the sixth line after four spaces, hence 6, 5. Changing the line breaks or indentation of a
// failing script therefore changes its numbers. In IntegerWrapsShiftsMaskAndMinDivMinusOne, shl 33
// shifts by 1 and gives 2, and -8 shr 1 fills with zero and gives 2147483644.
const ScriptCase kScripts[] = {
    // Integers into Char and WideChar temporaries (Chr, WideChr-like conversions) keep the
    // low bits, as assignValue does, both ways.
    {"OrdinalsIntoCharacterTemporaries",
     "var s: string; w: WideString; i: Integer; b: Byte;\nbegin\n"
     "  for i := 250 to 262 do s := s + Chr(i);\n  for i := 65 to 70 do w := w + WideChar(i + 65536);\n"
     "  b := 200;\n  s := s + Chr(b) + Chr(-191);\n  Print(IntToStr(Length(s)) + ' ' + IntToStr(Ord(s[7])) + ' ' + "
     "IntToStr(Ord(s[15])) + ' ' + w);\nend.",
     nullptr, ExecError::ErNoError, 0, 0},
    {"NestedLoopsWithXorMod",
     "var i, j, sum: Integer;\nbegin\n  for i := 1 to 100 do\n    for j := 1 to 100 do\n"
     "      sum := sum + (i xor j) mod 7;\n  Print(IntToStr(sum));\nend.",
     "29486\n", ExecError::ErNoError, 0, 0},
    {"IntegerWrapsShiftsMaskAndMinDivMinusOne",
     "var a, b, m: Integer;\nbegin\n  a := 2147483647; a := a + 1; Print(IntToStr(a));\n"
     "  b := 1; b := b shl 33; Print(IntToStr(b));\n  b := -8; b := b shr 1; Print(IntToStr(b));\n"
     "  m := -2147483647 - 1; b := -1; m := m div b; Print(IntToStr(m));\n"
     "  m := -7; m := m mod 3; Print(IntToStr(m));\n  m := 5; m := m - 1; m := m * 3; Print(IntToStr(m));\nend.",
     "-2147483648\n2\n2147483644\n-2147483648\n-1\n12\n", ExecError::ErNoError, 0, 0},
    {"DivisionByZeroInALoopReportsItsStatement",
     "var i, z, r: Integer;\nbegin\n  for i := 1 to 10 do\n  begin\n    if i = 5 then z := 0 else z := 1;\n"
     "    r := r + i div z;\n  end;\nend.",
     "", ExecError::ErDivideByZero, 6, 5},
    {"IndexOutOfRangeInAFastOperand",
     "var a: array[0..9] of Integer; i, s: Integer;\nbegin\n  for i := 0 to 10 do\n    s := s + a[i];\nend.",
     "", ExecError::ErOutOfRange, 4, 5},
    {"StaticArrayElementsAndBubbleSort",
     "var a: array[0..9] of Integer; i, j, t: Integer; s: string;\nbegin\n"
     "  for i := 0 to 9 do a[i] := (i * 7) mod 10;\n"
     "  for i := 0 to 8 do for j := 0 to 8 - i do\n"
     "    if a[j] > a[j + 1] then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t; end;\n"
     "  for i := 0 to 9 do s := s + IntToStr(a[i]);\n  Print(s);\nend.",
     "0123456789\n", ExecError::ErNoError, 0, 0},
    {"RecursionWithResultAndParameters",
     "function Fib(n: Integer): Integer;\nbegin\n  if n < 2 then Result := n\n"
     "  else Result := Fib(n - 1) + Fib(n - 2);\nend;\nbegin\n  Print(IntToStr(Fib(15)));\nend.",
     "610\n", ExecError::ErNoError, 0, 0},
    {"VarParametersAreFollowedNotGuessed",
     "procedure Add(var x: Integer; d: Integer);\nbegin\n  x := x + d;\n  x := x + 1;\nend;\n"
     "var v: Integer;\nbegin\n  v := 1;\n  Add(v, 5);\n  Print(IntToStr(v));\nend.",
     "7\n", ExecError::ErNoError, 0, 0},
    {"VariantParameterFailsTheIntegerGuard",
     "function Twice(v: Variant): Variant;\nbegin\n  Result := v;\n  Result := Result + v;\nend;\n"
     "begin\n  Print(Twice(21));\n  Print(Twice('ab'));\nend.",
     "42\nabab\n", ExecError::ErNoError, 0, 0},
    {"ByteAndCardinalArithmeticStayInterpreted",
     "var b: Byte; c: Cardinal; i: Integer;\nbegin\n  b := 200; b := b + 100; c := 0; c := c - 1;\n"
     "  for i := 1 to 3 do b := b * 2;\n  Print(IntToStr(b)); Print(IntToStr(c div 2));\nend.",
     "96\n2147483647\n", ExecError::ErNoError, 0, 0},
    {"BooleansAndFlags",
     "var f, g: Boolean; i, n: Integer;\nbegin\n  for i := 1 to 20 do\n  begin\n    f := i > 10;\n"
     "    g := (i mod 3 = 0) and not f;\n    if f or g then n := n + 1;\n  end;\n  Print(IntToStr(n));\nend.",
     "13\n", ExecError::ErNoError, 0, 0},
    {"CaseArmsAndLoopsWithBreakContinue",
     "var i, r: Integer;\nbegin\n  i := 0;\n  while True do\n  begin\n    i := i + 1;\n    case i of\n"
     "      1, 2: r := r + 1;\n      3: continue;\n      4, 5, 6: r := r + 10;\n      9: break;\n"
     "    else r := r + 100;\n    end;\n  end;\n  repeat r := r - 1; until r mod 7 = 0;\n  Print(IntToStr(r));\nend.",
     "231\n", ExecError::ErNoError, 0, 0},
    {"ExceptionFramesInsideLoops",
     "var i, z, r: Integer;\nbegin\n  for i := 1 to 6 do\n  begin\n    try\n      try\n"
     "        if i mod 2 = 0 then r := r + 1 div z else r := r + 1;\n      finally\n        r := r + 10;\n"
     "      end;\n    except\n      r := r + 100;\n      if i = 6 then break;\n    end;\n  end;\n"
     "  Print(IntToStr(r));\nend.",
     "363\n", ExecError::ErNoError, 0, 0},
    {"ExitFromInsideTryFinallyInALoop",
     "var r: Integer;\nprocedure P;\nvar i: Integer;\nbegin\n  for i := 1 to 10 do\n    try\n"
     "      if i = 4 then Exit;\n      r := r + i;\n    finally\n      r := r + 100;\n    end;\nend;\n"
     "begin\n  P;\n  Print(IntToStr(r));\nend.",
     "406\n", ExecError::ErNoError, 0, 0},
    {"UnhandledErrorInACalledRoutine",
     "function F(a: Integer): Integer;\nvar z: Integer;\nbegin\n  Result := a mod z;\nend;\n"
     "begin\n  Print('before');\n  F(3);\n  Print('after');\nend.",
     "before\n", ExecError::ErDivideByZero, 4, 3},
    {"ForLoopStepsLimitsAndCounters",
     "var i, j, n, s: Integer; a: array[0..9] of Integer;\n"
     "procedure Local;\nvar k, t: Integer;\nbegin\n  for k := 10 downto 1 do t := t + k * k;\n  Print(IntToStr(t));\nend;\n"
     "begin\n  for i := 0 to 9 do a[i] := 9 - i;\n"
     "  for i := 0 to 9 do for j := 0 to 8 - i do s := s + a[j] * (j + 1);\n  Print(IntToStr(s));\n"
     "  n := 10; s := 0;\n  for i := 1 to n do begin n := n - 1; s := s + i; end;\n"
     "  Print(IntToStr(s) + ' ' + IntToStr(n));\n"
     "  s := 0;\n  for i := 1 to 20 do begin if i mod 3 = 0 then continue; i := i + 1; s := s + i; end;\n"
     "  Print(IntToStr(s) + ' ' + IntToStr(i));\n"
     "  s := 0;\n  for i := 2147483645 to 2147483647 do s := s + 1;\n  Print(IntToStr(s) + ' ' + IntToStr(i));\n"
     "  s := 0;\n  for i := -2147483646 downto -2147483647 - 1 do s := s + 1;\n  Print(IntToStr(s) + ' ' + IntToStr(i));\n"
     "  s := 0;\n  for i := 0 to a[i] do s := s + 1;\n  Print(IntToStr(s) + ' ' + IntToStr(i));\n"
     "  Local;\nend.",
     "825\n15 5\n77 20\n3 2147483647\n3 -2147483648\n5 5\n385\n", ExecError::ErNoError, 0, 0},
    {"StringsAndChars",
     "var s: string; i: Integer;\nbegin\n  for i := 1 to 30 do s := s + Chr(65 + i mod 26);\n"
     "  Print(Copy(s, 1, 10)); Print(IntToStr(Length(s)));\nend.",
     "BCDEFGHIJK\n30\n", ExecError::ErNoError, 0, 0},
    // s := s + x appends in place; every form must compute what the copy-extend-store
    // form computes, including a second part that reads s, and a routine that changes s.
    {"AppendsInPlaceOfEveryKind",
     "type R = record N: Integer; T: string; end;\n"
     "var g, h: string; c: Char; w: WideString; r: R;\n"
     "procedure Add(var v: string; x: string);\nbegin\n  v := v + x;\n  v := v + '.';\nend;\n"
     "procedure Local;\nvar s, t: string; k: Char; i: Integer;\nbegin\n  k := 'q';\n"
     "  for i := 1 to 3 do begin s := s + k; s := s + 'xy'; s := s + Chr(48 + i); t := t + s; end;\n"
     "  Print(s + '|' + t);\nend;\n"
     "function Grow: string;\nbegin\n  g := g + '!';\n  Result := 'f';\nend;\n"
     "begin\n  c := 'c'; h := 'h';\n  g := g + c; g := g + h; g := g + 'lit'; g := g + #10 + #13;\n"
     "  Print(IntToStr(Length(g)));\n"
     "  g := 'ab'; g := g + g; g := g + '-' + g; Print(g);\n"
     "  g := 'x'; g := g + Grow; Print(g);\n"
     "  g := 'x'; g := g + Grow + g; Print(g);\n"
     "  Add(h, 'yz'); Print(h);\n  r.T := 'r'; r.T := r.T + IntToStr(7) + 'e'; Print(r.T);\n"
     "  w := 'w'; w := w + 'i' + c; Print(w);\n  Local;\nend.",
     "7\nabab-abab\nxf\nxfx!\nhyz.\nr7e\nwic\nqxy1qxy2qxy3|qxy1qxy1qxy2qxy1qxy2qxy3\n", ExecError::ErNoError,
     0, 0},
    // Doubling a text reaches the per-value limit: a clean error at the append.
    {"DoublingAGlobalTextStopsAtTheValueLimit",
     "var s: string; i: Integer;\nbegin\n  s := 'x';\n  for i := 1 to 40 do\n    s := s + s;\nend.", "",
     ExecError::erOutOfMemory, 5, 5},
    {"DoublingALocalTextThroughATemporaryStops",
     "procedure P;\nvar s, t: string; i: Integer;\nbegin\n  s := 'x';\n  for i := 1 to 40 do begin t := s + s; "
     "s := t; end;\nend;\nbegin\n  P;\nend.",
     "", ExecError::erOutOfMemory, 5, 29},
    {"AppendingToAFullTextStops",
     "var s: string; i: Integer;\nbegin\n  s := StringOfChar('x', 64 * 1024 * 1024 - 2);\n"
     "  for i := 1 to 5 do\n    s := s + 'y';\nend.",
     "", ExecError::erOutOfMemory, 5, 5},
    {"DoublingAWideTextStops",
     "var w: WideString; i: Integer;\nbegin\n  w := 'x';\n  for i := 1 to 40 do\n    w := w + w;\nend.", "",
     ExecError::erOutOfMemory, 5, 5},
    {"DoublingAVariantTextStops",
     "var v: Variant; i: Integer;\nbegin\n  v := 'x';\n  for i := 1 to 40 do\n    v := v + v;\nend.", "",
     ExecError::erOutOfMemory, 5, 5},
    // Elements of dynamic arrays (global, local and var parameters), byte arrays and
    // record fields: the fast forms and their guards (index out of range, negative, an
    // empty array, shared blocks) must match the interpreter.
    {"DynamicArraySortSumAndShare",
     "var a, b: array of Integer; i, j, t, n, s: Integer;\nbegin\n  n := 50; SetArrayLength(a, n);\n"
     "  for i := 0 to n - 1 do a[i] := (i * 37) mod n;\n"
     "  for i := 0 to n - 2 do for j := 0 to n - 2 - i do\n"
     "    if a[j] > a[j + 1] then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t; end;\n"
     "  b := a; b[0] := 100; s := a[0] + a[1] * 10 + a[n - 1] * 1000;\n"
     "  for i := 0 to n - 1 do s := s + a[i] * (i mod 3);\n  Print(IntToStr(s));\nend.",
     "50319\n", ExecError::ErNoError, 0, 0},
    {"DynamicArrayIndexPastTheEnd",
     "var a: array of Integer; i, s: Integer;\nbegin\n  SetArrayLength(a, 5);\n  for i := 0 to 5 do\n"
     "    s := s + a[i];\nend.",
     "", ExecError::ErOutOfRange, 5, 5},
    {"DynamicArrayNegativeIndex",
     "var a: array of Integer; i: Integer;\nbegin\n  SetArrayLength(a, 5);\n  i := -1;\n  a[i] := 3;\nend.",
     "", ExecError::ErOutOfRange, 5, 3},
    {"EmptyDynamicArray", "var a: array of Integer; i, s: Integer;\nbegin\n  i := 0;\n  s := a[i] + 1;\nend.",
     "", ExecError::ErOutOfRange, 4, 3},
    {"ComputedIndexPastTheEndInAnExpression",
     "var a: array of Integer; i, s: Integer;\nbegin\n  SetArrayLength(a, 4);\n  for i := 0 to 3 do\n"
     "    s := s + a[i + 1] * 2;\nend.",
     "", ExecError::ErOutOfRange, 5, 5},
    {"LocalAndVarParameterArrays",
     "procedure Fill(var x: array of Integer; n: Integer);\nvar i: Integer;\nbegin\n  SetArrayLength(x, n);\n"
     "  for i := 0 to n - 1 do x[i] := i * i;\n  x[0] := x[n - 1] + x[1];\nend;\n"
     "function Sum: Integer;\nvar l: array of Integer; i: Integer;\nbegin\n  Fill(l, 10);\n"
     "  for i := 0 to 9 do Result := Result + l[i] - l[i div 2];\n  Result := Result * 10 + l[0];\nend;\n"
     "begin\n  Print(IntToStr(Sum));\nend.",
     "1512\n", ExecError::ErNoError, 0, 0},
    {"ByteArraysXorAndChecksum",
     "var b: array of Byte; i, sum: Integer; k: Byte;\nbegin\n  SetArrayLength(b, 1000);\n"
     "  for i := 0 to 999 do b[i] := i mod 251;\n  k := 90;\n"
     "  for i := 0 to 999 do b[i] := b[i] xor k;\n"
     "  for i := 0 to 999 do sum := (sum + b[i]) mod 65521;\n  Print(IntToStr(sum) + ' ' + IntToStr(b[999]));\nend.",
     "61089 172\n", ExecError::ErNoError, 0, 0},
    {"RecordFieldsGlobalLocalAndVar",
     "type P = record X, Y: Integer; F: Byte; end;\nvar g: P; i: Integer;\n"
     "procedure Move(var p: P; d: Integer);\nbegin\n  p.X := p.X + d;\n  p.Y := p.Y - p.X;\n  p.F := p.F + 1;\nend;\n"
     "function Local: Integer;\nvar l: P; k: Integer;\nbegin\n  for k := 1 to 10 do begin l.X := l.X + k; l.Y := l.X * 2; end;\n"
     "  Result := l.X + l.Y;\nend;\n"
     "begin\n  for i := 1 to 100 do begin g.X := g.X + i; g.Y := g.Y + g.X mod 7; end;\n"
     "  for i := 1 to 5 do Move(g, i);\n  Print(IntToStr(g.X) + ' ' + IntToStr(g.Y) + ' ' + IntToStr(g.F) + ' ' + "
     "IntToStr(Local));\nend.",
     "5065 -25085 5 165\n", ExecError::ErNoError, 0, 0},
    {"ConstantIndexesOfDynamicArrays",
     "var a: array of Integer; s: Integer;\nbegin\n  SetArrayLength(a, 3);\n  a[0] := 5; a[2] := a[0] * 3;\n"
     "  s := a[2] + a[1];\n  Print(IntToStr(s));\n  SetArrayLength(a, 2);\n  s := a[2];\nend.",
     "15\n", ExecError::ErOutOfRange, 8, 3},
    // Int64, Double, Extended and mixed sizes through the numeric forms: wrapping, shifts,
    // real division, conversions, a var parameter, and the errors of the VM's arithmetic.
    {"Int64AndRealArithmetic",
     "var x, m: Int64; d: Double; e: Extended; i: Integer; b: Byte;\n"
     "procedure Twice(var v: Int64);\nbegin\n  v := v * 2;\nend;\n"
     "begin\n  x := 1; d := 0; m := 0; b := 250;\n  for i := 1 to 1000 do\n  begin\n"
     "    x := x * 6364136223846793005 + 1442695040888963407;\n    m := m + (x shr 40);\n"
     "    d := d + (x and 65535) / 65536.0;\n    b := b + i;\n  end;\n"
     "  e := d * 3; Twice(m); x := x div 7; i := Trunc(e);\n"
     "  Print(Int64ToStr(x) + ' ' + Int64ToStr(m) + ' ' + IntToStr(Trunc(d)) + ' ' + IntToStr(i) + ' ' + "
     "IntToStr(b));\nend.",
     "-112268398951280103 17043835938 510 1531 14\n", ExecError::ErNoError, 0, 0},
    {"Int64DivisionByZero",
     "var x, z: Int64; i: Integer;\nbegin\n  x := 100;\n  for i := 1 to 3 do\n    x := x div z;\nend.", "",
     ExecError::ErDivideByZero, 5, 5},
    {"RealDivisionByZero",
     "var d, z: Double; i: Integer;\nbegin\n  d := 1;\n  for i := 1 to 3 do\n    d := d / z;\nend.", "",
     ExecError::ErDivideByZero, 5, 5},
    // Sequences of Int64 and real temporaries (FastOps::numberSeq): tests and branches,
    // stores into globals, stack items and var parameters, and the errors the VM's number
    // rules raise inside them.
    {"Int64AndRealTestsAndBranches",
     "var x: Int64; d: Double; e: Extended; s: Single; n, i: Integer;\nbegin\n  x := 1; d := 1; n := 0;\n"
     "  while x < 1000000000000 do begin x := x * 3; n := n + 1; end;\n  while d > 0.001 do d := d / 2;\n"
     "  e := 1; s := 1;\n  for i := 1 to 20 do begin e := e * 1.5; s := s + 0.25; end;\n"
     "  if (x >= n) and (d <= 0.001) and (e <> s) then Print('ok');\n"
     "  Print(Int64ToStr(x) + ' ' + IntToStr(n) + ' ' + IntToStr(Trunc(d * 1000000)) + ' ' + IntToStr(Trunc(e)) + "
     "' ' + IntToStr(Trunc(s * 4)));\nend.",
     "ok\n2541865828329 26 976 3325 24\n", ExecError::ErNoError, 0, 0},
    {"LocalNumbersAndVarParameters",
     "procedure Acc(var t: Double; v: Int64);\nbegin\n  t := t + v / 4.0;\nend;\n"
     "function Sum(n: Integer): Int64;\nvar k: Integer; a: Int64; h: Double;\nbegin\n  a := 0; h := 0;\n"
     "  for k := 1 to n do begin a := a + k * k; Acc(h, a); end;\n  Result := a + Trunc(h);\nend;\n"
     "begin\n  Print(Int64ToStr(Sum(100)));\nend.",
     "2506062\n", ExecError::ErNoError, 0, 0},
    {"Int64MinDivMinusOneShiftsAndMod",
     "var x, y: Int64;\nbegin\n  x := -9223372036854775807 - 1; y := -1;\n  x := x div y; Print(Int64ToStr(x));\n"
     "  y := 1; y := y shl 63; Print(Int64ToStr(y shr 60));\n  x := -17; x := (x + 0) mod 5; Print(Int64ToStr(x));\n"
     "end.",
     "-9223372036854775808\n8\n-2\n", ExecError::ErNoError, 0, 0},
    {"Int64ModByZeroInsideAnExpression",
     "var x, y, z: Int64;\nbegin\n  x := 7;\n  y := 1; y := (x + y) mod z;\nend.", "",
     ExecError::ErDivideByZero, 4, 11},
    {"DoubleOverflowInALoopReportsItsStatement",
     "var d: Double; i: Integer;\nbegin\n  d := 1e300;\n  for i := 1 to 5 do\n    d := d * 1e10 + 1;\nend.",
     "", ExecError::ErMathError, 5, 5},
    {"SingleOverflow", "var f: Single; d: Double;\nbegin\n  f := 1e30; d := f * 2;\n  f := f * f + d;\nend.",
     "", ExecError::ErMathError, 4, 3},
    {"RealDivisionByZeroInATest", "var d, z: Double;\nbegin\n  d := 1;\n  if d / z > 1 then d := 2;\nend.",
     "", ExecError::ErDivideByZero, 4, 3},
    {"BytesFromIntegersAndIntoSums",
     "var b: array of Byte; i, s, seed: Integer;\nbegin\n  SetArrayLength(b, 256);\n  seed := 7;\n"
     "  for i := 0 to 255 do begin seed := (seed * 1103515245 + 12345) and $7FFFFFFF; b[i] := seed shr 16; end;\n"
     "  for i := 0 to 255 do s := (s + b[i]) mod 65521;\n  Print(IntToStr(s) + ' ' + IntToStr(b[255]));\nend.",
     "32578 204\n", ExecError::ErNoError, 0, 0},
    {"GiantArraysStop",
     "var a: array of Integer; b: array of Byte;\nbegin\n  SetArrayLength(b, 60000000);\n"
     "  SetArrayLength(a, 20000000);\nend.",
     "", ExecError::erOutOfMemory, 4, 3},
};

// The entry's name becomes the last part of the test name, so a single script can be picked with a
// filter. GoogleTest requires these names to be unique and made of letters and digits, a rule new
// entries have to follow.
INSTANTIATE_TEST_SUITE_P(Scripts, ScriptsBothWays, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

// The forms above ran both ways only if the decoder gives them fast entries: counts of
// the entries of every script routine with the given handler.
using DecodedForms = Modes;

TEST_F(DecodedForms, AppendsToStringsGetTheirFastEntry) {
    // Globals and stack items, Char and string sources, variables and constants.
    ASSERT_TRUE(compile("var g: string; c: Char;\nprocedure P;\nvar s: string; k: Char;\nbegin\n"
                        "  s := s + k; s := s + 'ab'; s := s + g; g := g + s;\nend;\n"
                        "begin\n  g := g + c; g := g + 'x'; g := g + #9; P;\nend."))
        << messages();
    // P holds four appends and the main block three. The count is exact because a form that fell
    // back to a slower path would still give the right text, so the output comparisons alone would
    // not notice it.
    EXPECT_EQ(entries(FastOps::appendText), 7u);
}

// The compiler emits a FOR loop as entry test, body, exit test, step and jump back (see
// parseFor); the decoder fuses the exit test, step and jump into one entry. Each loop here
// must get it: counting up and down, global and local counters, limits that are constants,
// variables and expressions, loops nested and inside routines.
TEST_F(DecodedForms, ForLoopsGetTheirFusedStep) {
    ASSERT_TRUE(compile("var i, j, n, s: Integer;\n"
                        "procedure P(m: Integer);\nvar k, t: Integer;\nbegin\n"
                        "  for k := 0 to m - 1 do t := t + k;\n"
                        "  for k := m downto 1 do t := t - k;\n"
                        "  for k := 1 to 10 do for i := k to m do t := t + i;\nend;\n"
                        "begin\n  n := 5;\n"
                        "  for i := 1 to 10 do s := s + i;\n"
                        "  for i := n downto 0 do s := s - i;\n"
                        "  for j := 0 to n * 2 do s := s + j;\n  P(n);\n  Print(IntToStr(s));\nend."))
        << messages();
    const auto up = static_cast<uint8_t>(CompareOp::GreaterEqual); // an upward loop exits at >=
    // A downward loop mirrors this: it leaves once the counter is at or below the limit. Testing
    // before the step keeps the counter from moving past the limit, so a loop that ends at
    // 2147483647 does not overflow.
    const auto down = static_cast<uint8_t>(CompareOp::LessEqual);
    // Which fused handler a loop gets depends on its direction and on the kind of limit and
    // counter. The test accepts any of them and adds up all eight, since it asks only that no loop
    // is left with separate exit test, step and jump entries.
    const size_t fused = entries(FastOps::forStepCompare(up, true)) +
                         entries(FastOps::forStepCompare(down, false)) + entries(FastOps::forStepExpr(true)) +
                         entries(FastOps::forStepExpr(false)) + entries(FastOps::forStepLimit(true)) +
                         entries(FastOps::forStepLimit(false)) + entries(FastOps::forStepVariables(true)) +
                         entries(FastOps::forStepVariables(false));
    // Four loops are in P, where the nested pair counts twice, and three are in the main block.
    EXPECT_EQ(fused, 7u);
    // And the loops still compute what the interpreter computes.
    EXPECT_EQ(runBothWays().out, "95\n");
}

TEST_F(DecodedForms, ElementsOfDynamicArraysAndRecordFieldsAreNotInterpreted) {
    // Global, local and var-parameter arrays of Integer, a byte array, record fields: no
    // assignment, operation or comparison needs the interpreter.
    ASSERT_TRUE(
        compile("type R = record X, Y: Integer; end;\n"
                "var a: array of Integer; b: array of Byte; r: R; i, j, t: Integer;\n"
                "procedure Swap(var x: array of Integer; k: Integer);\nvar l: array of Integer; q: R;\n"
                "begin\n  t := x[k]; x[k] := x[k + 1]; x[k + 1] := t;\n  l := x; q.X := l[0] + q.Y;\nend;\n"
                "begin\n  for i := 0 to 8 do for j := 0 to 8 - i do if a[j] > a[j + 1] then Swap(a, j);\n"
                "  for i := 0 to 9 do b[i] := b[i] xor 7;\n  r.X := r.Y + a[0];\nend."))
        << messages();
    // The opcode list narrows the count to assignments, operations and comparisons, so other
    // instructions may still go to the interpreter without failing the test. Only the decoded
    // entries are checked and the script is not executed here: a and b never get a length, so
    // indexing them would raise an out of range error.
    EXPECT_EQ(entries(FastOps::interpreted, {Opcode::Assign, Opcode::CalcAssign, Opcode::Compare}), 0u);
}

TEST_F(DecodedForms, Int64RealAndMixedNumbersAreNotInterpreted) {
    ASSERT_TRUE(compile("var x: Int64; d: Double; b: array of Byte; i, s: Integer;\nbegin\n"
                        "  x := x * 3 + 1; x := x shr 4; d := d + x / 2.0; d := d * 1.5;\n"
                        "  b[i] := s shr 16; s := s + b[i];\nend."))
        << messages();
    // As in the test before, only the listed opcodes count. The statements mix sizes on purpose:
    // an Int64 divided into a real, an Integer stored into a Byte element and a Byte added to an
    // Integer.
    EXPECT_EQ(entries(FastOps::interpreted, {Opcode::Assign, Opcode::CalcAssign}), 0u);
    // No interpreted entries would also be the result if the statements had decoded to some other
    // handlers. These two checks show that the numeric handlers really are in use, without fixing
    // how many entries each statement takes.
    EXPECT_GT(entries(FastOps::calcNumber), 0u);
    EXPECT_GT(entries(FastOps::assignNumber), 0u);
}

TEST_F(DecodedForms, NumberExpressionsAndTestsAreFused) {
    // Int64 and real expressions with temporaries, stored and tested, in the main code and
    // on stack items.
    ASSERT_TRUE(
        compile("var x: Int64; d: Double;\nfunction F(a: Int64; var r: Double): Boolean;\n"
                "var e: Extended;\nbegin\n  e := a * 2 + r;\n  r := e / 3 - a;\n  Result := e > r;\nend;\n"
                "begin\n  x := x * 3 + 1; d := d + (x and 255) / 2.0;\n"
                "  while d < x do d := d * 2 + 1;\n  if F(x, d) then x := 0;\nend."))
        << messages();
    // The three assignments in F and the three computed ones in the main block already make six
    // number expressions. The tests come on top of these, so the bound is a minimum and not an
    // exact count.
    EXPECT_GE(typedTrees(), 6u);
    // Every one of these has a typed tree (the operands on the stack are checked at run time).
    EXPECT_EQ(entries(FastOps::numberSeq), 0u);
}

// ---- The hook, stop requests and the debugger.

TEST_F(Modes, TheLineHookRunsAboutOncePerIntervalOfBackwardJumps) {
    // The empty body leaves little but the loop's own step and jump, so the number of hook calls
    // depends on the backward jumps and hardly on anything else.
    ASSERT_TRUE(compile("var i: Integer;\nbegin\n  for i := 1 to 100000 do ;\nend.")) << messages();
    int calls = 0;
    script_.OnLine = [&](TPSScript&) { ++calls; };
    ASSERT_TRUE(script_.Execute());
    // 100 000 backward jumps: once per interval, and once before the first instruction.
    const int expected = 100000 / static_cast<int>(TPSScript::kLineHookInterval);
    // The bounds are loose on purpose. The division rounds down, the last pass leaves without
    // jumping back, the opening call comes on top, and a slow machine can bring a call forward.
    // With an interval of 1000, for instance, anything from 98 to 103 calls would pass.
    EXPECT_GE(calls, expected - 2);
    EXPECT_LE(calls, expected + 3);
}

TEST_F(Modes, AStopFromTheLineHookLeavesEveryVariableAsItWas) {
    ASSERT_TRUE(compile("var i: Integer;\nbegin\n  while True do i := i + 1;\nend.")) << messages();
    // A negative start value separates a hook that never reached its fifth call from one that read
    // the variable; the check that atStop is above 0 fails in the first case.
    int32_t atStop = -1;
    int calls = 0;
    script_.OnLine = [&](TPSScript& s) {
        // The first hook call comes before the first instruction, when i is still 0. Waiting for
        // the fifth makes sure that the loop is running and that its counter has moved by the time
        // of the stop.
        if (++calls == 5) {
            atStop = s.Exec().Globals().GetInt(0);
            s.Stop();
        }
    };
    // A requested stop is not an error, so Execute returns true; Running() is what shows that the
    // script has ended. The loop has no exit of its own, so Execute returns only if the stop takes
    // effect.
    EXPECT_TRUE(script_.Execute());
    EXPECT_FALSE(script_.Running());
    EXPECT_GT(atStop, 0);
    EXPECT_EQ(script_.Exec().Globals().GetInt(0), atStop); // no instruction ran after the stop
}

TEST_F(Modes, AStopFromAHostCallEndsTheRunBeforeTheNextStatement) {
    ASSERT_TRUE(compile("var i: Integer;\nbegin\n  i := 1;\n  StopNow;\n  i := 2;\n  Print('after');\nend."))
        << messages();
    EXPECT_TRUE(script_.Execute());
    EXPECT_EQ(out_, "");
    // The value 1 proves both sides of the stop: the statement before StopNow had run and the
    // assignment after it had not. Here the request comes from inside a call and not from the line
    // hook, so no backward jump is involved.
    EXPECT_EQ(script_.Exec().Globals().GetInt(0), 1);
}

TEST_F(Modes, ALoopOfHostCallsAndInterpretedCodeStillReachesTheHook) {
    // Strings take the interpreter; each round also calls the host.
    ASSERT_TRUE(compile("var s: string;\nbegin\n  while True do begin s := 'x'; Print(s); end;\nend."))
        << messages();
    int calls = 0;
    script_.OnLine = [&](TPSScript& s) {
        // The first of the three calls is the one before the first instruction, so the other two
        // have to come from inside the loop. Without them the script would never end.
        if (++calls == 3) s.Stop();
    };
    EXPECT_TRUE(script_.Execute());
    // Equality also shows that the hook is not called again once the stop has been requested.
    EXPECT_EQ(calls, 3);
    // Some output means that the loop body ran between the hook calls, so the later ones were not
    // all made before the script got going.
    EXPECT_GT(out_.size(), 0u);
}

TEST_F(Modes, SlowHostCallsBringTheHookForward) {
    // A stop request must not wait for a thousand slow calls (card I/O, waits).
    ASSERT_TRUE(compile("var i: Integer;\nbegin\n  for i := 1 to 4 do Slow;\nend.")) << messages();
    int calls = 0;
    script_.OnLine = [&](TPSScript&) { ++calls; };
    ASSERT_TRUE(script_.Execute());
    // The loop jumps back only three times, so counting jumps alone would hardly get beyond the
    // opening call. That call and one after each of the four slow calls make five; the bound of
    // four leaves room for one to be missed.
    EXPECT_GE(calls, 4); // before the first instruction and after each slow call
}

TEST_F(Modes, TheCurrentPositionIsLookedUpWhenTheHookAsks) {
    ASSERT_TRUE(compile("var i: Integer;\nbegin\n  i := 0;\n  while True do\n    i := i + 1;\nend."))
        << messages();
    uint32_t row = 0;
    script_.OnLine = [&](TPSScript& s) {
        // The opening hook call sees i = 0 and is passed over. Once i is above 10 the script is
        // certainly inside the loop, so the row read next belongs to the while statement or its
        // body.
        if (s.Exec().Globals().GetInt(0) > 10) {
            row = s.Exec().CurrentRow();
            s.Stop();
        }
    };
    EXPECT_TRUE(script_.Execute());
    // Row 4 holds the while test and row 5 the assignment. Which of them is current depends on
    // where in the loop the hook fires, so both are accepted.
    EXPECT_TRUE(row == 4 || row == 5) << row; // inside the loop
}

TEST_F(Modes, ABreakpointInATightLoopPausesThereAndSteppingFollowsLines) {
    ASSERT_TRUE(compile("var i, n: Integer;\nbegin\n  for i := 1 to 100000 do\n  begin\n    n := n + 1;\n"
                        "    if i = 50000 then\n      n := n + 1000;\n  end;\n  Print(IntToStr(n));\nend."))
        << messages();
    // Row 7 is reached only in the round where i is 50000, so the breakpoint pauses the run once
    // in 100000 rounds, and the rounds before it must pass without a pause.
    script_.SetBreakPoint(script_.MainFileName, 7);
    std::vector<uint32_t> paused;
    // OnIdle is called while the script is paused and has to choose how to go on, because Execute
    // does not return until the script has been released. The first pause steps over the line and
    // the second resumes to the end.
    script_.OnIdle = [&](TPSScript& s) {
        auto& d = static_cast<TPSScriptDebugger&>(s);
        paused.push_back(d.Exec().CurrentRow());
        if (paused.size() == 1) {
            EXPECT_EQ(d.Exec().Globals().GetInt(1), 50000); // n before the breakpoint's line ran
            // Removing the breakpoint before stepping leaves the step as the only possible cause
            // of the second pause.
            d.ClearBreakPoint(d.MainFileName, 7);
            d.StepOver();
        } else {
            d.Resume();
        }
    };
    ASSERT_TRUE(script_.Execute()) << script_.ExecErrorText();
    // The loop adds 1 in each of its 100000 rounds and row 7 adds 1000 once, so 101000 shows that
    // pausing and stepping neither skipped nor repeated a statement.
    EXPECT_EQ(out_, "101000\n");
    // This has to be an ASSERT, because the checks below index the vector and would read past its
    // end if there had been fewer pauses.
    ASSERT_EQ(paused.size(), 2u);
    EXPECT_EQ(paused[0], 7u);
    EXPECT_NE(paused[1], 7u);
}

TEST_F(Modes, ALineListenerSeesEveryLineOnlyWhileInstalled) {
    ASSERT_TRUE(compile(
        "var i, n: Integer;\nbegin\n  for i := 1 to 3 do\n    n := n + i;\n  Print(IntToStr(n));\nend."))
        << messages();
    std::vector<uint32_t> rows;
    script_.OnLineInfo = [&](TPSScriptDebugger&, const std::string&, uint32_t, uint32_t row, uint32_t) {
        rows.push_back(row);
    };
    ASSERT_TRUE(script_.Execute());
    // The body on row 4 runs for i = 1, 2 and 3, so the listener must report it each time and not
    // only when the row changes. Row 5 follows once after the loop.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 4u), 3);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 5u), 1);
    // The second run executes the same compiled script with the listener removed. rows is cleared
    // first, so any entry found afterwards could only come from a listener that is still being
    // called.
    script_.OnLineInfo = nullptr;
    rows.clear();
    ASSERT_TRUE(script_.Execute());
    EXPECT_TRUE(rows.empty());
}

TEST_F(Modes, PauseFromTheLineHookWaitsInTheDebuggerUntilResumed) {
    ASSERT_TRUE(compile("var i: Integer;\nbegin\n  for i := 1 to 200000 do ;\n  Print(IntToStr(i));\nend."))
        << messages();
    int pauses = 0, idles = 0;
    script_.OnLine = [&](TPSScript& s) {
        // The hook keeps firing over the 200000 rounds, so without this condition every call would
        // pause again and the idle count would grow with them.
        if (pauses == 0) {
            ++pauses;
            static_cast<TPSScriptDebugger&>(s).Pause();
        }
    };
    script_.OnIdle = [&](TPSScript& s) {
        ++idles;
        // Nothing else releases the script in this test, so without Resume the run would stay
        // paused and Execute would not return.
        static_cast<TPSScriptDebugger&>(s).Resume();
    };
    ASSERT_TRUE(script_.Execute());
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(idles, 1);
    // The loop leaves before stepping past its limit, so i still holds 200000 when it is printed.
    // The full value shows that the run went on to its end after the pause.
    EXPECT_EQ(out_, "200000\n");
}

} // namespace
