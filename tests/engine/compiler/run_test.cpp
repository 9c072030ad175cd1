// Compiled scripts run on the VM: the results the statements must produce, for scripts
// that need no host routines.
#include <gtest/gtest.h>

#include "compile_helpers.h"
#include "engine/vm/convert.h"
#include "engine/vm/exec.h"

namespace tessaline::engine::testing {
namespace {

// One row of the table below. The result is compared as a 64-bit integer, so Integer and Int64
// results share one field.
struct RunCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    const char* script; // the result is the first global variable
    int64_t expected;
};

class RunScripts : public ::testing::TestWithParam<RunCase> {};

// Compiles, loads and runs one script, in that order. Each step is an ASSERT because the next one
// depends on it: without a loaded container there is nothing to run, and without a finished run
// the global holds no result. The script must declare its result variable before its other
// globals, since it is read by index 0.
TEST_P(RunScripts, FirstGlobalHoldsTheResult) {
    CompileResult r = compileScript(GetParam().script);
    ASSERT_TRUE(r.ok) << r.firstMessage();
    TPSExec vm;
    // A failed load or run is reported with the VM's own code and text, which tells a script
    // exception apart from a wrong result.
    ASSERT_TRUE(vm.LoadContainer(r.output))
        << ExecErrorText(static_cast<int>(vm.ExceptionCode()), vm.ExceptionString());
    ASSERT_TRUE(vm.RunMain()) << ExecErrorText(static_cast<int>(vm.ExceptionCode()), vm.ExceptionString())
                              << "\n"
                              << r.disassembly;
    // readOrdinal widens the variable to the common integer type. The disassembly is added on
    // failure because a wrong value usually has to be traced through the code.
    EXPECT_EQ(readOrdinal(vm.GetGlobalVar(0)), GetParam().expected) << r.disassembly;
}

// Globals start at zero, and many rows rely on it. The expected values tell right from nearly
// right: 3 * 256 is 768, whose low byte is 0. A Byte loop to 255 must stop after 256 rounds
// although its counter cannot exceed the limit. BreakInsideCaseInsideWhile gives 1 + 10 + 10, with
// break leaving the loop and not just the CASE. BreakOutOfTryFinally gives 11 + 11 + 10, since the
// FINALLY part also runs in the round that breaks. NoStaleFrameAfterBreak would give 101 if the
// inner handler were still active.
const RunCase kRuns[] = {
    {"Arithmetic", "var r, a: Integer; begin a := 7; r := a * 3 - a div 2 + a mod 4; end.", 21 - 3 + 3},
    {"IntegerDivisionOfTwoIntegers", "var r, a: Integer; begin a := 7; r := a / 2; end.", 3},
    {"ByteTimes256IsZero", "var r: Integer; b: Byte; begin b := 3; b := b * 256; r := b; end.", 0},
    {"ForZeroRounds", "var r, i: Integer; begin for i := 1 to 0 do r := r + 1; end.", 0},
    {"ForByteToTopEnds", "var r: Integer; b: Byte; begin for b := 0 to 255 do r := r + 1; end.", 256},
    {"ForWordDownToZeroEnds", "var r: Integer; w: Word; begin for w := 10 downto 0 do r := r + 1; end.", 11},
    {"ForFinalReadEveryRound",
     "var r, i, n: Integer; begin n := 10; for i := 1 to n do begin r := r + 1; n := 5; end; end.", 5},
    {"WhileBreakContinue",
     "var r, i: Integer; begin while i < 10 do begin i := i + 1; if i = 3 then continue; if i = 7 then break; "
     "r := r + i; end; end.",
     1 + 2 + 4 + 5 + 6},
    {"BreakInsideCaseInsideWhile",
     "var r, i: Integer; begin while True do begin i := i + 1; case i of 1: r := r + 1; 4: break; else r := r + 10; "
     "end; end; end.",
     21},
    {"BreakOutOfNestedCases",
     "var r, i, j: Integer; begin for i := 1 to 5 do begin case i of 3: case j of 0: break; end; end; r := r + i; end; "
     "end.",
     3},
    {"ContinueOutOfWith",
     "type T = record F: Integer; end; var r, i: Integer; t: T;\n"
     "begin t.F := 2; for i := 1 to 4 do with t do begin if i = F then continue; r := r + i; end; end.",
     8},
    {"RepeatUntil", "var r: Integer; begin repeat r := r + 3; until r > 10; end.", 12},
    {"Functions",
     "function Fac(n: Integer): Integer; begin if n <= 1 then Result := 1 else Result := n * Fac(n - 1); end;\n"
     "var r: Integer; begin r := Fac(6); end.",
     720},
    {"VarParameters",
     "procedure Inc2(var x: Integer; by: Integer); begin x := x + by * 2; end;\n"
     "var r: Integer; begin r := 1; Inc2(r, 5); end.",
     11},
    {"RecordsAndNestedFields",
     "type P = record X, Y: Integer; end; L = record A, B: P; end; var r: Integer; l: L;\n"
     "begin l.A.X := 3; l.B := l.A; l.B.Y := 4; r := l.B.X * 10 + l.B.Y; end.",
     34},
    {"WithCopiesTheRecord",
     "type R = record F: Integer; end; var r: Integer; x: R; begin x.F := 5; with x do F := 1; r := x.F; end.",
     5},
    {"StaticArrays",
     "var r, i: Integer; a: array[3..7] of Integer; begin for i := 3 to 7 do a[i] := i; r := a[3] + a[7] * 10; end.",
     73},
    {"ShortCircuit",
     "var r: Integer; function Side: Boolean; begin r := r + 100; Result := True; end;\n"
     "begin if (r > 0) and Side then r := r + 1; if (r = 0) or Side then r := r + 2; end.",
     2},
    {"EnumsAndSets",
     "type C = (Red, Green, Blue); var r: Integer; s: set of C; begin s := [Red, Blue]; if Blue in s then r := 1; "
     "if Green in s then r := r + 10; end.",
     1},
    {"Goto", "label L; var r: Integer; begin L: r := r + 1; if r < 5 then goto L; end.", 5},
    {"TryExcept", "var r, z: Integer; begin try r := 1 div z; except r := 7; end; end.", 7},
    {"TryFinallyRuns", "var r: Integer; begin try r := 1; finally r := r + 1; end; end.", 2},
    // Jumps out of TRY statements run the FINALLY parts and drop the exception frames.
    {"BreakOutOfTryFinally",
     "var r, i: Integer; begin while True do begin i := i + 1; try if i = 3 then break; finally r := r + 10; end; "
     "r := r + 1; end; end.",
     32},
    {"ContinueOutOfTryExcept",
     "var r, i: Integer; begin for i := 1 to 4 do begin try if i mod 2 = 0 then continue; r := r + i; except end; "
     "r := r + 100; end; end.",
     204},
    {"ExitOutOfNestedTry",
     "var r: Integer; procedure P; begin try try exit; except r := 50; end; r := 60; finally r := r + 7; end; "
     "r := 1000; end;\nbegin P; end.",
     7},
    {"BreakThroughTwoTries",
     "var r: Integer; begin while True do try try break; finally r := r + 1; end; finally r := r + 10; end; end.",
     11},
    {"NoStaleFrameAfterBreak",
     "var r, z: Integer; begin try while True do try break; except r := 100; end; r := 1 div z; except "
     "r := r + 1; end; end.",
     1},
    {"BreakInCaseInTry",
     "var r, i: Integer; begin for i := 1 to 9 do try case i of 4: break; end; r := r + 1; finally r := r + 100; "
     "end; end.",
     403},
    {"SuccPredOfChar",
     "var r: Integer; c: Char; begin c := 'a'; c := Succ(c); r := Ord(c); c := Pred(Pred(c)); "
     "r := r * 1000 + Ord(c); end.",
     98 * 1000 + 96},
    {"SuccOfCharWraps", "var r: Integer; c: Char; begin c := #255; c := Succ(c); r := Ord(c) + 1; end.", 1},
    {"PredOfWideChar", "var r: Integer; w: WideChar; begin w := #$100; w := Pred(w); r := Ord(w); end.", 255},
    {"CallThroughConvertedFunctionValue",
     "type TF = function(x: Integer): Integer; function Twice(x: Integer): Integer; begin Result := 2 * x; end;\n"
     "var r: Integer; f: TF; begin f := @Twice; r := TF(f)(21) + 1; end.",
     43},
    {"CallThroughConvertedProcedureValue",
     "type TP = procedure(x: Integer); var r: Integer; p: TP; procedure Put(x: Integer); begin r := x; end;\n"
     "begin p := @Put; TP(p)(8); end.",
     8},
    {"HexLiteralWithTheTopBitIsItsBits", "var r: Int64; begin r := $FFFFFFF780000000; end.",
     static_cast<int64_t>(0xFFFFFFF780000000ull)},
    {"HexLiteralInt64Minimum", "var r: Int64; begin r := $8000000000000000; end.", INT64_MIN},
    {"HexLiteralAllBits", "const K = $FFFFFFFFFFFFFFFF; var r: Int64; begin r := K; end.", -1},
};

// Creates one test per row and names it after the row, so a single script can be picked out with a
// test filter.
INSTANTIATE_TEST_SUITE_P(Table, RunScripts, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tessaline::engine::testing
