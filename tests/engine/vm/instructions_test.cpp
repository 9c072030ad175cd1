// Instructions, operands and conversions, on hand-built containers.
#include <gtest/gtest.h>

#include "engine/vm/convert.h"
#include "engine/vm/errors.h"
#include "engine/vm/text.h"
#include "program.h"

using namespace tessaline::engine;
using namespace tessaline::engine::test;

namespace {

// Runs hand-assembled routines on a fresh engine and checks the values left in the globals, or the
// error code when the run is meant to fail. Programs are put together in a fixed order: types and
// globals first, whose numbers the instructions then use, next the code, and last the container
// bytes that runContainer loads and runs. Control flow and calls come first, then a table of
// single assignments between types, operand errors, and finally records, arrays and sets. Where a
// refused instruction shares a program with good ones it comes last, since the run ends there and
// the earlier results can still be read.
TEST(Instructions, LoopSumsWithCompareAndJumps) {
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t boolean = p.type(BaseType::U8, "BOOLEAN");
    uint32_t sum = p.global(i32, "SUM");
    uint32_t i = p.global(i32);
    CodeBuilder c;
    c.assign(var(i), s32(i32, 1));
    size_t top = c.pos();
    c.pushType(boolean);
    c.compare(CompareOp::LessEqual, local(0), var(i), s32(i32, 100));
    // The condition is still on the stack when this jump is taken, so each way out needs its own
    // Pop: one at the start of the body and one after the loop.
    JumpRef exitJump = c.condNotGoto(local(0));
    c.pop();
    c.calcAssign(CalcOp::Add, var(sum), var(i));
    c.increment(var(i));
    c.patch(c.jump(), top);
    c.patch(exitJump, c.pos());
    c.pop();
    c.ret();
    p.main(c.take());
    TPSExec exec;
    RunResult r = runContainer(exec, p.bytes());
    ASSERT_TRUE(r.ok) << r.text();
    // 1 + 2 + ... + 100 = 5050; the loop ends when i reaches 101.
    EXPECT_EQ(exec.Globals().GetInt(sum), 5050);
    EXPECT_EQ(exec.Status(), TPSStatus::isLoaded);
    EXPECT_EQ(exec.Stack().Count(), 0u);
}

TEST(Instructions, CallPassesValueAndVarParametersAndResult) {
    // function f(a: LongInt; var b: LongInt): LongInt; begin b := a * 2; Result := a + 1; end;
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t x = p.global(i32, "X");
    uint32_t y = p.global(i32, "Y");
    CodeBuilder f;
    // Parameters count down from the top of the caller's stack: param(0) is the result pushed
    // last, param(1) is a and param(2) is b.
    f.assign(param(2), param(1));
    f.calcAssign(CalcOp::Mul, param(2), s32(i32, 2));
    f.assign(param(0), param(1));
    f.calcAssign(CalcOp::Add, param(0), s32(i32, 1));
    f.ret();
    uint32_t fn = p.routine(f.take(), "F");
    CodeBuilder m;
    // Pushes a reference to y, so F's write to param(2) lands in the global: 20 * 2 = 40. A copied
    // slot would leave y at 0.
    m.pushVar(var(y));        // b (var)
    m.pushCopy(s32(i32, 20)); // a
    m.pushType(i32);          // result
    m.call(fn);
    // The caller counts from the bottom of its own slots: b is 0, a is 1 and the result is 2, the
    // reverse of F's numbering.
    m.assign(var(x), local(2));
    m.pop();
    m.pop();
    m.pop();
    m.ret();
    p.main(m.take());
    TPSExec exec;
    RunResult r = runContainer(exec, p.bytes());
    ASSERT_TRUE(r.ok) << r.text();
    EXPECT_EQ(exec.Globals().GetInt(x), 21);
    EXPECT_EQ(exec.Globals().GetInt(y), 40);
}

TEST(Instructions, RecursionComputesFactorial) {
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t boolean = p.type(BaseType::U8, "BOOLEAN");
    uint32_t out = p.global(i32, "OUT");
    // The routine needs its number before its code exists, because the code calls itself; define()
    // supplies the body later under that number.
    uint32_t fact = p.reserve();
    // fact(n): if n <= 1 then Result := 1 else Result := n * fact(n - 1)
    CodeBuilder f;
    // This slot is not popped in the routine, so it stays local(0) and the recursive call's
    // argument and result become local(1) and local(2). Both returns leave with temporaries still
    // on the stack.
    f.pushType(boolean);
    f.compare(CompareOp::LessEqual, local(0), param(1), s32(i32, 1));
    JumpRef recurse = f.condNotGoto(local(0));
    f.assign(param(0), s32(i32, 1));
    f.ret();
    f.patch(recurse, f.pos());
    // Copies n, so subtracting 1 for the inner call leaves param(1) intact for the multiplication
    // after it.
    f.pushCopy(param(1));
    f.calcAssign(CalcOp::Sub, local(1), s32(i32, 1));
    f.pushType(i32);
    f.call(fact);
    // Result becomes n and is then multiplied by the inner result: for n = 3 that is 3 * 2 = 6.
    // The final 10! = 3628800 fits in 32 bits.
    f.assign(param(0), param(1));
    f.calcAssign(CalcOp::Mul, param(0), local(2));
    f.ret();
    p.define(fact, f.take());
    CodeBuilder m;
    m.pushCopy(s32(i32, 10));
    m.pushType(i32);
    m.call(fact);
    m.assign(var(out), local(1));
    m.ret();
    p.main(m.take());
    TPSExec exec;
    RunResult r = runContainer(exec, p.bytes());
    ASSERT_TRUE(r.ok) << r.text();
    EXPECT_EQ(exec.Globals().GetInt(out), 3628800);
}

// Each row: destination type, source constant, expected reading of the destination.
struct ConversionCase {
    const char* what;
    BaseType dest;
    const char* destName;
    BaseType src;
    // The constant's bytes must be encoded for the source type, as raw, rawExtended or the string
    // encoders produce them.
    std::string value;  // encoded constant
    std::string expect; // the destination read back as text ("!" + code: that error)
};

// Turns a global into text so that one table column can describe any destination. A variant reads
// as its kind number, a colon and its value, so 0.5 held as a Double gives 5:0.5 and the kind is
// checked along with the value.
std::string readBack(TPSExec& exec, uint32_t g) {
    ValueRef v = exec.GetGlobalVar(g);
    switch (v.type->baseType()) {
    case BaseType::Variant: {
        const PSVariant& var = as<PSVariant>(v.data);
        return std::to_string(var.vt()) + ":" + var.toString();
    }
    case BaseType::Single:
    case BaseType::Double:
    case BaseType::Extended:
    case BaseType::Currency:
        return realToText(readReal(v));
    case BaseType::String:
    case BaseType::PChar:
    case BaseType::WideString:
        return readString(v);
    default:
        // Other types read as their ordinal number, so a Char holding A gives 65.
        return std::to_string(readOrdinal(v));
    }
}

class Conversions : public ::testing::TestWithParam<ConversionCase> {};

// Each case is a program with a single assignment from a constant, so a failure can only come from
// that conversion. Destination and source are separate types even when their base types are close.
TEST_P(Conversions, AssignConvertsToTheDestinationType) {
    const ConversionCase& cs = GetParam();
    Program p;
    uint32_t dt = p.type(cs.dest, cs.destName);
    uint32_t st = p.type(cs.src);
    uint32_t g = p.global(dt);
    CodeBuilder c;
    c.assign(var(g), Operand::constant(st, cs.value));
    c.ret();
    p.main(c.take());
    TPSExec exec;
    RunResult r = runContainer(exec, p.bytes());
    // The digits after the exclamation mark are the error code in decimal, so !12 expects code 12.
    // Such a case ends here, because the destination has no agreed value after a refusal.
    if (cs.expect[0] == '!') {
        EXPECT_FALSE(r.ok) << cs.what;
        EXPECT_EQ(std::to_string(static_cast<int>(r.code)), cs.expect.substr(1))
            << cs.what << ": " << r.text();
        return;
    }
    ASSERT_TRUE(r.ok) << cs.what << ": " << r.text();
    EXPECT_EQ(readBack(exec, g), cs.expect) << cs.what;
}

// Integers are cut to the destination's low bits: 0x100000005 leaves 5 in a LongInt, and 0x141
// leaves 0x41 = 65 in a Char. Double to Int64 drops the fraction towards zero, so -2.75 gives -2,
// while a LongInt refuses a Double outright. The source types have no name here, so a Byte holding
// 1 arrives in a variant as plain kind 17.
INSTANTIATE_TEST_SUITE_P(
    Table, Conversions,
    ::testing::Values(
        ConversionCase{"Int64 keeps its low bits in a LongInt", BaseType::S32, "", BaseType::S64,
                       raw<int64_t>(0x1'0000'0005), "5"},
        ConversionCase{"LongInt -1 into a Byte", BaseType::U8, "", BaseType::S32, raw<int32_t>(-1), "255"},
        ConversionCase{"Char into a Word", BaseType::U16, "", BaseType::Char, "A", "65"},
        ConversionCase{"Word into a Char keeps the low byte", BaseType::Char, "", BaseType::U16,
                       raw<uint16_t>(0x141), "65"},
        ConversionCase{"float into an integer is refused", BaseType::S32, "", BaseType::Double,
                       raw<double>(1.5), "!12"},
        ConversionCase{"LongInt into Double", BaseType::Double, "", BaseType::S32, raw<int32_t>(-7), "-7"},
        ConversionCase{"Extended into Currency rounds to 4 places", BaseType::Currency, "",
                       BaseType::Extended, rawExtended(1.23456L), "1.2346"},
        ConversionCase{"Extended too big for Single", BaseType::Single, "", BaseType::Extended,
                       rawExtended(1e300L), "!16"},
        ConversionCase{"Double into Int64 truncates", BaseType::S64, "", BaseType::Double, raw<double>(-2.75),
                       "-2"},
        ConversionCase{"Byte into string is one character", BaseType::String, "", BaseType::U8,
                       raw<uint8_t>(65), "A"},
        ConversionCase{"Char into string", BaseType::String, "", BaseType::Char, "z", "z"},
        ConversionCase{"LongInt into string is refused", BaseType::String, "", BaseType::S32, raw<int32_t>(5),
                       "!12"},
        ConversionCase{"string into WideString and back", BaseType::WideString, "", BaseType::String,
                       encodeStringValue("h\xC3\xA9"), "h\xC3\xA9"},
        ConversionCase{"Byte named BOOLEAN into a variant", BaseType::Variant, "", BaseType::U8,
                       raw<uint8_t>(1), "17:1"},
        ConversionCase{"Double into a variant", BaseType::Variant, "", BaseType::Double, raw<double>(0.5),
                       "5:0.5"},
        ConversionCase{"string into a variant", BaseType::Variant, "", BaseType::String,
                       encodeStringValue("ab"), "256:ab"},
        ConversionCase{"Int64 into a variant", BaseType::Variant, "", BaseType::S64, raw<int64_t>(-3),
                       "20:-3"},
        ConversionCase{"Char into a variant is a string", BaseType::Variant, "", BaseType::Char, "q",
                       "256:q"},
        ConversionCase{"WideString into a variant is an OLE string", BaseType::Variant, "",
                       BaseType::WideString, encodeWideStringValue(u"w"), "8:w"}));

// The type's name picks the variant kind when the base type alone would not: a Byte type named
// BOOLEAN gives varBoolean and a Double type named TDATETIME gives varDate, where the unnamed
// types in the table above give 17 and 5.
TEST(Conversions, VariantKindsFollowTypeNames) {
    Program p;
    uint32_t boolean = p.type(BaseType::U8, "BOOLEAN");
    uint32_t date = p.type(BaseType::Double, "TDATETIME");
    uint32_t v = p.type(BaseType::Variant);
    uint32_t a = p.global(v), b = p.global(v);
    CodeBuilder c;
    c.assign(var(a), Operand::constant(boolean, raw<uint8_t>(1)));
    c.assign(var(b), Operand::constant(date, raw<double>(2.0)));
    c.ret();
    p.main(c.take());
    TPSExec exec;
    ASSERT_TRUE(runContainer(exec, p.bytes()).ok);
    EXPECT_EQ(as<PSVariant>(exec.GetGlobalVar(a).data).vt(), varBoolean);
    EXPECT_EQ(as<PSVariant>(exec.GetGlobalVar(b).data).vt(), varDate);
}

// A string in a variant can be laid over a record as raw bytes, and a record can be turned back
// into such a string, as long as its fields are plain data. A record with a string field is
// refused, because its bytes would be taken for a reference.
TEST(Conversions, RecordByteImagesOnlyForPlainRecords) {
    Program p;
    uint32_t u8 = p.type(BaseType::U8);
    uint32_t u16 = p.type(BaseType::U16);
    uint32_t s = p.type(BaseType::String);
    uint32_t v = p.type(BaseType::Variant);
    uint32_t plain = p.record({u8, u16});
    uint32_t withString = p.record({u8, s});
    uint32_t rp = p.global(plain), rs = p.global(withString), vv = p.global(v), back = p.global(v);
    CodeBuilder c;
    // One byte more than the record needs: u8 takes 01, u16 takes 34 12, and ff is left over. It
    // is ignored on the way in and does not come back in the three-byte string.
    c.assign(var(vv), str(s, std::string("\x01\x34\x12\xff", 4)));
    c.assign(var(rp), var(vv));
    c.assign(var(back), var(rp));
    c.assign(var(rs), var(vv)); // forging a string reference from bytes: refused
    c.ret();
    p.main(c.take());
    TPSExec exec;
    RunResult r = runContainer(exec, p.bytes());
    EXPECT_EQ(r.code, ExecError::ErTypeMismatch);
    ValueRef rec = exec.GetGlobalVar(rp);
    auto* rt = static_cast<const TPSTypeRec_Record*>(rec.type);
    // Fields are found through realOffset because their place in memory need not match the packed
    // byte image. The two bytes 34 12 read as 0x1234, low byte first.
    EXPECT_EQ(rec.data[rt->realOffset(0)], 1);
    EXPECT_EQ(as<uint16_t>(rec.data + rt->realOffset(1)), 0x1234);
    EXPECT_EQ(as<PSVariant>(exec.GetGlobalVar(back).data).str(), std::string("\x01\x34\x12", 3));
}

// Each case gets its own program and engine, and emits only the instructions that lead to its
// error. The loop below then adds the closing return, so a case that wrongly succeeds ends
// normally and fails the check on ok.
TEST(Instructions, OperandErrors) {
    struct Case {
        const char* what;
        std::function<void(CodeBuilder&, uint32_t i32, uint32_t arr, uint32_t g)> emit;
        ExecError code;
    };
    std::vector<Case> cases = {
        {"unknown opcode 10", [](CodeBuilder& c, uint32_t, uint32_t, uint32_t) { c.byte(10); },
         ExecError::erInvalidOpcode},
        {"code ends without return",
         [](CodeBuilder& c, uint32_t, uint32_t, uint32_t) {
             JumpRef j = c.jump();
             // The return emitted by the loop is one byte long, so pos() + 1 is exactly the code
             // length, the first offset that is not code.
             c.patch(j, c.pos() + 1); // just past the closing return
         },
         ExecError::ErOutOfRange},
        {"global number out of range",
         [](CodeBuilder& c, uint32_t i32, uint32_t, uint32_t) { c.assign(var(99), s32(i32, 1)); },
         ExecError::erOutOfGlobalVarsRange},
        {"stack slot out of range",
         [](CodeBuilder& c, uint32_t i32, uint32_t, uint32_t) { c.assign(local(5), s32(i32, 1)); },
         ExecError::erOutOfGlobalVarsRange},
        {"element of an empty array",
         [](CodeBuilder& c, uint32_t i32, uint32_t, uint32_t g) {
             // g is a dynamic array that was never given a length, so even index 0 is out of
             // range.
             c.assign(Operand::element(g, 0), s32(i32, 1));
         },
         ExecError::ErOutOfRange},
        {"negative index from a variable",
         [](CodeBuilder& c, uint32_t i32, uint32_t arr, uint32_t g) {
             c.pushType(i32);
             c.assign(local(0), s32(i32, -1));
             c.pushType(arr);
             // Slot 1 holds the array and slot 0 the index, here -1, which must not be taken for a
             // large unsigned number that lands somewhere in memory.
             c.assign(Operand::elementByVar(localVar(1), localVar(0)), s32(i32, 1));
             (void)g;
         },
         ExecError::ErOutOfRange},
        {"indexing a LongInt",
         [](CodeBuilder& c, uint32_t i32, uint32_t, uint32_t) {
             c.pushType(i32);
             c.assign(Operand::element(localVar(0), 0), s32(i32, 1));
         },
         ExecError::erInvalidType},
        {"assigning to a constant",
         [](CodeBuilder& c, uint32_t i32, uint32_t, uint32_t) { c.assign(s32(i32, 1), s32(i32, 2)); },
         ExecError::erInvalidOpcodeParameter},
        {"constant of an unknown type number",
         [](CodeBuilder& c, uint32_t, uint32_t, uint32_t) { c.pushCopy(Operand::constant(77, "")); },
         ExecError::erInvalidType},
        {"pop on an empty stack", [](CodeBuilder& c, uint32_t, uint32_t, uint32_t) { c.pop(); },
         ExecError::erOutOfStackRange},
        {"PushType of an unknown type",
         [](CodeBuilder& c, uint32_t, uint32_t, uint32_t) { c.pushType(1000); }, ExecError::erInvalidType},
        {"call of an unknown routine", [](CodeBuilder& c, uint32_t, uint32_t, uint32_t) { c.call(1000); },
         ExecError::erOutOfProcRange},
        {"condition on a string",
         [](CodeBuilder& c, uint32_t, uint32_t, uint32_t) {
             // 3 is the String type from the fixed list in the loop below. The jump target 0 is
             // only there to be valid; the condition is refused before it matters.
             c.pushType(3);
             c.patch(c.condGoto(local(0)), 0);
         },
         ExecError::erInvalidType},
        {"jump outside the code",
         [](CodeBuilder& c, uint32_t, uint32_t, uint32_t) { c.patch(c.jump(), 100000); },
         ExecError::ErOutOfRange},
        {"PushVar of a constant",
         [](CodeBuilder& c, uint32_t i32, uint32_t, uint32_t) { c.pushVar(s32(i32, 1)); },
         ExecError::erInvalidOpcodeParameter},
        {"nil pointer",
         [](CodeBuilder& c, uint32_t i32, uint32_t, uint32_t) {
             // Type 4 is the Pointer type. A new slot points nowhere, so assigning through it must
             // give the null pointer error and not a type error.
             c.pushType(4);
             c.assign(local(0), s32(i32, 1));
         },
         ExecError::erNullPointerException},
    };
    for (const Case& cs : cases) {
        Program p;
        // The order of these types is part of the cases: they are numbered 0 to 4, and two cases
        // use 3 (String) and 4 (Pointer) as plain numbers. Put a new type after the last one.
        uint32_t i32 = p.type(BaseType::S32);
        uint32_t arr = p.array(i32);
        p.type(BaseType::U8);
        p.type(BaseType::String);
        p.type(BaseType::Pointer);
        uint32_t g = p.global(arr);
        CodeBuilder c;
        cs.emit(c, i32, arr, g);
        c.ret();
        p.main(c.take());
        TPSExec exec;
        RunResult r = runContainer(exec, p.bytes());
        EXPECT_FALSE(r.ok) << cs.what;
        EXPECT_EQ(r.code, cs.code) << cs.what << ": " << r.text();
        // A failed run must also clean up: the engine is back in the loaded state and no
        // temporaries remain on its stack.
        EXPECT_EQ(exec.Status(), TPSStatus::isLoaded) << cs.what;
        EXPECT_EQ(exec.Stack().Count(), 0u) << cs.what;
    }
}

} // namespace

namespace {

TEST(Conversions, HugeArrayToVariantIsOutOfMemory) {
    // A million strings fit in a static array but not as a variant array.
    Program p;
    uint32_t s = p.type(BaseType::String);
    uint32_t v = p.type(BaseType::Variant);
    uint32_t big = p.global(p.staticArray(s, 1000000));
    uint32_t vv = p.global(v);
    CodeBuilder c;
    // Turning the array into a variant needs storage for a variant array of the same length, and
    // that is refused with an error code the caller can handle. The static array itself is already
    // in place by then.
    c.assign(var(vv), var(big));
    c.ret();
    p.main(c.take());
    TPSExec exec;
    EXPECT_EQ(runContainer(exec, p.bytes()).code, ExecError::erOutOfMemory);
}

} // namespace

namespace {

// Follows what is copied and what is shared when compound values are assigned. After each copy the
// source is changed, so a copy that still shared storage would show the new value. The last
// assignment is meant to fail, and the globals are inspected after it.
TEST(Conversions, CompoundValues) {
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t st = p.type(BaseType::String);
    uint32_t u8 = p.type(BaseType::U8);
    uint32_t dyn = p.array(i32);
    uint32_t dyn2 = p.array(i32); // another array type of the same element type
    uint32_t fixed = p.staticArray(i32, 3);
    uint32_t recA = p.record({i32, st});
    uint32_t recB = p.record({i32, st}); // same layout, another type
    uint32_t recC = p.record({st, i32});
    uint32_t set8 = p.set(8), set16 = p.set(16);
    uint32_t d = p.global(dyn), d2 = p.global(dyn2), f = p.global(fixed);
    uint32_t ra = p.global(recA), rb = p.global(recB), rc = p.global(recC);
    uint32_t s8 = p.global(set8), s16 = p.global(set16);
    CodeBuilder c;
    c.assign(Operand::element(f, 2), s32(i32, 9));
    c.assign(var(d), var(f)); // static -> dynamic: a copy of the elements
    // If d still used f's storage, its element 2 would now read 1; the check further down expects
    // 9.
    c.assign(Operand::element(f, 2), s32(i32, 1));
    c.assign(var(d2), var(d)); // same element type: shared
    // Written through d2 and read back through d as 4, since both variables hold the same block.
    c.assign(Operand::element(d2, 0), s32(i32, 4));
    c.assign(Operand::element(ra, 1), str(st, "deep"));
    c.assign(var(rb), var(ra)); // same layout: deep copy
    c.assign(Operand::element(ra, 1), str(st, "changed"));
    // A set of 8 elements fits in one byte; 0x05 has bits 0 and 2 on.
    c.assign(var(s8), Operand::constant(set8, std::string(1, '\x05')));
    c.assign(var(rc), var(ra)); // other layout: refused
    c.ret();
    p.main(c.take());
    TPSExec exec;
    RunResult r = runContainer(exec, p.bytes());
    EXPECT_EQ(r.code, ExecError::ErTypeMismatch);
    ArrayBlock* bd = as<ArrayBlock*>(exec.GetGlobalVar(d).data);
    ASSERT_NE(bd, nullptr);
    EXPECT_EQ(bd->length, 3u);
    EXPECT_EQ(as<int32_t>(bd->element(2)), 9);
    EXPECT_EQ(as<int32_t>(bd->element(0)), 4); // written through d2
    // Equal pointers show that the dynamic array assignment shares the block and does not merely
    // copy equal contents.
    EXPECT_EQ(bd, as<ArrayBlock*>(exec.GetGlobalVar(d2).data));
    ValueRef vb = exec.GetGlobalVar(rb);
    // The record copy took its own string, so the later change of ra's field to another text does
    // not reach rb.
    EXPECT_EQ(as<std::string>(vb.data + static_cast<const TPSTypeRec_Record*>(vb.type)->realOffset(1)),
              "deep");
    EXPECT_EQ(exec.GetGlobalVar(s8).data[0], 5);
    (void)s16;
    (void)u8;

    // A set of another size is refused.
    Program q = p;
    CodeBuilder c2;
    // Neither set has been given a value in this engine, so the refusal depends on the declared
    // sizes, 16 against 8, and not on the contents.
    c2.assign(var(s16), var(s8));
    c2.ret();
    q.main(c2.take());
    TPSExec exec2;
    EXPECT_EQ(runContainer(exec2, q.bytes()).code, ExecError::ErTypeMismatch);
}

} // namespace
