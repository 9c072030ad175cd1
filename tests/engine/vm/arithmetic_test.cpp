// CalcAssign and Compare: integer wrap-around without undefined behaviour, float faults,
// strings, sets, and the comparison operator codes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/vm/convert.h"
#include "engine/vm/text.h"
#include "program.h"

using namespace tessaline::engine;
using namespace tessaline::engine::test;

namespace {

// One run of "destination op= value". Both operands are given as the encoded bytes of their types,
// and the expected result as the text that show() makes of the destination, so one table can mix
// all types.
struct CalcCase {
    const char* what;
    BaseType dest;
    std::string initial; // encoded value of the destination's type
    CalcOp op;
    BaseType src;
    std::string value;
    std::string expect; // "!" + error code for a run-time error
};

// Turns a value into text by its base type. Real types share one reader, a Variant prints what it
// holds, and whatever has no case of its own is read as an ordinal.
std::string show(ValueRef v) {
    switch (v.type->baseType()) {
    case BaseType::Single:
    case BaseType::Double:
    case BaseType::Extended:
    case BaseType::Currency:
        return realToText(readReal(v));
    case BaseType::String:
    case BaseType::WideString:
        return readString(v);
    case BaseType::Variant:
        return as<PSVariant>(v.data).toString();
    default:
        return std::to_string(readOrdinal(v));
    }
}

class Calc : public ::testing::TestWithParam<CalcCase> {};

// Builds a small program that stores the initial value in a global and applies the operator to it,
// then runs it. The destination is a global so that it can still be read through exec after the
// run.
TEST_P(Calc, ResultInTheDestinationsWidth) {
    const CalcCase& cs = GetParam();
    Program p;
    uint32_t dt = p.type(cs.dest);
    uint32_t st = p.type(cs.src);
    uint32_t g = p.global(dt);
    CodeBuilder c;
    // The initial value has to be stored first, because calcAssign reads its destination as the
    // left operand.
    c.assign(var(g), Operand::constant(dt, cs.initial));
    c.calcAssign(cs.op, var(g), Operand::constant(st, cs.value));
    c.ret();
    p.main(c.take());
    TPSExec exec;
    RunResult r = runContainer(exec, p.bytes());
    // A leading '!' marks an expected error; the rest is compared as the decimal number of the
    // code. The value of the destination is not looked at in that case.
    if (cs.expect[0] == '!') {
        EXPECT_EQ(std::to_string(static_cast<int>(r.code)), cs.expect.substr(1))
            << cs.what << ": " << r.text();
        return;
    }
    // Fatal on purpose: after a failed run the global would not hold a result worth comparing.
    ASSERT_TRUE(r.ok) << cs.what << ": " << r.text();
    EXPECT_EQ(show(exec.GetGlobalVar(g)), cs.expect) << cs.what;
}

// The smallest values matter because dividing them by -1 gives a quotient one above the largest
// value, which C++ leaves undefined and the cases below expect to wrap.
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

// Results keep the low bits of the destination's width: 250 + 10 is 260, which leaves 4 in a Byte,
// and 3 * 256 leaves 0. Division cuts toward zero and mod fits it: -7 is -3 * 2 - 1. A shift count
// of 33 is masked to 1 for 32 bits. The logical shift moves zeros in from the left, so -8
// (FFFFFFF8) becomes 7FFFFFFC, which is 2147483644, and an Int64 -1 shifted by 60 keeps four bits,
// 15. Both div and mod by zero give error 15.
INSTANTIATE_TEST_SUITE_P(
    Integers, Calc,
    ::testing::Values(CalcCase{"Byte wraps", BaseType::U8, raw<uint8_t>(250), CalcOp::Add, BaseType::S32,
                               raw<int32_t>(10), "4"},
                      CalcCase{"Byte * 256 is 0", BaseType::U8, raw<uint8_t>(3), CalcOp::Mul, BaseType::S32,
                               raw<int32_t>(256), "0"},
                      CalcCase{"LongInt overflow wraps", BaseType::S32, raw<int32_t>(INT32_MAX), CalcOp::Add,
                               BaseType::S32, raw<int32_t>(1), std::to_string(kMin32)},
                      CalcCase{"LongInt MIN div -1", BaseType::S32, raw<int32_t>(kMin32), CalcOp::Div,
                               BaseType::S32, raw<int32_t>(-1), std::to_string(kMin32)},
                      CalcCase{"Int64 MIN div -1", BaseType::S64, raw<int64_t>(kMin64), CalcOp::Div,
                               BaseType::S32, raw<int32_t>(-1), std::to_string(kMin64)},
                      CalcCase{"Int64 MIN mod -1", BaseType::S64, raw<int64_t>(kMin64), CalcOp::Mod,
                               BaseType::S32, raw<int32_t>(-1), "0"},
                      CalcCase{"integer divide truncates toward zero", BaseType::S32, raw<int32_t>(-7),
                               CalcOp::Div, BaseType::S32, raw<int32_t>(2), "-3"},
                      CalcCase{"mod takes the dividend's sign", BaseType::S32, raw<int32_t>(-7), CalcOp::Mod,
                               BaseType::S32, raw<int32_t>(2), "-1"},
                      CalcCase{"unsigned divide", BaseType::U32, raw<uint32_t>(0xFFFFFFFE), CalcOp::Div,
                               BaseType::S32, raw<int32_t>(2), "2147483647"},
                      CalcCase{"integer divide by zero", BaseType::S32, raw<int32_t>(1), CalcOp::Div,
                               BaseType::S32, raw<int32_t>(0), "!15"},
                      CalcCase{"mod by zero", BaseType::U8, raw<uint8_t>(1), CalcOp::Mod, BaseType::S32,
                               raw<int32_t>(0), "!15"},
                      CalcCase{"shift count is masked", BaseType::S32, raw<int32_t>(1), CalcOp::Shl,
                               BaseType::S32, raw<int32_t>(33), "2"},
                      CalcCase{"shr is logical", BaseType::S32, raw<int32_t>(-8), CalcOp::Shr, BaseType::S32,
                               raw<int32_t>(1), "2147483644"},
                      CalcCase{"Int64 shr is logical", BaseType::S64, raw<int64_t>(-1), CalcOp::Shr,
                               BaseType::S32, raw<int32_t>(60), "15"},
                      CalcCase{"xor", BaseType::U16, raw<uint16_t>(0xF0F0), CalcOp::Xor, BaseType::U16,
                               raw<uint16_t>(0xFFFF), "3855"},
                      CalcCase{"integer with a float is refused", BaseType::S32, raw<int32_t>(1), CalcOp::Add,
                               BaseType::Double, raw<double>(1), "!12"}));

// A real destination makes Div a true division even for an integer source: 7 by 2 is 3.5. Zero by
// zero is error 15 too, not a NaN. Whether a product overflows depends on the destination: 1e308 *
// 10 fails in Double but fits Extended, and 3e38 * 10 is too large for Single. Currency is stored
// as an Int64 in units of 1/10000, so 15000 is 1.5; the raw product 225000000 has to be divided by
// 10000 once, leaving 22500, which is 2.25.
INSTANTIATE_TEST_SUITE_P(
    Floats, Calc,
    ::testing::Values(CalcCase{"Double add", BaseType::Double, raw<double>(0.5), CalcOp::Add, BaseType::S32,
                               raw<int32_t>(2), "2.5"},
                      CalcCase{"float divide", BaseType::Double, raw<double>(7), CalcOp::Div, BaseType::S32,
                               raw<int32_t>(2), "3.5"},
                      CalcCase{"float divide by zero", BaseType::Double, raw<double>(1), CalcOp::Div,
                               BaseType::Double, raw<double>(0), "!15"},
                      CalcCase{"zero by zero", BaseType::Extended, rawExtended(0), CalcOp::Div, BaseType::S32,
                               raw<int32_t>(0), "!15"},
                      CalcCase{"overflow to infinity", BaseType::Double, raw<double>(1e308), CalcOp::Mul,
                               BaseType::Double, raw<double>(10), "!16"},
                      CalcCase{"Extended fits what Double cannot", BaseType::Extended, rawExtended(1e308L),
                               CalcOp::Mul, BaseType::Double, raw<double>(10), "1e+309"},
                      CalcCase{"Single overflow on store", BaseType::Single, raw<float>(3e38f), CalcOp::Mul,
                               BaseType::S32, raw<int32_t>(10), "!16"},
                      CalcCase{"mod on floats is refused", BaseType::Double, raw<double>(1), CalcOp::Mod,
                               BaseType::S32, raw<int32_t>(1), "!12"},
                      CalcCase{"Currency multiply keeps 4 places", BaseType::Currency, raw<int64_t>(15000),
                               CalcOp::Mul, BaseType::Currency, raw<int64_t>(15000), "2.25"},
                      CalcCase{"Currency divide by zero", BaseType::Currency, raw<int64_t>(1), CalcOp::Div,
                               BaseType::S32, raw<int32_t>(0), "!15"}));

// Text destinations accept Add only from these cases' sources, a Char or another kind of string,
// and keep their own type; Sub gives error 12. The last case works on plain bytes: 1 or 2 sets
// both bits, which is 3.
INSTANTIATE_TEST_SUITE_P(
    Others, Calc,
    ::testing::Values(CalcCase{"string concatenation", BaseType::String, encodeStringValue("ab"), CalcOp::Add,
                               BaseType::Char, "c", "abc"},
                      CalcCase{"string subtract is refused", BaseType::String, encodeStringValue("ab"),
                               CalcOp::Sub, BaseType::String, encodeStringValue("b"), "!12"},
                      CalcCase{"WideString concatenation", BaseType::WideString, encodeWideStringValue(u"x"),
                               CalcOp::Add, BaseType::String, encodeStringValue("y"), "xy"},
                      CalcCase{"set union", BaseType::U8, raw<uint8_t>(1), CalcOp::Or, BaseType::U8,
                               raw<uint8_t>(2), "3"}));

// One comparison of two encoded values whose types may differ.
struct CompareCase {
    const char* what;
    CompareOp op;
    BaseType lt;
    std::string left;
    BaseType rt;
    std::string right;
    int expect; // 1 true, 0 false, negative: -error code
};

class Compare : public ::testing::TestWithParam<CompareCase> {};

// Runs one comparison as a program of its own and reads the Boolean result back from a global.
TEST_P(Compare, GivesABoolean) {
    const CompareCase& cs = GetParam();
    Program p;
    // The result type is a U8 under the name BOOLEAN, so it reads back as the number 0 or 1.
    uint32_t boolean = p.type(BaseType::U8, "BOOLEAN");
    uint32_t lt = p.type(cs.lt);
    uint32_t rt = p.type(cs.rt);
    uint32_t g = p.global(boolean);
    uint32_t l = p.global(lt);
    CodeBuilder c;
    // The left side from a variable, the right side as a constant.
    c.assign(var(l), Operand::constant(lt, cs.left));
    c.compare(cs.op, var(g), var(l), Operand::constant(rt, cs.right));
    c.ret();
    p.main(c.take());
    TPSExec exec;
    RunResult r = runContainer(exec, p.bytes());
    // Errors are kept as negative numbers so that they cannot be mistaken for the results 0 and 1:
    // -12 expects code 12.
    if (cs.expect < 0) {
        EXPECT_EQ(static_cast<int>(r.code), -cs.expect) << cs.what << ": " << r.text();
        return;
    }
    ASSERT_TRUE(r.ok) << cs.what << ": " << r.text();
    EXPECT_EQ(exec.Globals().GetInt(g), cs.expect) << cs.what;
}

// Mixed integers must be compared by value. In 32 bits, FFFFFFFF and -1 would be equal, and as
// unsigned 64-bit numbers -1 would be above 1. Strings compare by unsigned bytes: "Z" is 5A and
// comes before E4, which as a signed char would be negative and come first.
INSTANTIATE_TEST_SUITE_P(
    Table, Compare,
    ::testing::Values(CompareCase{"= is code 5", CompareOp::Equal, BaseType::S32, raw<int32_t>(3),
                                  BaseType::S32, raw<int32_t>(3), 1},
                      CompareCase{"<> is code 4", CompareOp::NotEqual, BaseType::S32, raw<int32_t>(3),
                                  BaseType::S32, raw<int32_t>(3), 0},
                      CompareCase{"LongWord max > LongInt -1, exactly", CompareOp::Greater, BaseType::U32,
                                  raw<uint32_t>(0xFFFFFFFF), BaseType::S32, raw<int32_t>(-1), 1},
                      CompareCase{"Int64 against LongWord", CompareOp::Less, BaseType::S64, raw<int64_t>(-1),
                                  BaseType::U32, raw<uint32_t>(1), 1},
                      CompareCase{"integer against float", CompareOp::LessEqual, BaseType::S32,
                                  raw<int32_t>(2), BaseType::Double, raw<double>(2.0), 1},
                      CompareCase{"strings by bytes", CompareOp::Less, BaseType::String,
                                  encodeStringValue("Z"), BaseType::String, encodeStringValue("\xE4"), 1},
                      CompareCase{"Char against string", CompareOp::Equal, BaseType::Char, "a",
                                  BaseType::String, encodeStringValue("a"), 1},
                      CompareCase{"string against number is refused", CompareOp::Equal, BaseType::String,
                                  encodeStringValue("1"), BaseType::S32, raw<int32_t>(1), -12},
                      CompareCase{"ordering two classes is refused", CompareOp::Less, BaseType::Class,
                                  std::string(), BaseType::Class, std::string(), -2}));

// Runs the set operators in one program, with a result global for each comparison until the last
// two, which share r4. The table above is registered as Table/Compare, so this plain test does not
// mix with its fixture.
TEST(Compare, SetsAndIn) {
    Program p;
    uint32_t boolean = p.type(BaseType::U8, "BOOLEAN");
    uint32_t i32 = p.type(BaseType::S32);
    // Ten elements take two bytes. Element n is bit n mod 8 of byte n div 8, so 9 is bit 1 of the
    // second byte.
    uint32_t st = p.set(10);
    uint32_t a = p.global(st), b = p.global(st);
    uint32_t r1 = p.global(boolean), r2 = p.global(boolean), r3 = p.global(boolean), r4 = p.global(boolean);
    CodeBuilder c;
    c.assign(var(a), Operand::constant(st, std::string("\x05\x02", 2))); // {0, 2, 9}
    c.assign(var(b), Operand::constant(st, std::string("\x07\x02", 2))); // {0, 1, 2, 9}
    c.compare(CompareOp::In, var(r1), s32(i32, 9), var(a));              // true
    c.compare(CompareOp::LessEqual, var(r2), var(a), var(b));            // subset: true
    // Changes b, so it has to come after the subset test that needs the full set.
    c.calcAssign(CalcOp::Sub, var(b), var(a));                           // {1}
    // The length is given because the second byte is zero and would otherwise end the string after
    // one byte.
    c.compare(CompareOp::Equal, var(r3), var(b), Operand::constant(st, std::string("\x02\x00", 2)));
    c.compare(CompareOp::In, var(r4), s32(i32, 1), var(a));  // false
    // Must stay last, since the error ends the program. An element below the range is an error,
    // not simply absent from the set.
    c.compare(CompareOp::In, var(r4), s32(i32, -1), var(a)); // error 18
    c.ret();
    p.main(c.take());
    TPSExec exec;
    RunResult r = runContainer(exec, p.bytes());
    // The run is expected to fail, yet the globals written before the error can still be read, so
    // the earlier results are checked as well.
    EXPECT_EQ(r.code, ExecError::erOutofRecordRange);
    EXPECT_EQ(exec.Globals().GetInt(r1), 1);
    EXPECT_EQ(exec.Globals().GetInt(r2), 1);
    EXPECT_EQ(exec.Globals().GetInt(r3), 1);
    EXPECT_EQ(exec.Globals().GetInt(r4), 0);
}

// Applies the unary operators to globals of several types in one program, whose last operation is
// refused.
TEST(Unary, NegNotIncrementAcrossTypes) {
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t u8 = p.type(BaseType::U8);
    uint32_t dbl = p.type(BaseType::Double);
    uint32_t v = p.type(BaseType::Variant);
    uint32_t a = p.global(i32), b = p.global(u8), d = p.global(dbl), n = p.global(i32), vv = p.global(v);
    CodeBuilder c;
    // The positive counterpart, 2147483648, does not fit 32 bits.
    c.assign(var(a), s32(i32, std::numeric_limits<int32_t>::min()));
    c.neg(var(a)); // wraps to itself
    c.assign(var(b), Operand::constant(u8, raw<uint8_t>(255)));
    c.increment(var(b)); // 0
    c.assign(var(d), Operand::constant(dbl, raw<double>(1.5)));
    c.neg(var(d));
    c.assign(var(n), s32(i32, 5));
    // The order matters: 5 counts as true and becomes 0, and inverting all bits of 0 gives -1. The
    // other way round, 5 would become -6 and then 0.
    c.boolNot(var(n)); // 0
    c.intNot(var(n));  // -1
    // The Variant takes the integer, and neg then works on the value it holds.
    c.assign(var(vv), s32(i32, 7));
    c.neg(var(vv));
    // Has to be the last operation, because the refusal ends the run.
    c.decrement(var(d)); // Double: refused
    c.ret();
    p.main(c.take());
    TPSExec exec;
    RunResult r = runContainer(exec, p.bytes());
    EXPECT_EQ(r.code, ExecError::ErTypeMismatch);
    EXPECT_EQ(exec.Globals().GetInt(a), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(exec.Globals().GetInt(b), 0);
    // Still the value from neg, so the refused decrement has left it unchanged. -1.5 is exact in
    // Double, which allows an exact comparison with an Extended.
    EXPECT_EQ(exec.Globals().GetReal(d), -1.5L);
    EXPECT_EQ(exec.Globals().GetInt(n), -1);
    EXPECT_EQ(exec.Globals().GetInt(vv), -7);
}

} // namespace
