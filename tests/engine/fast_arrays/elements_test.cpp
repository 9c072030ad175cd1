// Elements of dynamic and static arrays of Integer and Byte, and record fields, in
// expressions, conditions and assignments: the fast loop computes what the interpreter
// computes, and where a guard fails (an index out of range, a nil array, an element of
// another type) the interpreter raises the error at the same place.
#include "both_ways.h"

using namespace tessaline::engine;
using tessaline::engine::testing::BothWays;
using tessaline::engine::testing::ScriptCase;

namespace {

// GoogleTest builds a new fixture object for each table row, so nothing kept in the fixture passes
// from one script to the next. BothWays brings the test base class and WithParamInterface adds
// only the parameter, so TEST_P needs both. The scripts lean on variables, locals and Result
// starting at zero and on arrays starting at nil: ArrayLengthsOfLocalArrays never sets s and never
// sizes e, yet expects 20 50, from 0 + 4 + 16 and from 5 * 10 + 0.
class Elements : public BothWays, public ::testing::WithParamInterface<ScriptCase> {};

// The expected texts pin the width of temporaries as well as of stores. In
// ByteWritesKeepTheLowEightBits, 300 stored in b[0] becomes 44, and 44 + 250 = 294 becomes 38 in
// b[2]. Then i := b[2] * 2 - 1000 gives 100 although i is an Integer: the Byte on the left makes
// the temporary a Byte, so -924 keeps its low 8 bits. In (b[1] + 1) shr 1, 255 + 1 wraps to 0
// before the shift. Computing in 32 bits and narrowing only at the store would give -924 and 128.
TEST_P(Elements, SameOutputErrorsAndPositionsBothWays) {
    // The order of reads and stores inside a script matters too. In SwapsOfIntegersAndBytes the
    // call Aliased(i, a) passes the index i itself as t, with i = 1, j = 3 and a holding 44, 2,
    // -5, 1. t := v[i] sets i to 2, so the next store goes to v[2], which becomes 1, and v[3] gets
    // 2: the result is 44 2 1 2. Treating the three statements as an exchange of two fixed
    // elements would leave 44 1 -5 2.
    expectCase(GetParam());
}

// A row holds a name, the script, the text it prints, the error, and the error's line and column,
// which are 0, 0 without an error. Positions count from 1 within the script, whose lines end only
// at the escaped newlines, as adjacent C++ literals join without a break.
// SwapWithAnIndexOutOfRange expects 5, 14: a[j] with j = 3 fails on three elements, in the
// statement starting at column 14. Text printed before an error is still expected: the last row
// prints 7, then asks for 16777217 Integers of 4 bytes, 67108868 bytes, 4 over the limit.
const ScriptCase kElements[] = {
    // ---- Values.
    {"ByteXorWithAKeyIndexedByAnExpression",
     "var b, key: array of Byte; i, s: Integer;\nbegin\n  SetArrayLength(b, 40); SetArrayLength(key, 16);\n"
     "  for i := 0 to 15 do key[i] := i * 37 + 11;\n  for i := 0 to 39 do b[i] := i * 7;\n"
     "  for i := 0 to 39 do b[i] := b[i] xor key[i and 15];\n"
     "  for i := 0 to 39 do s := s * 3 + b[i];\n  Print(IntToStr(s) + ' ' + IntToStr(b[39]));\nend.",
     "-1547961744 31\n", ExecError::ErNoError, 0, 0},
    {"ByteWritesKeepTheLowEightBits",
     "var b: array of Byte; g: Byte; i: Integer;\nbegin\n  SetArrayLength(b, 4);\n  i := 300;\n"
     "  b[0] := i; b[1] := i - 301; b[2] := b[0] + 250; g := b[2] * 9; i := b[2] * 2 - 1000;\n"
     "  b[3] := (b[1] + 1) shr 1;\n"
     "  Print(IntToStr(b[0]) + ' ' + IntToStr(b[1]) + ' ' + IntToStr(b[2]) + ' ' + IntToStr(g) + ' ' +\n"
     "    IntToStr(i) + ' ' + IntToStr(b[3]));\nend.",
     "44 255 38 86 100 0\n", ExecError::ErNoError, 0, 0},
    {"ByteTemporariesDivideShiftAndWrapLikeTheInterpreter",
     "var b: array of Byte; x, y: Byte; i, s: Integer;\nbegin\n  SetArrayLength(b, 8);\n"
     "  for i := 0 to 7 do b[i] := 250 + i * 3;\n"
     "  for i := 0 to 7 do begin x := b[i]; y := b[7 - i]; x := (x + y) div 3; y := (y * x) mod 7 + x shr "
     "2;\n"
     "    b[i] := x - y; s := s + b[i] + (y shl 5); end;\n  Print(IntToStr(s));\nend.",
     "1823\n", ExecError::ErNoError, 0, 0},
    {"NegationAndNotOnElementsAndFields",
     "type R = record X, VX: Integer; On: Boolean; end;\nvar a: array of Integer; r: R; f: array of Boolean; "
     "i, n: Integer;\n"
     "begin\n  SetArrayLength(a, 5); SetArrayLength(f, 5);\n  r.VX := 7;\n"
     "  for i := 0 to 4 do begin a[i] := -(i * 3 - 5); r.VX := -r.VX; r.X := r.X + r.VX; f[i] := not (a[i] > "
     "0);\n"
     "    r.On := not r.On; if not f[i] then n := n + 1; end;\n"
     "  a[0] := -2147483647 - 1; a[0] := -a[0];\n"
     "  Print(IntToStr(a[1]) + ' ' + IntToStr(a[4]) + ' ' + IntToStr(r.X) + ' ' + IntToStr(n) + ' ' + "
     "IntToStr(a[0]));\n"
     "end.",
     "2 -7 -7 2 -2147483648\n", ExecError::ErNoError, 0, 0},
    {"VarParameterArraysAndRecordsOfBothKinds",
     "type R = record K: Byte; N: Integer; end;\nvar a: array of Integer; b: array of Byte; r: R; t: "
     "Integer;\n"
     "procedure Fill(var x: array of Integer; var y: array of Byte; var q: R; n: Integer);\nvar i: Integer;\n"
     "begin\n  for i := 0 to n - 1 do begin x[i] := i * i - q.N; y[i] := x[i] + q.K; q.K := q.K + y[i]; "
     "end;\n"
     "  q.N := x[n - 1] + y[n - 1];\nend;\n"
     "begin\n  SetArrayLength(a, 30); SetArrayLength(b, 30);\n  r.K := 200; r.N := 3;\n  Fill(a, b, r, 30);\n"
     "  for t := 0 to 29 do r.N := r.N + b[t] - a[t];\n  Print(IntToStr(r.K) + ' ' + IntToStr(r.N));\nend.",
     "64 -1424\n", ExecError::ErNoError, 0, 0},
    {"LocalArraysByteIndexesAndCopiesBetweenArrays",
     "procedure P;\nvar a, c: array of Integer; b: array of Byte; k: Byte; i, j: Integer;\nbegin\n"
     "  SetArrayLength(a, 10); SetArrayLength(b, 10); SetArrayLength(c, 10);\n"
     "  for i := 0 to 9 do begin b[i] := 9 - i; a[i] := i * 100; end;\n"
     "  for k := 0 to 9 do c[b[k]] := a[k] + k;\n  j := 0;\n"
     "  for i := 0 to 9 do begin a[i] := c[9 - i]; b[i] := a[i]; j := j * 2 + b[i] mod 5; end;\n"
     "  Print(IntToStr(a[3]) + ' ' + IntToStr(c[0]) + ' ' + IntToStr(j));\nend;\nbegin\n  P;\nend.",
     "303 909 833\n", ExecError::ErNoError, 0, 0},
    {"SwapsInASortOfAVarParameter",
     "var a: array of Integer; i, s: Integer;\n"
     "procedure Sort(var v: array of Integer);\nvar i, j, t: Integer;\nbegin\n"
     "  for i := 0 to GetArrayLength(v) - 2 do for j := 0 to GetArrayLength(v) - 2 - i do\n"
     "    if v[j] > v[j + 1] then begin t := v[j]; v[j] := v[j + 1]; v[j + 1] := t; end;\nend;\n"
     "begin\n  SetArrayLength(a, 50);\n  for i := 0 to 49 do a[i] := (i * 7919) mod 101 - 50;\n  Sort(a);\n"
     "  for i := 1 to 49 do if a[i - 1] <= a[i] then s := s + 1;\n"
     "  Print(IntToStr(s) + ' ' + IntToStr(a[0]) + ' ' + IntToStr(a[49]));\nend.",
     "49 -50 50\n", ExecError::ErNoError, 0, 0},
    // Swaps by plain index variables: conversions between Integer and Byte as the three
    // assignments make them, and a var parameter that is also an index.
    {"SwapsOfIntegersAndBytes",
     "var a: array of Integer; b: array of Byte; i, j, t: Integer; k: Byte;\n"
     "procedure Aliased(var t: Integer; var v: array of Integer);\nbegin\n  t := v[i]; v[i] := v[j]; v[j] := "
     "t;\nend;\n"
     "begin\n  SetArrayLength(a, 4); SetArrayLength(b, 4);\n  a[0] := 300; a[1] := 2; a[2] := -5; a[3] := "
     "1;\n"
     "  b[0] := 200; b[1] := 7;\n  i := 0; j := 2;\n  t := a[i]; a[i] := a[j]; a[j] := t;\n"
     "  k := a[j]; a[j] := a[i]; a[i] := k;\n  t := b[i]; b[i] := b[1]; b[1] := t;\n"
     "  i := 1; j := 3; Aliased(i, a);\n"
     "  Print(IntToStr(a[0]) + ' ' + IntToStr(a[1]) + ' ' + IntToStr(a[2]) + ' ' + IntToStr(a[3]) + ' ' +\n"
     "    IntToStr(b[0]) + ' ' + IntToStr(b[1]) + ' ' + IntToStr(i) + ' ' + IntToStr(k));\nend.",
     "44 2 1 2 7 200 2 44\n", ExecError::ErNoError, 0, 0},
    {"SwapWithAnIndexOutOfRange",
     "var a: array of Integer; i, j, t: Integer;\nbegin\n  SetArrayLength(a, 3); a[0] := 5;\n  j := 3;\n"
     "  t := a[i]; a[i] := a[j]; a[j] := t;\nend.",
     "", ExecError::ErOutOfRange, 5, 14},
    {"ArraysResizedWhileTheLoopRuns",
     "var a: array of Integer; b: array of Byte; i, s: Integer;\nbegin\n  SetArrayLength(a, 4); "
     "SetArrayLength(b, 4);\n"
     "  for i := 0 to 20 do begin SetArrayLength(a, i + 1); a[i] := i; SetArrayLength(b, i + 1); b[i] := "
     "a[i] * 20;\n"
     "    s := s + a[i div 2] + b[i];\n  end;\n  Print(IntToStr(s) + ' ' + "
     "IntToStr(GetArrayLength(a)));\nend.",
     "2252 21\n", ExecError::ErNoError, 0, 0},
    // Var parameters: globals, locals, and a var parameter passed on (a copy of its pointer).
    {"VarParametersPassedOnAndLocals",
     "type R = record N: Integer; K: Byte; end;\nvar g: Integer; a: array of Integer;\n"
     "procedure Bump(var x: Integer; var r: R; d: Integer);\nbegin\n  x := x + d; r.N := r.N + x; r.K := r.K "
     "+ d;\n"
     "  if d > 0 then Bump(x, r, d - 1);\nend;\n"
     "procedure Fill(var v: array of Integer; lo, hi: Integer);\nbegin\n  v[lo] := hi - lo;\n"
     "  if lo < hi then Fill(v, lo + 1, hi);\nend;\n"
     "procedure Local;\nvar k: Integer; q: R;\nbegin\n  k := 5; q.K := 250;\n  Bump(k, q, 3); Bump(g, q, "
     "2);\n"
     "  Print(IntToStr(k) + ' ' + IntToStr(q.N) + ' ' + IntToStr(q.K) + ' ' + IntToStr(g));\nend;\n"
     "begin\n  SetArrayLength(a, 6);\n  Fill(a, 0, 5);\n  Local;\n  Print(IntToStr(a[0]) + "
     "IntToStr(a[5]));\nend.",
     "11 48 3 3\n50\n", ExecError::ErNoError, 0, 0},
    // a or b, a and b: b is not evaluated when a decides, so its index may be out of range.
    {"ShortCircuitTestsGuardTheirSecondOperand",
     "var a: array of Integer; b: array of Byte; i, n, s: Integer; f: Boolean;\nbegin\n  n := 6; "
     "SetArrayLength(a, n); SetArrayLength(b, n);\n"
     "  for i := 0 to n - 1 do begin a[i] := i * i - 9; b[i] := i * 50; end;\n"
     "  i := 0; while (i < n) and (a[i] < 0) do i := i + 1;\n  s := i;\n"
     "  i := n - 1; while (i >= 0) and ((b[i] > 100) or (a[i] = 0)) do i := i - 1;\n  s := s * 10 + i;\n"
     "  for i := 0 to n do if (i = n) or (a[i] > 10) or (b[i] = 50) then s := s * 2 + 1 else s := s * 2;\n"
     "  for i := 0 to n do begin f := (i < n) and (b[i] >= 100) and not (a[i] = 16); if f then s := s + 100; "
     "end;\n"
     "  Print(IntToStr(s));\nend.",
     "4431\n", ExecError::ErNoError, 0, 0},
    // A Byte temporary of the first test, popped, and an Integer one in its place in the
    // second: each keeps its own type's rule.
    {"ShortCircuitTemporariesOfTwoTypesInOneRegister",
     "type R = record X: Integer; end;\nvar b: array of Byte; k, s: Integer; x: Byte; r: R;\n"
     "begin\n  SetArrayLength(b, 4); r.X := -7;\n"
     "  for k := 0 to 3 do begin b[k] := k * 60;\n"
     "    if (k >= (x xor r.X)) or not (b[k] >= (9 xor b[3 - k])) then s := s + 10 else s := s + 1; end;\n"
     "  Print(IntToStr(s));\nend.",
     "13\n", ExecError::ErNoError, 0, 0},
    {"ShortCircuitSecondOperandOutOfRange",
     "var a: array of Integer; i, s: Integer;\nbegin\n  SetArrayLength(a, 3);\n"
     "  for i := 0 to 5 do\n    if (i = 1) or (a[i] = 0) then s := s + 1;\nend.",
     "", ExecError::ErOutOfRange, 5, 5},
    // GetArrayLength in loop bounds: nil arrays, var parameters, arrays resized meanwhile.
    {"ArrayLengthsInLoopBounds",
     "var a: array of Integer; b: array of Byte; i, s: Integer;\n"
     "function Total(var v: array of Byte): Integer;\nvar k: Integer;\nbegin\n"
     "  for k := 0 to GetArrayLength(v) - 1 do Result := Result + v[k];\nend;\n"
     "begin\n  s := GetArrayLength(a);\n  SetArrayLength(a, 4);\n"
     "  i := 0; while i < GetArrayLength(a) do begin a[i] := i; if i = 2 then SetArrayLength(a, 6); i := i + "
     "1; end;\n  s := s + i * 100;\n"
     "  SetArrayLength(b, 300); for i := 0 to GetArrayLength(b) - 1 do b[i] := i;\n"
     "  Print(IntToStr(s) + ' ' + IntToStr(i) + ' ' + IntToStr(Total(b)));\nend.",
     "600 299 33586\n", ExecError::ErNoError, 0, 0},
    {"ArrayLengthsOfLocalArrays",
     "procedure P;\nvar l, e: array of Integer; k, s: Integer;\nbegin\n  SetArrayLength(l, 5);\n"
     "  for k := 0 to GetArrayLength(l) - 1 do l[k] := k * k;\n"
     "  for k := 0 to GetArrayLength(e) - 1 do s := s + 1000;\n"
     "  k := 0; while k < GetArrayLength(l) do begin s := s + l[k]; k := k + 2; end;\n"
     "  Print(IntToStr(s) + ' ' + IntToStr(GetArrayLength(l) * 10 + GetArrayLength(e)));\nend;\nbegin\n  "
     "P;\nend.",
     "20 50\n", ExecError::ErNoError, 0, 0},
    {"ArrayLengthOfAByteBuffer",
     "var b: TVariantArray; n: Integer;\nbegin\n  b := MakeBytes('abc');\n  n := GetArrayLength(b) + "
     "1;\nend.",
     "", ExecError::ErTypeMismatch, 4, 3},
    // ---- Errors: the interpreter's, at the statement.
    {"OutOfRangeInAStatementBeforeAJump",
     "var a: array of Integer; i, s: Integer;\nbegin\n  SetArrayLength(a, 8);\n  while i < 10 do begin\n"
     "    if i mod 2 = 0 then s := s + a[i] else s := s - a[i];\n    i := i + 1;\n  end;\nend.",
     "", ExecError::ErOutOfRange, 5, 25},
    {"NegativeIndexInARead",
     "var a: array of Integer; i, s: Integer;\nbegin\n  SetArrayLength(a, 5);\n"
     "  for i := 4 downto -1 do\n    s := s + a[i] * 2;\nend.",
     "", ExecError::ErOutOfRange, 5, 5},
    {"IndexEqualToTheLengthInAWrite",
     "var b: array of Byte; i: Integer;\nbegin\n  SetArrayLength(b, 5);\n"
     "  for i := 0 to 5 do\n    b[i] := i * 3;\nend.",
     "", ExecError::ErOutOfRange, 5, 5},
    {"IndexOutOfRangeInACondition",
     "var a: array of Integer; i, n: Integer;\nbegin\n  SetArrayLength(a, 3);\n  i := 0;\n"
     "  while a[i] < 10 do\n    i := i + 1;\nend.",
     "", ExecError::ErOutOfRange, 5, 3},
    {"IndexFromAnExpressionOutOfRange",
     "var a: array of Byte; i, s: Integer;\nbegin\n  SetArrayLength(a, 8);\n"
     "  for i := 0 to 7 do\n    s := s + a[(i * 3) and 7] + a[i + 1];\nend.",
     "", ExecError::ErOutOfRange, 5, 5},
    {"NilArrayRead", "var a: array of Integer; s: Integer;\nbegin\n  s := 1;\n  s := s + a[0];\nend.", "",
     ExecError::ErOutOfRange, 4, 3},
    {"EmptiedArrayInsideTheLoop",
     "var a: array of Byte; i, s: Integer;\nbegin\n  SetArrayLength(a, 10);\n"
     "  for i := 0 to 9 do begin\n    s := s + a[i];\n    if i = 6 then SetArrayLength(a, 0);\n  end;\nend.",
     "", ExecError::ErOutOfRange, 5, 5},
    {"VarParameterIndexOutOfRange",
     "var a: array of Integer;\nprocedure Touch(var v: array of Integer; k: Integer);\nbegin\n"
     "  v[k] := v[k - 1] + 1;\nend;\nbegin\n  SetArrayLength(a, 3);\n  Touch(a, 2);\n  Touch(a, 3);\nend.",
     "", ExecError::ErOutOfRange, 4, 3},
    {"StaticByteArrayOutOfRange",
     "var a: array[0..3] of Byte; i, s: Integer;\nbegin\n  for i := 0 to 4 do\n    a[i] := s + i;\nend.", "",
     ExecError::ErOutOfRange, 4, 5},
    {"DivisionByZeroOnAnElement",
     "var a: array of Byte; i, s: Integer;\nbegin\n  SetArrayLength(a, 4); a[2] := 0; a[0] := 1; a[1] := 1; "
     "a[3] := 1;\n"
     "  for i := 0 to 3 do\n    s := s + 100 div a[i];\nend.",
     "", ExecError::ErDivideByZero, 5, 5},
    // A byte buffer has no elements for scripts, an array of variants no Integer ones:
    // the interpreter's rules either way, in a var parameter (checked when it runs).
    {"VariantArrayElementsInAVarParameter",
     "var v: TVariantArray; s: Integer;\nprocedure Sum(var x: TVariantArray; n: Integer);\nvar i: Integer;\n"
     "begin\n  for i := 0 to n - 1 do\n    s := s + x[i] * 2;\nend;\n"
     "begin\n  SetArrayLength(v, 3); v[0] := 1; v[1] := 20; v[2] := 300;\n  Sum(v, 3);\n  "
     "Print(IntToStr(s));\nend.",
     "642\n", ExecError::ErNoError, 0, 0},
    {"ByteBufferElementInAVarParameter",
     "var b: TVariantArray; s: Integer;\nprocedure Sum(var x: TVariantArray; n: Integer);\nvar i: Integer;\n"
     "begin\n  for i := 0 to n - 1 do\n    s := s + x[i] * 2;\nend;\n"
     "begin\n  b := MakeBytes('abc');\n  Sum(b, 3);\nend.",
     "", ExecError::ErTypeMismatch, 6, 5},
    // ---- An element compared with a variable or a constant, on either side: arrays in
    // globals, locals and var parameters, of Integers and of Bytes.
    {"ElementsComparedWithVariablesOnEitherSide",
     "var a: array of Integer; b: array of Byte; i, k, p, s: Integer;\n"
     "function Scan(var v: array of Integer; var w: array of Byte; p: Integer): Integer;\nvar i: Integer;\n"
     "begin\n  while v[i] < p do i := i + 1;\n  while w[i] <> 0 do i := i + 1;\n  Result := i;\nend;\n"
     "begin\n  SetArrayLength(a, 20); SetArrayLength(b, 20);\n"
     "  for i := 0 to 19 do begin a[i] := i * 3; b[i] := 19 - i; end;\n"
     "  s := Scan(a, b, 20);\n  p := 30;\n  for k := 0 to 19 do if p >= a[k] then s := s + 1;\n"
     "  for k := 0 to 19 do if a[k] = 27 then s := s + 100;\n  Print(IntToStr(s));\nend.",
     "130\n", ExecError::ErNoError, 0, 0},
    {"ElementComparisonPastTheEnd",
     "var a: array of Integer; i: Integer;\nprocedure Find(var v: array of Integer);\nbegin\n"
     "  while v[i] <> 7 do i := i + 1;\nend;\nbegin\n  SetArrayLength(a, 5);\n  Find(a);\nend.",
     "", ExecError::ErOutOfRange, 4, 3},
    {"LoopRightAfterTheFirstStatementRunsPastTheEnd",
     "var a: array of Integer; s: Integer;\nprocedure P;\nvar j: Integer;\nbegin\n  j := 0;\n"
     "  while a[j] < 10 do begin s := s + a[j]; j := j + 1; end;\nend;\n"
     "begin\n  SetArrayLength(a, 3); a[0] := 4; a[1] := 5;\n  P;\nend.",
     "", ExecError::ErOutOfRange, 6, 3},
    {"ElementComparisonOnANilArray",
     "var a: array of Integer; p: Integer;\nbegin\n  p := 1;\n  if p > a[0] then p := 2;\nend.", "",
     ExecError::ErOutOfRange, 4, 3},
    // ---- Whole arrays: assigned between globals, locals and var parameters, passed by value
    // to script and host routines, nil ones too.
    {"WholeArraysAssignedAndPassedByValue",
     "var a, b: array of Integer; s: Integer;\n"
     "function Sum(v: array of Integer): Integer;\nvar i: Integer;\nbegin\n"
     "  for i := 0 to GetArrayLength(v) - 1 do Result := Result + v[i];\n  SetArrayLength(v, 1); v[0] := 99;\nend;\n"
     "procedure Swap(var x, y: array of Integer);\nvar t: array of Integer;\nbegin\n  t := x; x := y; y := t;\nend;\n"
     "begin\n  s := Sum(a);\n  SetArrayLength(a, 3); a[0] := 1; a[1] := 20; a[2] := 300;\n  b := a;\n"
     "  s := s + Sum(b) + GetArrayLength(b);\n  Swap(a, b); SetArrayLength(a, 2); a[1] := 5;\n"
     "  b := a; SetArrayLength(a, 0); a := b;\n"
     "  Print(IntToStr(s) + ' ' + IntToStr(GetArrayLength(a)) + ' ' + IntToStr(a[0] + a[1] + b[1]));\nend.",
     "324 2 11\n", ExecError::ErNoError, 0, 0},
    // ---- Memory: one value may take at most 64 MiB.
    {"ArraysAtAndPastTheValueLimit",
     "var b: array of Byte; a: array of Integer;\nbegin\n  SetArrayLength(b, 67108864); b[67108863] := 7;\n"
     "  Print(IntToStr(b[67108863]));\n  SetArrayLength(b, 0);\n  SetArrayLength(a, 16777217);\nend.",
     "7\n", ExecError::erOutOfMemory, 6, 3},
};

// The row's name becomes the last part of the test name, as in
// Scripts/Elements.SameOutputErrorsAndPositionsBothWays/NilArrayRead, so a filter can pick one
// script and a failure names it; without the lambda GoogleTest would number the rows, and
// inserting one would shift the numbers after it. A name must therefore be unique in the table and
// hold only letters, digits or underscores, or GoogleTest rejects it when the tests are
// registered. A row added to the table needs no other change, since ValuesIn takes the array's
// length from its type.
INSTANTIATE_TEST_SUITE_P(Scripts, Elements, ::testing::ValuesIn(kElements),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
