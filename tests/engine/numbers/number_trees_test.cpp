// Number expressions of every operator over Int64, Integer, Cardinal, Byte, Double, Single
// and Extended operands, mixed as scripts mix them, stored into every width and compared.
// Each script runs through the fast loop (its typed number trees) and, with a hook on
// every instruction, through the interpreter alone: output, errors, positions and the
// bytes of every global must be the same both ways.
#include <gtest/gtest.h>

#include "tests/engine/both_ways.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/core/extended.h"
#include "engine/vm/decoded.h"
#include "engine/vm/number_tables.h"
#include "engine/vm/procs.h"

using namespace tessaline::engine;

namespace {

// function Special(k: Integer): Double: values a script cannot write as literals.
bool specialHandler(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    const double values[] = {
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::denorm_min(), -0.0};
    const int32_t k = stack.GetInt(-2);
    stack.SetReal(-1, values[k >= 0 && k < 5 ? k : 0]);
    return true;
}

// function Bits(v: Extended): string: the value's ten bytes in hex, so that output shows
// every bit of a result.
bool bitsHandler(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    const long double v = stack.GetReal(-2);
    unsigned char b[sizeof v];
    std::memcpy(b, &v, sizeof v);
    std::string s;
    static const char hex[] = "0123456789ABCDEF";
    for (int i = 9; i >= 0; --i) {
        s += hex[b[i] >> 4];
        s += hex[b[i] & 15];
    }
    stack.SetAnsiString(-1, s);
    return true;
}

using tessaline::engine::testing::Outcome;
using tessaline::engine::testing::ScriptCase;

// Both ways, the bytes of every numeric global must agree too.
class NumberTrees : public tessaline::engine::testing::BothWaysFixture<TPSScript> {
protected:
    void SetUp() override {
        BothWaysFixture::SetUp();
        recordGlobals_ = true;
        script_.OnCompile = [](TPSScript& s) {
            declarePrint(s);
            s.AddFunction(specialHandler, "function Special(k: Integer): Double;");
            s.AddFunction(bitsHandler, "function Bits(v: Extended): string;");
        };
    }
};

// ---- Every operator over every pair of operand types.

struct TypeValues {
    const char* name;
    bool integer;
    std::vector<const char*> values; // expressions of the type
};

const TypeValues kTypes[] = {
    {"Int64",
     true,
     {"0", "1", "-1", "7", "-7", "63", "64", "65", "9223372036854775807", "-9223372036854775807 - 1",
      "6364136223846793005", "4294967296", "9007199254740993"}},
    {"Integer", true, {"0", "1", "-1", "7", "-7", "31", "32", "33", "2147483647", "-2147483647 - 1"}},
    {"Cardinal", true, {"0", "1", "7", "32", "64", "4294967295", "2147483648"}},
    {"Byte", true, {"0", "1", "7", "200", "255"}},
    {"Double",
     false,
     {"0", "1.5", "-2.25", "0.1", "1e308", "-1e308", "3", "Special(0)", "Special(1)", "Special(2)",
      "Special(3)", "Special(4)", "9007199254740992"}},
    {"Single", false, {"0", "1.5", "-2.25", "0.1", "3e38", "Special(1)"}},
    {"Extended", false, {"0", "1.5", "0.1", "-7", "1e300 * 1e300", "Special(0)"}},
    {"Currency", false, {"0", "1.5", "-2.25", "0.0001", "922337203685477"}},
};

struct OperatorCase {
    const char* name;
    const char* text;
    bool integerOnly; // operands must be integers
};

const OperatorCase kOperators[] = {
    {"Add", "+", false},  {"Sub", "-", false},  {"Mul", "*", false},  {"Slash", "/", false},
    {"Div", "div", true}, {"Mod", "mod", true}, {"Shl", "shl", true}, {"Shr", "shr", true},
    {"And", "and", true}, {"Or", "or", true},   {"Xor", "xor", true},
};

struct MatrixCase {
    const OperatorCase* op;
    const TypeValues* left;
    const TypeValues* right;
    bool locals; // operands and results on the stack (parameters and locals) instead of globals
};

std::vector<MatrixCase> matrix() {
    std::vector<MatrixCase> cases;
    for (const OperatorCase& op : kOperators)
        for (const TypeValues& l : kTypes)
            for (const TypeValues& r : kTypes)
                if (!op.integerOnly || (l.integer && r.integer))
                    for (bool locals : {false, true})
                        cases.push_back({&op, &l, &r, locals});
    return cases;
}

std::string valueTable(const char* array, const TypeValues& t) {
    std::string s;
    for (size_t i = 0; i < t.values.size(); ++i)
        s += "  " + std::string(array) + "[" + std::to_string(i) + "] := " + t.values[i] + ";\n";
    return s;
}

// One statement per result type, each in its own try block so that an error (division
// by zero, a result out of range) is printed and the next pair still runs.
std::string statements(const MatrixCase& c) {
    const std::string e = std::string("a ") + c.op->text + " b";
    const bool integer = c.left->integer && c.right->integer && std::string(c.op->text) != "/";
    std::vector<std::string> lines;
    if (integer) {
        lines = {
            "ri := " + e + "; Print(Int64ToStr(ri));", "rn := " + e + "; Print(IntToStr(rn));",
            "rb := " + e + "; Print(IntToStr(rb));",   "rc := " + e + "; Print(Int64ToStr(rc));",
            "rd := " + e + "; Print(Bits(rd));",       "ri := (" + e + ") * 3 - a; Print(Int64ToStr(ri));"};
    }
    lines.push_back("rd := " + e + "; Print(Bits(rd));");
    lines.push_back("rs := " + e + "; Print(Bits(rs));");
    lines.push_back("re := " + e + "; Print(Bits(re));");
    lines.push_back("re := (" + e + ") / 3 + b; Print(Bits(re));");
    lines.push_back("if " + e + " > a then Print('>') else Print('<=');");
    lines.push_back(
        "f := a < b; g := a = b; h := a >= b; Print(IntToStr(Ord(f)) + IntToStr(Ord(g)) + IntToStr(Ord(h)));");
    std::string s;
    for (const std::string& l : lines)
        s += "      try " + l + " except Print(ExceptionToString(ExceptionType, ExceptionParam)); end;\n";
    return s;
}

std::string matrixScript(const MatrixCase& c) {
    const std::string L = c.left->name, R = c.right->name;
    const std::string results =
        "ri: Int64; rn: Integer; rb: Byte; rc: Cardinal; rd: Double; rs: Single; re: Extended;\n"
        "  f, g, h: Boolean;\n";
    std::string s = "var va: array[0.." + std::to_string(c.left->values.size() - 1) + "] of " + L + ";\n" +
                    "  vb: array[0.." + std::to_string(c.right->values.size() - 1) + "] of " + R +
                    ";\n  i, j: Integer;\n";
    std::string loop = "  for i := 0 to " + std::to_string(c.left->values.size() - 1) +
                       " do\n    for j := 0 to " + std::to_string(c.right->values.size() - 1) +
                       " do\n    begin\n";
    if (c.locals) {
        s += "procedure Pair(a: " + L + "; var b: " + R + ");\nvar " + results + "begin\n" + statements(c) +
             "end;\n";
        s += "var b: " + R + ";\nbegin\n" + valueTable("va", *c.left) + valueTable("vb", *c.right) + loop +
             "      b := vb[j]; Pair(va[i], b);\n    end;\nend.";
    } else {
        s += "  a: " + L + "; b: " + R + ";\n  " + results + "begin\n" + valueTable("va", *c.left) +
             valueTable("vb", *c.right) + loop + "      a := va[i]; b := vb[j];\n" + statements(c) +
             "    end;\nend.";
    }
    return s;
}

class OperatorMatrix : public NumberTrees, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(OperatorMatrix, TypedTreesAgreeWithTheInterpreter) {
    const std::string text = matrixScript(GetParam());
    ASSERT_TRUE(compile(text)) << messages() << text;
    EXPECT_GT(typedTrees(), 0u);
    Outcome o = runBothWays();
    EXPECT_EQ(o.code, ExecError::ErNoError) << o.out;
    EXPECT_FALSE(o.out.empty());
}

INSTANTIATE_TEST_SUITE_P(Numbers, OperatorMatrix, ::testing::ValuesIn(matrix()), [](const auto& info) {
    const MatrixCase& c = info.param;
    return std::string(c.op->name) + "_" + c.left->name + "_" + c.right->name +
           (c.locals ? "_OnTheStack" : "");
});

// ---- Results the rules fix, errors and their positions.

const ScriptCase kScripts[] = {
    {"Int64DivisionByZeroInsideAnExpression",
     "var x, y, z: Int64; i: Integer;\nbegin\n  x := 7;\n  for i := 3 downto 0 do\n  begin\n"
     "    y := (x + i) div (z + i) * 2;\n    Print(Int64ToStr(y));\n  end;\nend.",
     "6\n8\n16\n", ExecError::ErDivideByZero, 6, 5},
    {"Int64ModByZeroOnStackItems",
     "procedure P(a: Int64; var b: Int64);\nvar c: Int64;\nbegin\n  c := a mod (b - 1) + 1;\n  Print(Int64ToStr(c));\nend;\n"
     "var k: Int64;\nbegin\n  k := 4; P(10, k);\n  k := 1; P(10, k);\nend.",
     "2\n", ExecError::ErDivideByZero, 4, 3},
    {"RealDivisionByZeroInAWhileTest",
     "var d, z: Double; n: Integer;\nbegin\n  d := 1; z := 2;\n  while d / (z - 2) < 1 do n := n + 1;\nend.",
     "", ExecError::ErDivideByZero, 4, 3},
    {"DoubleOverflowIsAMathErrorWhereItHappens",
     "var d: Double; i: Integer;\nbegin\n  d := 1;\n  for i := 1 to 10 do\n  begin\n    d := d * 1e100 + 1;\n"
     "    Print(IntToStr(i));\n  end;\nend.",
     "1\n2\n3\n", ExecError::ErMathError, 6, 5},
    {"ExtendedResultTooLargeForASingle",
     "var e: Extended; s: Single;\nbegin\n  e := 1e30;\n  s := e * 1000;\n  Print('fits');\n  s := e * 1e10;\n  Print('no');\nend.",
     "fits\n", ExecError::ErMathError, 6, 3},
    {"ShiftCountsAreMaskedToTheWidth",
     "var x: Int64; n: Integer; c: Integer;\nbegin\n  x := 3; c := 64;\n  x := x shl c; Print(Int64ToStr(x));\n"
     "  c := 65; x := x shl c; Print(Int64ToStr(x));\n  x := -1; c := 66; x := x shr c; Print(Int64ToStr(x));\n"
     "  n := 5; c := 33; n := n shl c; Print(IntToStr(n));\n  x := 1; x := x shl 63; Print(Int64ToStr(x));\nend.",
     "3\n6\n4611686018427387903\n10\n-9223372036854775808\n", ExecError::ErNoError, 0, 0},
    {"Int64MinimumDividedByMinusOneWraps",
     "var x, y, q, r, t: Int64;\nbegin\n  x := -9223372036854775807 - 1; y := -1;\n  q := x div y; r := x mod y;\n"
     "  Print(Int64ToStr(q) + ' ' + Int64ToStr(r));\n  x := -17; y := 5;\n  q := x div y; r := x mod y; t := -x mod -y;\n"
     "  Print(Int64ToStr(q) + ' ' + Int64ToStr(r) + ' ' + Int64ToStr(t));\nend.",
     "-9223372036854775808 0\n-3 -2 2\n", ExecError::ErNoError, 0, 0},
    {"Int64AgainstDoubleComparesExactly",
     // 2^53 + 1 is no Double: the comparison is in Extended, not in Double.
     "var x: Int64; d: Double;\nbegin\n  x := 9007199254740993; d := 9007199254740992;\n"
     "  if x > d then Print('greater') else Print('not greater');\n  if x - 1 = d then Print('equal');\nend.",
     "greater\nequal\n", ExecError::ErNoError, 0, 0},
    {"DoubleTemporariesRoundAtEveryStep",
     // Double + Double is a Double temporary: 1e16 + 1 rounds back to 1e16 before the
     // subtraction; an Extended temporary keeps the 1.
     "var a, b, d: Double; e: Extended;\nbegin\n  a := 1e16; b := 1;\n  d := (a + b) - a; Print(IntToStr(Trunc(d)));\n"
     "  e := a; e := (e + b) - a; Print(IntToStr(Trunc(e)));\nend.",
     "0\n1\n", ExecError::ErNoError, 0, 0},
    {"Int64IntoDoubleRoundsToEven",
     "var x: Int64; d: Double;\nbegin\n  x := 9007199254740993;\n  d := x + 0; d := d - 9007199254740992.0; Print(IntToStr(Trunc(d)));\n"
     "  x := x + 2; d := x * 1; d := d - 9007199254740992.0; Print(IntToStr(Trunc(d)));\nend.",
     "0\n4\n", ExecError::ErNoError, 0, 0},
    {"MixedWidthsWrapAsTheirDestinations",
     "var c: Cardinal; b: Byte; x: Int64; n: Integer;\nbegin\n  x := -1;\n  c := 0; c := c + x; Print(Int64ToStr(c));\n"
     "  b := 250; b := b + x * 7; Print(IntToStr(b));\n  n := 2147483647; n := n + x * -1; Print(IntToStr(n));\n"
     "  x := n + 1; Print(Int64ToStr(x));\nend.",
     "4294967295\n243\n-2147483648\n-2147483647\n", ExecError::ErNoError, 0, 0},
    {"ForLoopsOverByteAndCardinalCountersWithInt64Sums",
     "var b: Byte; c: Cardinal; x: Int64;\nbegin\n  for b := 250 to 255 do x := x * 3 + b;\n  Print(Int64ToStr(x));\n"
     "  for c := 4294967290 to 4294967295 do x := x - c;\n  Print(Int64ToStr(x));\n"
     "  for b := 3 downto 0 do x := x div (b + 1);\n  Print(Int64ToStr(x));\nend.",
     "91179\n-25769712576\n-1073738024\n", ExecError::ErNoError, 0, 0},
    {"NaNsAndInfinitiesInTestsAndStores",
     "var n, p, m, d: Double; f: Boolean;\nbegin\n  n := Special(0); p := Special(1); m := Special(2);\n"
     "  f := n = n; Print(IntToStr(Ord(f)));\n  f := n < 1; Print(IntToStr(Ord(f)));\n  f := n <= 1; Print(IntToStr(Ord(f)));\n"
     "  if p > 1e308 then Print('inf above');\n  if m < -1e308 then Print('-inf below');\n"
     "  d := n; Print(Bits(d));\n  d := p + 1; Print(Bits(d));\n  d := 1 / p; Print(Bits(d));\n  d := p - p; Print(Bits(d));\nend.",
     nullptr, ExecError::ErNoError, 0, 0},
    // A NaN is unequal to everything, itself too, and neither below nor above anything: in
    // stored comparisons, in branches and in variants.
    {"NaNIsUnorderedInEveryComparison",
     "var n: Double; v: Variant; f: Boolean; s: string;\nbegin\n  n := Special(0);\n"
     "  f := n = n; s := s + IntToStr(Ord(f));\n  f := n <> n; s := s + IntToStr(Ord(f));\n"
     "  f := n < 1; s := s + IntToStr(Ord(f));\n  f := n <= 1; s := s + IntToStr(Ord(f));\n"
     "  f := n > 1; s := s + IntToStr(Ord(f));\n  f := n >= 1; s := s + IntToStr(Ord(f));\n"
     "  if n < 1 then s := s + 'L';\n  if n >= 1 then s := s + 'G';\n  if n <> 1 then s := s + 'N';\n"
     "  if not (n = 1) then s := s + 'E';\n"
     "  v := n; f := v = v; s := s + IntToStr(Ord(f));\n  f := v <> 1; s := s + IntToStr(Ord(f));\n"
     "  Print(s);\nend.",
     "010000NE01\n", ExecError::ErNoError, 0, 0},
    {"DoubleNewtonIterationWithTests",
     "var x, r: Double; i, steps: Integer;\nbegin\n  for i := 1 to 50 do\n  begin\n    x := i; r := x;\n"
     "    while r * r - x > 0.000001 * x do\n    begin\n      r := (r + x / r) * 0.5;\n      steps := steps + 1;\n    end;\n"
     "  end;\n  Print(IntToStr(steps) + ' ' + IntToStr(Trunc(r * 1000)));\nend.",
     "273 7071\n", ExecError::ErNoError, 0, 0},
    // Double op Double rounds twice in the interpreter (to Extended, then to Double): each
    // of these differs from the result rounded once, which double precision would give.
    {"DoubleResultsRoundTwiceAsTheInterpreterRoundsThem",
     "var a, b, c, m, n, q, r: Double; i: Integer;\nbegin\n"
     "  a := 1; b := 4503599627370497.0 / 4503599627370496.0 / 9007199254740992.0;\n"
     "  m := 5521446077; n := 6548427115; q := 3383030883935782; r := 15287961;\n"
     "  for i := 1 to 2 do\n  begin\n"
     "    c := a + b; Print(Bits(c));\n    c := m * n; Print(Bits(c));\n    c := q / r; Print(Bits(c));\n"
     "    c := a - b; Print(Bits(c));\n  end;\nend.",
     "3FFF8000000000000000\n403FFAE35B32A7E4E000\n401AD3093545D25A4000\n3FFEFFFFFFFFFFFFF800\n"
     "3FFF8000000000000000\n403FFAE35B32A7E4E000\n401AD3093545D25A4000\n3FFEFFFFFFFFFFFFF800\n",
     ExecError::ErNoError, 0, 0},
    // Results that double precision leaves to the Extended rule: powers of two, subnormals,
    // overflows, zero divisors, infinities and NaNs as operands.
    {"DoublePrecisionEdgesGoToTheExtendedRule",
     "var a, b, c, t, p, n: Double; s: string;\nbegin\n"
     "  a := 0.75; b := 0.25; c := a + b; s := Bits(c);\n  c := a * 4; s := s + ' ' + Bits(c);\n"
     "  t := Special(3); c := t * 0.5; s := s + ' ' + Bits(c);\n  c := t + t; s := s + ' ' + Bits(c);\n"
     "  c := t / 3; s := s + ' ' + Bits(c);\n  p := Special(1); n := Special(0);\n"
     "  c := p * 0.5; s := s + ' ' + Bits(c);\n  c := n * a; s := s + ' ' + Bits(c);\n"
     "  c := a - a; s := s + ' ' + Bits(c);\n  Print(s);\n  c := 1e300; c := c * 1e10;\nend.",
     nullptr, ExecError::ErMathError, 13, 15},
    {"DoubleDivisionByZeroFromTwoDoubles", "var a, b, c: Double;\nbegin\n  a := 1; c := a / b;\nend.", "",
     ExecError::ErDivideByZero, 3, 11},
    // Loops run as one entry: a statement failing in the middle (its error where the
    // interpreter has it), a NaN stored, tests and jumps inside the body, inner loops.
    {"LoopStatementFailsAfterSomeRounds",
     "var d: Double; i: Integer;\nbegin\n  while i < 5 do\n  begin\n    d := d + 1 / (3 - i);\n"
     "    i := i + 1;\n  end;\nend.",
     "", ExecError::ErDivideByZero, 5, 5},
    {"LoopIntegerStatementFails",
     "var d: Double; i, n: Integer;\nbegin\n  while i < 5 do\n  begin\n    d := d + i;\n    n := n + 10 div (3 - i);\n"
     "    i := i + 1;\n  end;\nend.",
     "", ExecError::ErDivideByZero, 6, 5},
    {"ForLoopsWithExpressionLimitsUpAndDown",
     "var x: Int64; d: Double; i, n: Integer;\nbegin\n  n := 10;\n  for i := 0 to n - 1 do\n  begin\n"
     "    x := x * 3 + i;\n    d := d + x / 7;\n  end;\n  for i := n * 2 downto n + 1 do x := x div (i - 12);\nend.",
     "", ExecError::ErDivideByZero, 9, 34},
    // Integer x := y op z and FOR steps on plain variables inside loops run as one entry,
    // up to a division by zero in the middle of a round.
    {"LoopIntegerStepsAndForStepsOnVariables",
     "var d: Double; i, n, k, z, lim: Integer;\nbegin\n  lim := 6;\n"
     "  for i := 1 to lim do\n  begin\n    d := d + i * 0.5;\n    n := n + i;\n  end;\n"
     "  for i := lim downto 1 do\n  begin\n    d := d - i * 0.25;\n    n := n - i;\n  end;\n"
     "  Print(IntToStr(Trunc(d * 100)) + ' ' + IntToStr(n) + ' ' + IntToStr(i));\n"
     "  z := 3; i := 0;\n  while i < 10 do\n  begin\n    d := d + i * 0.5;\n    n := n + i;\n"
     "    k := n mod z;\n    z := z - 1;\n    i := i + 1;\n    Print(IntToStr(k));\n  end;\nend.",
     "525 0 1\n0\n1\n0\n", ExecError::ErDivideByZero, 20, 5},
    // Plain assignments between variables: exact, or rounded once (an Int64 past 2^53).
    {"AssignmentsBetweenNumberVariables",
     "var d, e: Double; x, y: Int64; i: Integer;\nbegin\n  i := -2147483647 - 1; d := i; Print(Bits(d));\n"
     "  x := i; Print(Int64ToStr(x));\n  x := 9007199254740993; d := x; Print(Bits(d));\n"
     "  x := 9007199254740995; d := x; Print(Bits(d));\n  y := x; Print(Int64ToStr(y));\n"
     "  e := Special(0); d := e; Print(Bits(d));\n  e := Special(4); d := e; Print(Bits(d));\nend.",
     nullptr, ExecError::ErNoError, 0, 0},
    {"LoopStoresANaN",
     "var d, n: Double; k: Integer;\nbegin\n  n := Special(0);\n  while k < 3 do\n  begin\n"
     "    d := n + k;\n    k := k + 1;\n  end;\n  Print(Bits(d) + ' ' + IntToStr(k));\nend.",
     nullptr, ExecError::ErNoError, 0, 0},
    {"LoopsWithTestsJumpsAndInnerLoops",
     "var x, s: Int64; i, j: Integer; d: Double;\nbegin\n  for i := 1 to 20 do\n  begin\n    x := i; j := 0;\n"
     "    repeat\n      if x mod 2 = 0 then x := x div 2 else x := 3 * x + 1;\n      j := j + 1;\n"
     "    until x = 1;\n    s := s + j;\n    d := d + j / 2;\n    if d > 100 then d := d - 100.5;\n  end;\n"
     "  Print(Int64ToStr(s) + ' ' + IntToStr(Trunc(d * 10)));\nend.",
     nullptr, ExecError::ErNoError, 0, 0},
    // div and mod by powers of two truncate towards zero, negative dividends too, in every
    // width; the Int64 extremes and the largest power of two an Int64 holds.
    {"DivAndModByPowersOfTwo",
     "var x, q, r: Int64; c: Cardinal; b: Byte; i: Integer; s: string;\nbegin\n"
     "  for i := -9 to 9 do\n  begin\n    x := i * 123456789012345 + i;\n"
     "    q := x div 1; r := x mod 1; s := Int64ToStr(q) + ' ' + Int64ToStr(r);\n"
     "    q := x div 2; r := x mod 2; s := s + ' ' + Int64ToStr(q) + ' ' + Int64ToStr(r);\n"
     "    q := (x - 3) div 1024; r := (x + 5) mod 1024; s := s + ' ' + Int64ToStr(q) + ' ' + Int64ToStr(r);\n"
     "    q := x div 4611686018427387904; r := x mod 4611686018427387904; s := s + ' ' + Int64ToStr(q) + ' ' + Int64ToStr(r);\n"
     "    c := x div 16; b := x mod 256; s := s + ' ' + Int64ToStr(c) + ' ' + IntToStr(b);\n"
     "    if x mod 2 = 1 then s := s + ' odd';\n    if x mod 2 = -1 then s := s + ' -odd';\n"
     "    Print(s);\n  end;\n"
     "  x := -9223372036854775807 - 1; q := x div 2; r := x mod 4611686018427387904;\n"
     "  Print(Int64ToStr(q) + ' ' + Int64ToStr(r));\n"
     "  x := 9223372036854775807; q := x div 4611686018427387904; r := x mod 8;\n"
     "  Print(Int64ToStr(q) + ' ' + Int64ToStr(r));\nend.",
     nullptr, ExecError::ErNoError, 0, 0},
    // Products by a power of two in double precision: integers near and past 2^53, results
    // at the ends of the range, infinities, NaNs and signed zeros, the factor on either side.
    {"ProductsByPowersOfTwo",
     "var x: Int64; n: Integer; d, e: Double; t: Extended; k: Integer; s: string;\nbegin\n"
     "  for k := 0 to 9 do\n  begin\n"
     "    case k of\n      0: x := 9007199254740992;\n      1: x := 9007199254740993;\n"
     "      2: x := -9007199254740994;\n      3: x := -9223372036854775807 - 1;\n"
     "      4: x := 9223372036854775807;\n      5: x := 0;\n      6: x := -12345;\n"
     "      7: x := 36028797018963968;\n      8: x := 36028797018963971;\n      9: x := 65535;\n    end;\n"
     "    n := x;\n"
     "    d := 0.5; d := d + (x and 65535) / 65536.0; s := Bits(d);\n"
     "    d := x / 65536.0; s := s + ' ' + Bits(d);\n"
     "    t := x * 0.25; s := s + ' ' + Bits(t);\n"
     "    d := 0.125 * x + 1; s := s + ' ' + Bits(d);\n"
     "    d := n * 0.5 - x; s := s + ' ' + Bits(d);\n"
     "    d := n * 2.0; s := s + ' ' + Bits(d);\n"
     "    Print(s);\n  end;\n"
     "  for k := 0 to 4 do\n  begin\n"
     "    e := Special(k); d := e * 0.5; s := Bits(d);\n    d := e * 1024.0 + 0; s := s + ' ' + Bits(d);\n"
     "    t := 0.25 * e; s := s + ' ' + Bits(t);\n    Print(s);\n  end;\n"
     "  e := 1e-300; d := e / 1099511627776.0 / 1099511627776.0; Print(Bits(d));\n"
     "  e := 1e-307; d := e * 0.0009765625; Print(Bits(d));\n"
     "  e := 1e308; t := e * 4.0; Print(Bits(t));\n"
     "  d := e * 2.0;\n  Print('not reached');\nend.",
     nullptr, ExecError::ErMathError, 35, 15},
    // Products, quotients, sums and differences of two Doubles computed by the node above
    // them: operands whose results round twice, overflow, divide by zero, or are NaNs.
    {"OperationsOnTwoDoublesInsideLargerExpressions",
     "var a, b, c, m, n, q, r, z, h: Double; i: Integer; s: string;\nbegin\n"
     "  a := 1; b := 4503599627370497.0 / 4503599627370496.0 / 9007199254740992.0;\n"
     "  m := 5521446077; n := 6548427115; q := 3383030883935782; r := 15287961; h := 1e300;\n"
     "  for i := 1 to 3 do\n  begin\n"
     "    c := m * n - a; s := Bits(c);\n    c := a + q / r; s := s + ' ' + Bits(c);\n"
     "    c := (a + b) * (a - b); s := s + ' ' + Bits(c);\n    c := m * n + q / r; s := s + ' ' + Bits(c);\n"
     "    c := (m - n) / (a + b); s := s + ' ' + Bits(c);\n"
     "    if i = 2 then begin a := Special(0); b := Special(1); end;\n"
     "    Print(s);\n  end;\n"
     "  c := h * h + 1;\n  Print('not reached');\nend.",
     nullptr, ExecError::ErMathError, 15, 3},
    {"DivisionByZeroInsideASum", "var a, z, c: Double;\nbegin\n  a := 1;\n  c := 2 + a / z;\nend.", "",
     ExecError::ErDivideByZero, 4, 3},
    // A Double compared with an Extended product (c * y, c an Extended constant or a
    // Double) or with an Extended constant: values close to the product on both sides,
    // far from it, zeros, infinities, NaNs, subnormal and huge products, either side.
    {"DoublesAgainstExtendedProductsAndConstants",
     "var y, d, w, f: Double; e: Extended; i, j: Integer; s: string;\n"
     "  ys: array[0..9] of Double;\nbegin\n"
     "  ys[0] := 1; ys[1] := 3; ys[2] := 0.1; ys[3] := 123456.789; ys[4] := -2.5; ys[5] := 0;\n"
     "  ys[6] := 1e-310; ys[7] := 1e300; ys[8] := Special(1); ys[9] := Special(0);\n"
     "  f := 0.3;\n"
     "  for i := 0 to 9 do\n  begin\n    y := ys[i]; s := '';\n"
     "    for j := 0 to 6 do\n    begin\n"
     "      e := 0.000001 * y; d := e;\n"
     "      case j of\n        1: d := d + d * 0.0000000000000003;\n        2: d := d - d * 0.0000000000000003;\n"
     "        3: d := d * 2;\n        4: d := -d;\n        5: d := Special(1);\n        6: d := Special(0);\n      end;\n"
     "      if d > 0.000001 * y then s := s + '>' else s := s + '.';\n"
     "      if d >= 0.000001 * y then s := s + 'G' else s := s + '.';\n"
     "      if d < y * 0.000001 then s := s + '<' else s := s + '.';\n"
     "      if 0.000001 * y <= d then s := s + 'L' else s := s + '.';\n"
     "      if d = 0.000001 * y then s := s + '=' else s := s + '.';\n"
     "      if d <> 0.000001 * y then s := s + '#' else s := s + '.';\n"
     "      if d * 3 > f * y then s := s + 'f' else s := s + '.';\n"
     "      if y * 0.1 < d then s := s + 't' else s := s + '.';\n"
     "      if d > 0.1 then s := s + 'c' else s := s + '.';\n"
     "      if 0.000001 >= d then s := s + 'C' else s := s + '.';\n"
     "      if d <> 1e-310 then s := s + 'n' else s := s + '.';\n"
     "      if d < 1e400 then s := s + 'h' else s := s + '.';\n"
     "      s := s + ' ';\n    end;\n    Print(s);\n  end;\n"
     "  w := 0.1; if w > 0.1 then Print('above') else if w < 0.1 then Print('below');\nend.",
     nullptr, ExecError::ErNoError, 0, 0},
    // A constant that is subnormal as a Double is far from its nearest Double: the
    // comparison takes the Extended product.
    {"DoublesAgainstProductsOfTinyConstants",
     "var y, d: Double; e: Extended; j: Integer; s: string;\nbegin\n  y := 1e300;\n"
     "  for j := 0 to 5 do\n  begin\n    e := 1.2345e-315 * y; d := e;\n"
     "    case j of\n      1: d := d * 1.0000001;\n      2: d := d * 0.9999999;\n"
     "      3: d := d * 1.00000000001;\n      4: d := d * 0.99999999999;\n    end;\n"
     "    if d > 1.2345e-315 * y then s := s + '>' else s := s + '.';\n"
     "    if 1.2345e-315 * y > d then s := s + '<' else s := s + '.';\n  end;\n  Print(s);\nend.",
     nullptr, ExecError::ErNoError, 0, 0},
    {"LoopOnStackItems",
     "function Root(x: Double): Double;\nvar r: Double; k: Integer;\nbegin\n  r := x;\n"
     "  while r * r - x > 0.000001 * x do\n  begin\n    r := (r + x / r) * 0.5;\n    k := k + 1;\n  end;\n"
     "  Result := r + k;\nend;\nbegin\n  Print(IntToStr(Trunc(Root(2) * 1000)) + ' ' + IntToStr(Trunc(Root(1e6))));\nend.",
     nullptr, ExecError::ErNoError, 0, 0},
};

class ScriptsBothWays : public NumberTrees, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptsBothWays, SameOutputErrorsAndPositions) {
    expectCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Numbers, ScriptsBothWays, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- What the decoder makes of them.

TEST_F(NumberTrees, DoublesAreComputedInDoublePrecisionAndLoopsRunAsOneEntry) {
    ASSERT_TRUE(
        compile("var a, b, c: Double; e: Extended; i: Integer;\nbegin\n  a := 3; b := 7;\n"
                "  for i := 1 to 10 do\n  begin\n    c := (a + b) * 0.5 - a / b;\n    e := c + a;\n  end;\n"
                "  while c < 100 do c := c * 2 + 1;\nend."))
        << messages();
    size_t doubleNodes = 0, loops = 0, generalAssigns = 0;
    forEachRoutine([&](uint32_t, const std::string&, const DecodedRoutine& d) {
        loops += d.loops.size();
        for (size_t j = 0; j < d.code.size(); j += 1 + d.code[j].skip) // statements, not parts
            generalAssigns += d.code[j].fn == FastOps::assignNumber;
        for (const Instr& in : d.code)
            if (in.seq && in.seq->numbers)
                for (const NumberNode& n : in.seq->numbers->nodes)
                    doubleNodes += n.dval != nullptr;
    });
    // + and - always; * and / with a fused multiply-add (c * 2 too, as 2 is a Double).
    EXPECT_GE(doubleNodes, number_nodes::doubleProductsExact() ? 5u : 2u);
    EXPECT_EQ(loops, 2u);
    EXPECT_EQ(generalAssigns, 0u); // a := 3: an Integer into a Double, typed
    EXPECT_EQ(runBothWays().code, ExecError::ErNoError);
}

// Tests against an Extended product or constant, products by powers of two, div and mod
// by powers of two: each has its own node, and the stores their fused forms.
TEST_F(NumberTrees, CommonShapesGetTheirOwnNodes) {
    ASSERT_TRUE(
        compile("var x, r, m: Int64; d, y: Double; n: Integer;\nbegin\n  y := 2; d := 1; x := 12345;\n"
                "  while d * d - y > 0.000001 * y do d := (d + y / d) * 0.5;\n"
                "  while x > 0 do\n  begin\n    if x mod 2 = 1 then r := r + x;\n    x := x div 2;\n"
                "    d := d + (x and 255) / 256.0;\n    if d > 0.1 then m := m + 1;\n  end;\n"
                "  Print(IntToStr(Trunc(d * 1000)) + ' ' + Int64ToStr(r) + ' ' + Int64ToStr(m));\nend."))
        << messages();
    size_t doubleCompares = 0, powerOfTwoDivisions = 0, scaled = 0, fusedStores = 0;
    forEachRoutine([&](uint32_t, const std::string&, const DecodedRoutine& d) {
        for (const Instr& in : d.code) {
            if (!in.seq || !in.seq->numbers) continue;
            const NumberTree& t = *in.seq->numbers;
            fusedStores += t.store && t.store != number_nodes::storeInt64At &&
                           t.store != number_nodes::storeDoubleValueAt &&
                           t.store != number_nodes::storeDoubleAt &&
                           t.store != number_nodes::storeRoundedDoubleAt &&
                           t.store != number_nodes::storeIntAny && t.store != number_nodes::storeRealAny;
            for (const NumberNode& n : t.nodes) {
                doubleCompares += n.kp != nullptr && n.form == NumberNode::Form::Int;
                scaled += n.dval && n.rp && !n.r && n.kp == nullptr &&
                          std::find(number_tables::kScaled.begin(), number_tables::kScaled.end(), n.dval) !=
                              number_tables::kScaled.end();
                for (const auto& byType : number_tables::kIntByPowerOfTwo)
                    for (const auto& byForm : byType)
                        powerOfTwoDivisions +=
                            std::find(byForm.begin(), byForm.end(), n.ival) != byForm.end();
            }
        }
    });
    EXPECT_EQ(doubleCompares, 2u); // the product, the constant 0.1
    EXPECT_EQ(powerOfTwoDivisions, 2u);
    EXPECT_GE(scaled, number_nodes::doubleProductsExact() ? 1u : 0u);
    EXPECT_GE(fusedStores, 3u);
    Outcome o = runBothWays();
    EXPECT_EQ(o.code, ExecError::ErNoError);
    EXPECT_EQ(o.out, "3199 15048 14\n");
}

TEST_F(NumberTrees, TheLineHookStillComesInLoopsRunAsOneEntry) {
    ASSERT_TRUE(compile(
        "var d: Double; i: Integer;\nbegin\n  for i := 1 to 100000 do d := d + i * 0.5;\n"
        "  i := 0;\n  while i < 100000 do\n  begin\n    d := d * 0.5;\n    i := i + 1;\n  end;\nend."))
        << messages();
    int calls = 0;
    script_.OnLine = [&](TPSScript&) { ++calls; };
    ASSERT_TRUE(script_.Execute());
    // 200 000 backward jumps: once per interval, and once before the first instruction.
    const int expected = 200000 / static_cast<int>(TPSScript::kLineHookInterval);
    EXPECT_GE(calls, expected - 2);
    EXPECT_LE(calls, expected + 4);
}

// Double precision against the Extended rule on operands of every magnitude, and on
// products and quotients of integers, where twice-rounded results are frequent.
TEST(DoublePrecision, GivesTheExtendedRulesBitsOrFails) {
    using number_nodes::DoubleForm;
    if (!number_nodes::doubleProductsExact()) GTEST_SKIP() << "no fused multiply-add";
    std::mt19937_64 random(7);
    auto anyDouble = [&] {
        const uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    };
    auto integer = [&] { return static_cast<double>((random() >> 30) | (uint64_t{1} << 33)); };
    const CalcOp ops[] = {CalcOp::Add, CalcOp::Sub, CalcOp::Mul, CalcOp::Div};
    size_t differences = 0; // results rounded once would differ: the proof's hard cases
    const TPSStack stack;
    for (const CalcOp op : ops) {
        const auto eval =
            number_tables::kDoubleCalc[static_cast<size_t>(op)]
                                      [static_cast<size_t>(DoubleForm::Double) * number_nodes::kDoubleForms +
                                       static_cast<size_t>(DoubleForm::Double)];
        for (int k = 0; k < 300000; ++k) {
            double a, b;
            switch (k % 3) {
            case 0:
                a = anyDouble(), b = anyDouble();
                break;
            case 1:
                a = integer(), b = integer();
                break;
            default: // a sum that lands next to half a place of the larger operand
                a = 1 + static_cast<double>(random() >> 12) * 0x1p-52;
                b = std::ldexp(1 + static_cast<double>(random() >> 12) * 0x1p-52,
                               -53 - static_cast<int>(k % 3));
            }
            NumberNode n;
            n.lp = &a;
            n.rp = &b;
            ExprEval ev{stack, 0};
            const double got = eval(n, ev);
            long double r = 0;
            const bool fails = realOp(a, op, b, r) == RealOutcome::DivideByZero || !std::isfinite(r) ||
                               !realFits(BaseType::Double, r);
            ASSERT_EQ(ev.failed, fails) << a << " " << static_cast<int>(op) << " " << b;
            if (fails) continue;
            const double want = static_cast<double>(r);
            ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0)
                << a << " " << static_cast<int>(op) << " " << b;
            double once = 0;
            switch (op) {
            case CalcOp::Add:
                once = a + b;
                break;
            case CalcOp::Sub:
                once = a - b;
                break;
            case CalcOp::Mul:
                once = a * b;
                break;
            default:
                once = a / b;
            }
            differences += once != want;
        }
    }
    EXPECT_GT(differences, 0u); // the operands reached the cases the proof leaves out
}

} // namespace
