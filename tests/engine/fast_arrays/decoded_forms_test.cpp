// Element and field statements run fast only if the decoder gives them fast entries: none
// of these is left to the interpreter alone.
#include "both_ways.h"

using namespace tessaline::engine;

namespace {

// Compiles small scripts and inspects the entries they are decoded into, without running any of
// them. The arrays can therefore stay without elements although the scripts index them. Tests use
// three views of the decoded program: statements of given opcodes left to the interpreter,
// instructions not fused into a larger entry, and the number of entries of one exact kind. The
// exact counts depend on the script text, so changing a script can mean changing its numbers.
class DecodedElements : public tessaline::engine::testing::BothWays {
protected:
    // Covers assignments, calculations in place, comparisons, negation and not. Calls, pushes and
    // jumps are not in the list, so an empty result says nothing about them; tests that care name
    // those opcodes themselves.
    std::vector<std::string> interpretedStatements() {
        return interpreted(
            {Opcode::Assign, Opcode::CalcAssign, Opcode::Compare, Opcode::Neg, Opcode::BoolNot});
    }
};

TEST_F(DecodedElements, ByteArraysInExpressionsAndStores) {
    // Byte elements read into Integer expressions, Byte temporaries, Integers stored into
    // Bytes: global, local and var-parameter arrays, indexes from variables and expressions.
    ASSERT_TRUE(
        compile("var b, key: array of Byte; g: Byte; i, s: Integer;\n"
                "procedure P(var v: array of Byte; n: Integer);\nvar l: array of Byte; k: Integer;\nbegin\n"
                "  for k := 0 to n - 1 do begin v[k] := v[k] xor l[k and 3]; s := s + v[k] * 3; l[k] := s "
                "shr 8; end;\n"
                "end;\n"
                "begin\n  for i := 0 to 9 do begin b[i] := s shr 16; b[i] := b[i] xor key[i and 15];\n"
                "    s := (s + b[i]) mod 65521; g := b[i] + g; if b[i + 1] > g then s := s - 1; end;\n"
                "  P(b, 10);\nend."))
        << messages();
    // Comparing with an empty list instead of checking a size makes a failure print the statements
    // that were left over.
    EXPECT_EQ(interpretedStatements(), std::vector<std::string>{});
}

// P passes on each kind of variable it can reach: its own var parameter x, its local k and the
// global g. The main program pushes g as well.
TEST_F(DecodedElements, VarParametersArePushedFast) {
    ASSERT_TRUE(compile("var g: Integer;\nprocedure P(var x: Integer; n: Integer);\nvar k: Integer;\nbegin\n"
                        "  if n > 0 then P(x, n - 1);\n  P(k, 0); P(g, 0);\nend;\nbegin\n  P(g, 3);\nend."))
        << messages();
    EXPECT_EQ(interpreted({Opcode::PushVar}), std::vector<std::string>{});
}

TEST_F(DecodedElements, ArrayLengthsAreNotHostCalls) {
    ASSERT_TRUE(compile("var a: array of Integer; i, s: Integer;\nbegin\n"
                        "  for i := 0 to GetArrayLength(a) - 1 do s := s + a[i];\nend."))
        << messages();
    // The bound is evaluated in both tests of the for loop, so one GetArrayLength in the source
    // gives two entries.
    EXPECT_EQ(entries(FastOps::callArrayLength), 2u); // the loop's entry and exit tests
    EXPECT_EQ(entries(FastOps::callHost), 0u);
    // ... and the tests are single entries, the call a part of them.
    EXPECT_EQ(unfused({Opcode::PushVar, Opcode::Call, Opcode::Compare}), std::vector<std::string>{});
}

// The two comparisons differ in shape: a var-parameter array with the element on the left in a
// while, and a global array with the element on the right of a constant in an if. Each must give
// its own kind of entry exactly once.
TEST_F(DecodedElements, ElementsComparedWithVariablesLocateTheElementInTheTest) {
    ASSERT_TRUE(compile("var a: array of Integer; i, p: Integer;\nprocedure Down(var v: array of Integer);\n"
                        "var j: Integer;\nbegin\n  j := 1;\n  while v[j] > p do j := j - 1;\nend;\n"
                        "begin\n  if 3 = a[i] then Down(a);\nend."))
        << messages();
    EXPECT_EQ(entries(FastOps::compareElementBranch(static_cast<uint8_t>(CompareOp::Greater), true)), 1u);
    EXPECT_EQ(entries(FastOps::compareElementBranch(static_cast<uint8_t>(CompareOp::Equal), false)), 1u);
}

// The first statement of a routine with locals is fused with the pushes of the locals; a
// loop right after it still gets its own fused test, where every round comes back.
TEST_F(DecodedElements, LoopsRightAfterTheFirstStatementGetTheirFusedTest) {
    ASSERT_TRUE(compile("var n: Integer;\nprocedure Count;\nvar j: Integer;\nbegin\n  j := 0;\n"
                        "  while j < n do j := j + 1;\nend;\nbegin\n  n := 3; Count;\nend."))
        << messages();
    // j is a local and n a global, so the fused test has to take variables from both places.
    // Unlike the for loop above, this while has a single test, hence 1.
    EXPECT_EQ(entries(FastOps::compareVariablesBranch(static_cast<uint8_t>(CompareOp::Less))), 1u);
}

// The four assignments move a whole array from global to local, local to var parameter, var
// parameter to global, and global to global.
TEST_F(DecodedElements, WholeArrayAssignsAreNotInterpreted) {
    ASSERT_TRUE(
        compile("var a, b: array of Integer;\nprocedure P(v: array of Integer; var w: array of Integer);\n"
                "var l: array of Integer;\nbegin\n  l := a; w := l; a := w; b := a;\nend;\n"
                "begin\n  P(a, b);\nend."))
        << messages();
    EXPECT_EQ(interpreted({Opcode::Assign}), std::vector<std::string>{});
}

TEST_F(DecodedElements, SwapsOfElementsAreOneEntry) {
    ASSERT_TRUE(compile(
        "var a: array of Byte; i, j, t: Integer;\nprocedure P(var v: array of Integer; x, y: Integer);\n"
        "var t: Integer;\nbegin\n  if x <> y then begin t := v[x]; v[x] := v[y]; v[y] := t; end;\nend;\n"
        "begin\n  t := a[i]; a[i] := a[j]; a[j] := t;\nend."))
        << messages();
    // One swap uses Integer elements of a var parameter with a local temporary, the other Byte
    // elements of a global array with an Integer temporary. P is never called but still counts,
    // because its body is decoded all the same.
    EXPECT_EQ(entries(FastOps::swapElements), 2u);
}

// Integer, Byte and Boolean fields are reached both directly in the global p and through the var
// parameter t. Some stores narrow an Integer result into the Byte field K, and the negations and
// nots write back to the variable they read.
TEST_F(DecodedElements, RecordFieldsNegationAndNot) {
    ASSERT_TRUE(compile(
        "type R = record X, VX: Integer; K: Byte; On: Boolean; end;\nvar p: R; f: Boolean; i: Integer;\n"
        "procedure Step(var t: R);\nbegin\n  t.X := t.X + t.VX;\n"
        "  if (t.X < 0) or (t.X > 100) then t.VX := -t.VX;\n  t.K := t.K + t.X; t.On := not t.On;\nend;\n"
        "begin\n  for i := 1 to 10 do begin p.VX := -p.VX; p.K := p.K * 3 + i; f := not f; Step(p); "
        "end;\nend."))
        << messages();
    EXPECT_EQ(interpretedStatements(), std::vector<std::string>{});
}

TEST_F(DecodedElements, ShortCircuitConditionsOnElements) {
    ASSERT_TRUE(compile("var a: array of Integer; i, n, s: Integer;\nbegin\n"
                        "  while (i < n) and (a[i] < 0) do i := i + 1;\n"
                        "  if (a[0] < 0) or (a[1] > 10000) or not (s = 3) then s := s + 1;\nend."))
        << messages();
    EXPECT_EQ(interpretedStatements(), std::vector<std::string>{});
    // The check above only rules out interpreted comparisons. This one also requires each
    // comparison and each jump, the while's way back included, to be part of a fused entry, so
    // that no condition is split into a test and a separate branch.
    EXPECT_EQ(unfused({Opcode::Compare, Opcode::CondGoto, Opcode::CondNotGoto, Opcode::Goto}),
              std::vector<std::string>{});
}

} // namespace
