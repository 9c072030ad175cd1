// Integer statements x := y op z and stores of longer expressions into globals, stack
// items and elements: the fast loop computes what the interpreter computes, operands of
// other types (Bytes, var parameters of Bytes) take the general form, and errors (a
// division by zero, an index out of range, a nil array) are raised at the same place.
#include "both_ways.h"

#include "engine/core/operators.h"

using namespace tessaline::engine;
using tessaline::engine::testing::BothWays;
using tessaline::engine::testing::ScriptCase;

namespace {

class IntegerStores : public BothWays, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(IntegerStores, SameOutputErrorsAndPositionsBothWays) {
    expectCase(GetParam());
}

const ScriptCase kStores[] = {
    // ---- Every operator, on globals, locals, var parameters and constants.
    {"EveryOperatorOnGlobalsLocalsAndVarParameters",
     "var g, h, r: Integer;\n"
     "procedure P(var x: Integer; y: Integer);\nvar l, m: Integer;\nbegin\n"
     "  l := y; m := 3;\n"
     "  x := l + m; r := r * 31 + x; x := l - m; r := r * 31 + x; x := l * m; r := r * 31 + x;\n"
     "  x := l div m; r := r * 31 + x; x := l mod m; r := r * 31 + x; x := l shl m; r := r * 31 + x;\n"
     "  x := l shr m; r := r * 31 + x; x := l and m; r := r * 31 + x; x := l or m; r := r * 31 + x;\n"
     "  x := l xor m; r := r * 31 + x;\n"
     "  m := x - l; l := 7 - m; x := x + l; x := g;\nend;\n"
     "begin\n  g := 1000;\n  P(h, 77); P(g, -77);\n  h := g xor r; g := h;\n"
     "  Print(IntToStr(r) + ' ' + IntToStr(g) + ' ' + IntToStr(h));\nend.",
     "-1890023339 1890023407 1890023407\n", ExecError::ErNoError, 0, 0},
    {"OverflowAndShiftsWrapLikeTheInterpreter",
     "var a, b, c, d, e, f: Integer;\nbegin\n  a := 2147483647; b := a + 1; c := a * a; d := b - 1;\n"
     "  e := b shr 28; f := 3 shl 31;\n  a := b div -1; b := -7 mod 3; c := c div 7;\n"
     "  Print(IntToStr(a) + ' ' + IntToStr(b) + ' ' + IntToStr(c) + ' ' + IntToStr(d) + ' ' + IntToStr(e) + "
     "' ' + IntToStr(f));\nend.",
     "-2147483648 -1 0 2147483647 8 -2147483648\n", ExecError::ErNoError, 0, 0},
    // The statement that follows with a jump: a loop body, a then part before an else.
    {"StoresFollowedByJumps",
     "var i, n, s: Integer;\nprocedure Count(var k: Integer);\nvar j: Integer;\nbegin\n"
     "  j := 0; while j < 50 do j := j + 3;\n  k := k + j;\nend;\n"
     "begin\n  n := 40;\n  while i < n do begin if i mod 3 = 0 then s := s + i else s := s - 1; i := i + 1; "
     "end;\n"
     "  Count(s); Count(i);\n  Print(IntToStr(s) + ' ' + IntToStr(i));\nend.",
     "298 91\n", ExecError::ErNoError, 0, 0},
    // ---- Operands and destinations of other types. A Byte on the left makes the temporary
    // a Byte, which keeps the low 8 bits of each step.
    {"ByteOperandsAndByteDestinations",
     "var b: Byte; i: Integer;\nprocedure P(var x: Byte; var n: Integer; k: Byte);\nvar c: Byte; l: Integer;\n"
     "begin\n  l := x + n; c := l + 200; x := n + k; n := c * k; l := l - c; n := n + l;\nend;\n"
     "begin\n  b := 250; i := 1000;\n  P(b, i, 77);\n  i := i + b; b := i - 3;\n"
     "  Print(IntToStr(b) + ' ' + IntToStr(i));\nend.",
     "140 143\n", ExecError::ErNoError, 0, 0},
    {"ElementsAsOperandsAndDestinations",
     "var a: array of Integer; b: array of Byte; i, s: Integer;\n"
     "procedure P(var v: array of Integer; n: Integer);\nvar k: Integer;\nbegin\n"
     "  for k := 1 to n - 1 do v[k] := v[k - 1] * 3 + k;\n  s := v[n - 1] - s;\nend;\n"
     "begin\n  SetArrayLength(a, 8); SetArrayLength(b, 8);\n"
     "  for i := 0 to 7 do begin b[i] := a[i] + i * 40; a[i] := b[i] - i; end;\n  P(a, 8);\n"
     "  for i := 0 to 7 do s := s + a[i] + b[i];\n  Print(IntToStr(s));\nend.",
     "4940\n", ExecError::ErNoError, 0, 0},
    // Tests of two variables where one is not an Integer when it runs: a var parameter of a
    // Byte, an Int64 local.
    {"ComparisonsOfVariablesOfOtherTypes",
     "var b: Byte; n: Integer;\nprocedure P(var x: Byte; var m: Integer);\nvar w: Int64; k: Integer;\nbegin\n"
     "  k := 0;\n  while x < m do begin x := x + 7; k := k + 1; end;\n  w := 3;\n"
     "  while k > w do k := k - 2;\n  if m <= x then m := k;\nend;\n"
     "begin\n  b := 1; n := 30;\n  P(b, n);\n  Print(IntToStr(b) + ' ' + IntToStr(n));\nend.",
     "36 3\n", ExecError::ErNoError, 0, 0},
    // ---- Errors: at the statement, both ways.
    {"DivisionByZeroOfTwoVariables",
     "var x, y, z: Integer;\nbegin\n  y := 10; z := 2;\n  while z >= 0 do begin x := y div z; z := z - 1; end;\n"
     "end.",
     "", ExecError::ErDivideByZero, 4, 25},
    {"ModuloByZeroOfTwoLocals",
     "procedure P;\nvar x, y, z: Integer;\nbegin\n  y := 10; z := 1;\n  x := y mod z;\n  z := z - 1;\n"
     "  x := y mod z;\nend;\nbegin\n  P;\nend.",
     "", ExecError::ErDivideByZero, 7, 3},
    {"OperandElementOutOfRange",
     "var a: array of Integer; i, x: Integer;\nbegin\n  SetArrayLength(a, 3);\n"
     "  for i := 0 to 3 do x := a[i] + x;\nend.",
     "", ExecError::ErOutOfRange, 4, 22},
    {"DestinationElementOutOfRange",
     "var a: array of Integer; i, x: Integer;\nbegin\n  SetArrayLength(a, 3);\n"
     "  for i := 0 to 3 do a[i * 2 - i] := x * i + 1;\nend.",
     "", ExecError::ErOutOfRange, 4, 22},
    {"StoreIntoANilArrayOfAVarParameter",
     "var a: array of Integer;\nprocedure P(var v: array of Integer; k: Integer);\nbegin\n"
     "  v[k + 1] := k * 2 + 1;\nend;\nbegin\n  P(a, 0);\nend.",
     "", ExecError::ErOutOfRange, 4, 3},
};

INSTANTIATE_TEST_SUITE_P(Scripts, IntegerStores, ::testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

// The plain statements get the entry that reads their operands directly (the one for
// variables and constants only, when they are), the store in a loop body the one that
// jumps too.
class DecodedStores : public BothWays {
protected:
    size_t binaryStores(CalcOp op, bool jump, bool plain) {
        return entries(FastOps::binaryStore(static_cast<uint8_t>(op), jump, plain));
    }
};

TEST_F(DecodedStores, PlainIntegerStatementsReadTheirOperandsDirectly) {
    ASSERT_TRUE(
        compile("var a: array of Integer; g, h, i: Integer;\nprocedure P(var x: Integer; y: Integer);\n"
                "var l: Integer;\n"
                "begin\n  if y > 0 then l := x xor y;\n  while l > 0 do l := l - 1;\n  x := g * l;\nend;\n"
                "begin\n  P(g, 3);\n  h := g + 1;\n  SetArrayLength(a, 1);\n  h := a[i] + h;\nend."))
        << messages();
    EXPECT_EQ(binaryStores(CalcOp::Xor, false, true), 1u);
    EXPECT_EQ(binaryStores(CalcOp::Sub, true, true), 1u);
    EXPECT_EQ(binaryStores(CalcOp::Mul, false, true), 1u);
    EXPECT_EQ(binaryStores(CalcOp::Add, false, true), 1u);
    EXPECT_EQ(binaryStores(CalcOp::Add, false, false), 1u); // an element
}

} // namespace
