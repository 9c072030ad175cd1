// The fast loop against the byte-code interpreter on hand-built code: jumps into fused
// sequences, type guards that fail, errors inside fast entries, code the compiler never
// emits, and mutated code. Each program runs both ways (plain, and with a hook on every
// instruction, which runs the interpreter alone); results must match.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "program.h"

using namespace tessaline::engine;
using namespace tessaline::engine::test;

namespace {

// Checks that the fast loop and the plain interpreter end in the same state on hand-assembled byte
// code. A test describes its types, globals and routines in a Program, emits instructions through
// CodeBuilder and turns the lot into container bytes. Each run loads those bytes into a fresh
// TPSExec, so two runs share nothing else. A run is boiled down to an Outcome: result, error code
// and place, and one number per global. Jumps are emitted before their targets are known, so all
// patches must be done before take() hands over the code. Offsets noted with pos() serve both as
// jump targets and as expected error positions.
struct Outcome {
    RunResult r;
    std::vector<int64_t> globals;
    bool budgetHit = false;
};

// `interval` 0: no hook (fast loop); 1: hook before every instruction (interpreter).
Outcome runWith(const std::string& bytes, uint32_t interval, int budget = 1 << 30) {
    // The budget counts hook calls, not instructions: with 200, the 200th call asks for a stop and
    // sets budgetHit, which lets the caller tell a forced stop from a real end. With interval 0 no
    // hook is installed and the budget has no effect, so that mode needs code that ends by itself.
    TPSExec exec;
    Outcome o;
    if (interval > 0) {
        exec.SetOnRunLine(
            [&](TPSExec& e) {
                if (--budget <= 0) {
                    o.budgetHit = true;
                    e.Stop();
                }
            },
            interval);
    }
    o.r = runContainer(exec, bytes);
    // Globals are read after a failed run too, so work done before an error is compared as well.
    // Each global gets an entry, which keeps the index equal to the variable number. A Double is
    // scaled by 1000 and cut to an integer (2.5 becomes 2500); types other than integers and
    // Double count as 0.
    for (uint32_t i = 0; i < exec.GetVarCount(); ++i) {
        ValueRef v = exec.GetGlobalVar(i);
        const BaseType b = v.type->baseType();
        o.globals.push_back(isIntegerType(b)        ? exec.Globals().GetInt64(i)
                            : b == BaseType::Double ? static_cast<int64_t>(exec.Globals().GetReal(i) * 1000)
                                                    : 0);
    }
    return o;
}

// Runs both ways, expects the same outcome, returns the fast one.
Outcome runBothWays(const std::string& bytes) {
    // The checks below use EXPECT so that one run reports all differences together, and because an
    // ASSERT cannot be used in a function that returns a value.
    Outcome fast = runWith(bytes, 0);
    Outcome slow = runWith(bytes, 1);
    EXPECT_EQ(fast.r.loaded, slow.r.loaded);
    EXPECT_EQ(fast.r.ok, slow.r.ok);
    EXPECT_EQ(fast.r.code, slow.r.code) << fast.r.text() << " / " << slow.r.text();
    EXPECT_EQ(fast.r.proc, slow.r.proc);
    EXPECT_EQ(fast.r.pos, slow.r.pos);
    EXPECT_EQ(fast.globals, slow.globals);
    return fast;
}

// ---- Code the compiler never emits: the same clean error, at the same place.

struct MalformedCase {
    const char* name;
    // Returns the container bytes and stores the code offset where the error must be reported, so
    // it has to run before that offset is read.
    std::function<std::string(uint32_t& errorPos)> build;
    ExecError error;
};

// Encodes the container as it stands now; anything added to p after this call is not in the
// returned bytes.
std::string mainOnly(Program& p, std::string code) {
    p.main(std::move(code));
    return p.bytes();
}

const MalformedCase kMalformed[] = {
    {"JumpPastTheEnd",
     [](uint32_t& at) {
         Program p;
         p.type(BaseType::S32);
         CodeBuilder c;
         // The jump is the first instruction, so the expected position is 0: the error belongs to
         // the jump itself, not to its target 1000.
         at = static_cast<uint32_t>(c.pos());
         JumpRef j = c.jump();
         c.ret();
         c.patch(j, 1000);
         return mainOnly(p, c.take());
     },
     ExecError::ErOutOfRange},
    {"BadOpcodeAfterALoop",
     [](uint32_t& at) {
         Program p;
         uint32_t i32 = p.type(BaseType::S32);
         uint32_t g = p.global(i32);
         CodeBuilder c;
         size_t top = c.pos();
         // The loop takes g through 1, 2 and 3. At 3 the test 3 < 3 fails, FlagGoto falls through
         // and the run reaches byte 200. The temporary is popped before the branch, so the stack
         // is level whichever way it goes.
         c.increment(var(g));
         c.pushType(p.type(BaseType::U8));
         c.compare(CompareOp::Less, local(0), var(g), s32(i32, 3));
         c.setFlag(local(0), false);
         c.pop();
         c.patch(c.flagGoto(), top);
         at = static_cast<uint32_t>(c.pos());
         c.byte(200);
         c.ret();
         return mainOnly(p, c.take());
     },
     ExecError::erInvalidOpcode},
    {"BadOperandKind",
     [](uint32_t& at) {
         Program p;
         uint32_t i32 = p.type(BaseType::S32);
         uint32_t g = p.global(i32);
         CodeBuilder c;
         c.increment(var(g));
         at = static_cast<uint32_t>(c.pos());
         c.opcode(Opcode::Assign);
         // 9 stands where the destination's operand kind is expected. The error is reported at the
         // Assign's opcode, one byte earlier, which is why the position is taken before the opcode
         // is emitted.
         c.byte(9);
         c.u32(0);
         c.ret();
         return mainOnly(p, c.take());
     },
     ExecError::erInvalidOpcodeParameter},
    {"TypeNumberOutOfRange",
     [](uint32_t& at) {
         Program p;
         p.type(BaseType::S32);
         CodeBuilder c;
         // The Nop moves the faulty PushType away from offset 0, so a position that was merely
         // left at zero cannot pass.
         c.nop();
         at = static_cast<uint32_t>(c.pos());
         c.pushType(77);
         c.ret();
         return mainOnly(p, c.take());
     },
     ExecError::erInvalidType},
    {"RunningOffTheEnd",
     [](uint32_t& at) {
         Program p;
         uint32_t i32 = p.type(BaseType::S32);
         uint32_t g = p.global(i32);
         CodeBuilder c;
         c.increment(var(g));
         // The code ends right after the Increment, so the expected position equals the code
         // length, one past the last byte.
         at = static_cast<uint32_t>(c.pos());
         return mainOnly(p, c.take());
     },
     ExecError::ErOutOfRange},
    {"JumpBackIntoTheMiddleOfAnInstructionAfterFastCode",
     [](uint32_t& at) {
         // The Assign's operand bytes run as instructions: Assign (00) whose operand kind
         // is the variable number's low byte (7): an invalid operand kind.
         Program p;
         uint32_t i32 = p.type(BaseType::S32);
         // Global 7 must exist, or the first pass over the Assign would fail on the variable
         // number before the jump back is reached.
         for (int k = 0; k < 8; ++k)
             p.global(i32);
         CodeBuilder c;
         c.assign(var(7), s32(i32, 5)); // 00 00 | 07 00 00 00 | ...
         c.increment(var(7));
         at = 1;
         // Offset 1 is the operand kind byte of the first Assign. The instructions before the jump
         // run normally once, and only the second entry reads the same bytes shifted by one.
         c.patch(c.jump(), 1);
         c.ret();
         return mainOnly(p, c.take());
     },
     ExecError::erInvalidOpcodeParameter},
};

class Malformed : public ::testing::TestWithParam<MalformedCase> {};

// The container has to load, because these faults are meant to surface while running. The position
// is checked against the builder's offset as well as between the two runs, so both being wrong in
// the same way is still caught.
TEST_P(Malformed, SameErrorAtTheSamePlace) {
    uint32_t at = 0;
    std::string bytes = GetParam().build(at);
    Outcome o = runBothWays(bytes);
    ASSERT_TRUE(o.r.loaded);
    EXPECT_FALSE(o.r.ok);
    EXPECT_EQ(o.r.code, GetParam().error) << o.r.text();
    EXPECT_EQ(o.r.pos, at);
}

// GoogleTest wants these names unique and made of letters, digits and underscores, which rules out
// spaces in the case names.
INSTANTIATE_TEST_SUITE_P(Code, Malformed, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Fused sequences entered in the middle.

TEST(FastLoop, JumpToTheSetFlagOfACompareAndSetFlagPair) {
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t boolean = p.type(BaseType::U8, "BOOLEAN");
    uint32_t b = p.global(boolean);
    uint32_t i = p.global(i32);
    CodeBuilder c;
    // With b at 1, entering at the SetFlag switches the flag on without any compare, and the body
    // runs with i still 0. From then on the loop goes through the compare: i climbs to 5, 5 < 5
    // stores 0 in b, and the jump to the end is taken.
    c.assign(var(b), Operand::constant(boolean, raw<uint8_t>(1)));
    JumpRef toSetFlag = c.jump();
    size_t compare = c.pos();
    c.compare(CompareOp::Less, var(b), var(i), s32(i32, 5));
    size_t setFlag = c.pos();
    c.setFlag(var(b), false);
    JumpRef toBody = c.flagGoto();
    JumpRef toEnd = c.jump();
    c.patch(toBody, c.pos());
    c.increment(var(i));
    c.patch(c.jump(), compare);
    c.patch(toEnd, c.pos());
    c.ret();
    c.patch(toSetFlag, setFlag);
    p.main(c.take());
    Outcome o = runBothWays(p.bytes());
    ASSERT_TRUE(o.r.ok) << o.r.text();
    EXPECT_EQ(o.globals[i], 5);
    EXPECT_EQ(o.globals[b], 0);
}

TEST(FastLoop, JumpToTheFlagGotoOfACompareAndBranchSequence) {
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t boolean = p.type(BaseType::U8, "BOOLEAN");
    uint32_t i = p.global(i32);
    uint32_t n = p.global(i32);
    CodeBuilder c;
    // The flag must be off before the jump. If it were on, FlagGoto would leave at once and both
    // counters would stay 0.
    c.setFlag(Operand::constant(boolean, raw<uint8_t>(0)), false); // flag off
    JumpRef toFlagGoto = c.jump();
    size_t head = c.pos();
    c.pushType(boolean);
    c.compare(CompareOp::Less, local(0), var(i), s32(i32, 10));
    // The second argument inverts the value: the flag is set when i < 10 is false, so FlagGoto
    // leaves the loop. The first pass enters with the flag off and skips the test, and later
    // passes test i from 1 to 10, giving ten passes in all.
    c.setFlag(local(0), true);
    c.pop();
    size_t flagGoto = c.pos();
    JumpRef toEnd = c.flagGoto();
    c.increment(var(i));
    c.increment(var(n));
    c.patch(c.jump(), head);
    c.patch(toEnd, c.pos());
    c.ret();
    c.patch(toFlagGoto, flagGoto);
    p.main(c.take());
    Outcome o = runBothWays(p.bytes());
    ASSERT_TRUE(o.r.ok) << o.r.text();
    EXPECT_EQ(o.globals[i], 10);
    EXPECT_EQ(o.globals[n], 10);
}

TEST(FastLoop, JumpIntoTheMiddleOfAnExpressionOnTemporaries) {
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t x = p.global(i32);
    uint32_t y = p.global(i32);
    CodeBuilder c;
    c.assign(var(x), s32(i32, 7));
    // This slot stands in for the one pushed by the skipped PushType, so local(0) exists at the
    // entry point and the single Pop still balances.
    c.pushType(i32);
    c.assign(local(0), s32(i32, 5));
    JumpRef toMiddle = c.jump();
    // An expression y := x * 3 on a temporary, entered at its CalcAssign with 5 pushed.
    c.pushType(i32);
    // Skipped by the jump. Were it run, x's 7 would replace the 5 and y would end as 21 instead of
    // 15.
    c.assign(local(0), var(x));
    size_t middle = c.pos();
    c.calcAssign(CalcOp::Mul, local(0), s32(i32, 3));
    c.assign(var(y), local(0));
    c.pop();
    c.ret();
    c.patch(toMiddle, middle);
    p.main(c.take());
    Outcome o = runBothWays(p.bytes());
    ASSERT_TRUE(o.r.ok) << o.r.text();
    EXPECT_EQ(o.globals[y], 15);
}

// A FOR loop as the compiler lays it out: entry test at the top, exit test, step and jump
// back at the end. Only an entry test that mirrors the exit test may be skipped.
struct ForLoopCase {
    const char* name;
    bool up;
    CompareOp entryOp;
    // The loop's two tests have separate limits so that a case can make them disagree. The fields
    // iterations and last are the expected passes through the body and the final value of the loop
    // variable.
    int32_t start, entryLimit, exitLimit;
    bool enterAtStep; // the first run jumps straight to the step, as a continue would
    int64_t iterations, last;
};

class ForLoops : public ::testing::TestWithParam<ForLoopCase> {};

// The exit test comes before the step, so a loop that ends there leaves i at the limit: 0 to 9
// gives n = 10 and i = 9. When the entry test ends the loop, the step has already run: with entry
// limit 5, i passes 0 to 5 and stops at 6 after 6 passes.
TEST_P(ForLoops, StepAndEntryTestAgreeWithTheInterpreter) {
    const ForLoopCase& t = GetParam();
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t boolean = p.type(BaseType::U8, "BOOLEAN");
    uint32_t i = p.global(i32);
    uint32_t n = p.global(i32);
    CodeBuilder c;
    c.assign(var(i), s32(i32, t.start));
    JumpRef toStep = c.jump();
    size_t top = c.pos();
    c.pushType(boolean);
    c.compare(t.entryOp, local(0), var(i), s32(i32, t.entryLimit));
    // The entry flag is inverted, so a failed test skips the loop; the exit flag further down is
    // not, so a test that holds leaves it.
    c.setFlag(local(0), true);
    c.pop();
    JumpRef skipLoop = c.flagGoto();
    c.increment(var(n));
    c.pushType(boolean);
    c.compare(t.up ? CompareOp::GreaterEqual : CompareOp::LessEqual, local(0), var(i), s32(i32, t.exitLimit));
    c.setFlag(local(0), false);
    c.pop();
    JumpRef leave = c.flagGoto();
    size_t step = c.pos();
    if (t.up)
        c.increment(var(i));
    else
        c.decrement(var(i));
    c.patch(c.jump(), top);
    c.patch(skipLoop, c.pos());
    c.patch(leave, c.pos());
    c.ret();
    if (t.enterAtStep)
        c.patch(toStep, step);
    else
        c.patch(toStep, top);
    p.main(c.take());
    Outcome o = runBothWays(p.bytes());
    ASSERT_TRUE(o.r.ok) << o.r.text();
    EXPECT_EQ(o.globals[n], t.iterations);
    EXPECT_EQ(o.globals[i], t.last);
    // Interval 3 is neither the plain fast run nor a hook on each instruction, so execution has to
    // be interrupted and resumed at varying points of the loop without changing the globals.
    Outcome hooked = runWith(p.bytes(), 3); // the hook falls due in the middle of the loop
    EXPECT_EQ(hooked.globals, o.globals);
}

// Where the entry test differs from the exit test it decides the result. With Less and 9, i runs 0
// to 8 and then 9 < 9 fails, giving 9 passes; skipping that test would give a tenth. In the
// largest-integer case the exit test leaves at 2147483647, before the step could overflow.
const ForLoopCase kForLoops[] = {
    {"Up", true, CompareOp::LessEqual, 0, 9, 9, false, 10, 9},
    {"Down", false, CompareOp::GreaterEqual, 9, 0, 0, false, 10, 0},
    {"EnteredAtTheStep", true, CompareOp::LessEqual, -1, 9, 9, true, 10, 9},
    {"UpToTheLargestInteger", true, CompareOp::LessEqual, 2147483645, 2147483647, 2147483647, false, 3,
     2147483647},
    {"EntryTestWithAnotherLimit", true, CompareOp::LessEqual, 0, 5, 9, false, 6, 6},
    {"EntryTestWithAnotherComparison", true, CompareOp::Less, 0, 9, 9, false, 9, 9},
    {"DownWithAnEntryTestOfAnotherLimit", false, CompareOp::GreaterEqual, 9, 4, 0, false, 6, 3},
};

INSTANTIATE_TEST_SUITE_P(Code, ForLoops, ::testing::ValuesIn(kForLoops),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Type guards and errors inside fast entries.

TEST(FastLoop, AParameterOfAnotherTypeFailsTheGuardAndIsInterpreted) {
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t dbl = p.type(BaseType::Double);
    uint32_t a = p.global(i32);
    uint32_t d = p.global(dbl);
    CodeBuilder r;
    r.calcAssign(CalcOp::Add, param(0), s32(i32, 1)); // Integer guessed from the constant
    r.ret();
    uint32_t routine = p.routine(r.take(), "R");
    CodeBuilder m;
    m.pushType(i32);
    m.assign(local(0), s32(i32, 41));
    m.call(routine);
    m.assign(var(a), local(0));
    m.pop();
    m.pushType(dbl);
    m.assign(local(0), Operand::constant(dbl, raw<double>(1.5)));
    m.call(routine);
    m.assign(var(d), local(0));
    m.pop();
    m.ret();
    p.main(m.take());
    Outcome o = runBothWays(p.bytes());
    ASSERT_TRUE(o.r.ok) << o.r.text();
    EXPECT_EQ(o.globals[a], 42);
    EXPECT_EQ(o.globals[d], 2500);
}

// Both cases share one loop. Dividing by z, which is still 0, fails on the first pass. Otherwise
// each pass adds 12 / 3 = 4 to s; the ten elements are 0 and pass the test, and the eleventh
// compare reads index 10.
TEST(FastLoop, ErrorsInsideFastAndFusedEntriesReportTheirOwnInstruction) {
    struct Case {
        const char* name;
        bool divide; // else an index out of range in a compare-and-branch
    };
    for (Case cs : {Case{"DivideByZero", true}, Case{"IndexInCompareAndBranch", false}}) {
        Program p;
        uint32_t i32 = p.type(BaseType::S32);
        uint32_t boolean = p.type(BaseType::U8, "BOOLEAN");
        uint32_t arr = p.staticArray(i32, 10);
        uint32_t a = p.global(arr);
        uint32_t i = p.global(i32);
        uint32_t z = p.global(i32);
        uint32_t s = p.global(i32);
        CodeBuilder c;
        size_t head = c.pos();
        c.pushType(boolean);
        // Taken after the PushType, so the test can tell the compare from the start of the
        // sequence it belongs to.
        size_t comparePos = c.pos();
        c.compare(CompareOp::Less, local(0), Operand::elementByVar(a, i), s32(i32, 100));
        c.setFlag(local(0), true);
        c.pop();
        JumpRef toEnd = c.flagGoto();
        c.increment(var(i));
        c.pushType(i32);
        c.assign(local(0), s32(i32, 12));
        size_t divPos = c.pos();
        c.calcAssign(CalcOp::Div, local(0), cs.divide ? var(z) : s32(i32, 3));
        c.calcAssign(CalcOp::Add, var(s), local(0));
        c.pop();
        c.patch(c.jump(), head);
        c.patch(toEnd, c.pos());
        c.ret();
        p.main(c.take());
        Outcome o = runBothWays(p.bytes());
        EXPECT_FALSE(o.r.ok) << cs.name;
        if (cs.divide) {
            EXPECT_EQ(o.r.code, ExecError::ErDivideByZero) << cs.name;
            EXPECT_EQ(o.r.pos, divPos) << cs.name;
        } else {
            EXPECT_EQ(o.r.code, ExecError::ErOutOfRange) << cs.name;
            EXPECT_EQ(o.r.pos, comparePos) << cs.name;
            // Ten full passes of 4 each: the work done before the error must still be in the
            // global.
            EXPECT_EQ(o.globals[s], 40);
        }
    }
}

TEST(FastLoop, CallVarOfRoutineZeroIsRefused) {
    // No main routine: routine 0 is an import; the nil procedural value names it too.
    Program p;
    uint32_t procType = p.type(BaseType::ProcPtr);
    uint32_t i32 = p.type(BaseType::S32);
    p.import("HOST", "0");
    uint32_t g = p.global(procType);
    uint32_t n = p.global(i32);
    CodeBuilder c;
    // Counts how far the routine gets: 1 at the end shows that the first Increment ran and that
    // the refused call stopped the run before the second.
    c.increment(var(n));
    c.callVar(var(g));
    c.increment(var(n));
    c.ret();
    uint32_t r = p.routine(c.take(), "R");
    TPSExec exec;
    // HOST is a working function here, so the expected erOutOfProcRange is about the routine
    // number and not about a host call that failed.
    exec.RegisterFunction(
        "HOST", [](TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) { return true; }, nullptr, 0);
    ASSERT_TRUE(exec.LoadContainer(p.bytes()));
    EXPECT_FALSE(exec.RunRoutine(r, {}));
    EXPECT_EQ(exec.ExceptionCode(), ExecError::erOutOfProcRange);
    EXPECT_EQ(exec.Globals().GetInt(n), 1);
}

// ---- Mutated code: whatever the bytes say, both ways end the same.

TEST(FastLoop, MutatedCodeEndsTheSameBothWays) {
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t boolean = p.type(BaseType::U8, "BOOLEAN");
    uint32_t arr = p.staticArray(i32, 8);
    uint32_t a = p.global(arr);
    uint32_t i = p.global(i32);
    uint32_t s = p.global(i32);
    CodeBuilder f; // function F(x): Result := x * 3 + 1
    f.assign(param(0), param(1));
    f.calcAssign(CalcOp::Mul, param(0), s32(i32, 3));
    f.calcAssign(CalcOp::Add, param(0), s32(i32, 1));
    f.ret();
    uint32_t fn = p.routine(f.take(), "F");
    CodeBuilder c;
    size_t head = c.pos();
    c.pushType(boolean);
    c.compare(CompareOp::GreaterEqual, local(0), var(i), s32(i32, 8));
    c.setFlag(local(0), false);
    c.pop();
    JumpRef toEnd = c.flagGoto();
    c.pushType(i32);
    c.assign(local(0), var(i));
    c.pushType(i32);
    c.call(fn);
    // The argument is slot 0 and the result was pushed after it as slot 1; inside F the numbering
    // runs from the top, so the result is param(0).
    c.assign(Operand::elementByVar(a, i), local(1));
    c.pop();
    c.pop();
    c.calcAssign(CalcOp::Add, var(s), Operand::elementByVar(a, i));
    c.calcAssign(CalcOp::Xor, var(s), s32(i32, 5));
    c.increment(var(i));
    c.patch(c.jump(), head);
    c.patch(toEnd, c.pos());
    c.ret();
    p.main(c.take());
    const std::string original = p.container().routines[static_cast<size_t>(p.container().mainRoutine)].code;

    std::mt19937 rng(12345);
    int compared = 0;
    for (int round = 0; round < 400; ++round) {
        // Starts from the intact code in every round, so mutations do not pile up. Only the main
        // routine is changed; F keeps its code.
        std::string code = original;
        const int flips = 1 + static_cast<int>(rng() % 3);
        for (int k = 0; k < flips; ++k)
            code[rng() % code.size()] = static_cast<char>(rng() % 256);
        p.container().routines[static_cast<size_t>(p.container().mainRoutine)].code = code;
        const std::string bytes = p.bytes();
        // Mutated jumps may loop forever, so even the fast run needs a hook to stop it. Every 64
        // instructions with 200 calls allows about 12800 instructions, while the interpreter may
        // take nearly 200000.
        Outcome fast = runWith(bytes, 64, 200);
        Outcome slow = runWith(bytes, 1, 200000);
        if (fast.budgetHit || slow.budgetHit) continue; // endless loops stop at different places
        ++compared;
        EXPECT_EQ(fast.r.ok, slow.r.ok) << round;
        EXPECT_EQ(fast.r.code, slow.r.code) << round << ": " << fast.r.text() << " / " << slow.r.text();
        EXPECT_EQ(fast.r.pos, slow.r.pos) << round;
        EXPECT_EQ(fast.r.proc, slow.r.proc) << round;
        EXPECT_EQ(fast.globals, slow.globals) << round;
    }
    // Guards against an empty test: if too many rounds were dropped for hitting a budget, the
    // comparisons would prove little.
    EXPECT_GT(compared, 200);
}

} // namespace
