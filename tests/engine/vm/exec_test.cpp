// TPSExec: loading and binding, host calls and their errors, Stop/Pause, limits,
// RunRoutine, look-ups and clean-up.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/bytes.h"
#include "engine/vm/errors.h"
#include "program.h"

using namespace tessaline::engine;
using namespace tessaline::engine::test;

namespace {

// Adds an empty main to the program and returns the finished bytes, so types, globals and other
// routines must be added before the call.
std::string minimalMain(Program& p) {
    CodeBuilder c;
    c.ret();
    p.main(c.take());
    return p.bytes();
}

TEST(Load, HeaderAndMainRoutineChecks) {
    // No types: type entries carry attribute blocks only from version 21 on, so the same
    // bytes are valid under every version.
    Program p;
    std::string good = minimalMain(p);
    // Patches a copy of the valid container: the version is the 32-bit value at byte 4, the main
    // routine's number the one at byte 20.
    auto withVersion = [&](uint32_t v) {
        std::string b = good;
        std::memcpy(b.data() + 4, &v, 4);
        return b;
    };
    auto withMain = [&](int32_t m) {
        std::string b = good;
        std::memcpy(b.data() + 20, &m, 4);
        return b;
    };
    // Each case departs from the valid bytes in one respect. The container has one routine, so
    // main number 5 is out of range, and the truncated case keeps its header, so it fails later
    // with a different code.
    struct Case {
        const char* what;
        std::string bytes;
        ExecError code;
    } cases[] = {
        {"valid", good, ExecError::ErNoError},
        {"version 12 is read", withVersion(12), ExecError::ErNoError},
        {"version 23 is refused", withVersion(23), ExecError::erInvalidHeader},
        {"bad magic", "XLBC" + good.substr(4), ExecError::erInvalidHeader},
        {"main routine out of range", withMain(5), ExecError::erNoMainProc},
        {"truncated", good.substr(0, good.size() - 3), ExecError::erUnexpectedEof},
        {"empty", std::string(), ExecError::erInvalidHeader},
    };
    for (const Case& cs : cases) {
        TPSExec exec;
        bool ok = exec.LoadContainer(cs.bytes);
        EXPECT_EQ(ok, cs.code == ExecError::ErNoError) << cs.what;
        // A successful load also leaves a definite code, ErNoError, so the code can be read after
        // either outcome.
        EXPECT_EQ(exec.ExceptionCode(), cs.code) << cs.what;
        if (!ok) {
            EXPECT_NE(exec.ExceptionCode(), ExecError::ErNoError) << cs.what;
            EXPECT_EQ(exec.Status(), TPSStatus::isNotLoaded) << cs.what;
            EXPECT_EQ(exec.GetTypeCount(), 0u) << cs.what;
        }
    }
}

TEST(Load, NoMainRoutineLoadsButDoesNotRun) {
    Program p;
    p.type(BaseType::S32);
    TPSExec exec;
    ASSERT_TRUE(exec.LoadContainer(p.bytes()));
    // False does not imply an error here: with nothing to run the code stays ErNoError, so a
    // caller has to look at the code to tell the two apart.
    EXPECT_FALSE(exec.RunMain());
    EXPECT_EQ(exec.Status(), TPSStatus::isLoaded);
    EXPECT_EQ(exec.ExceptionCode(), ExecError::ErNoError);
}

TEST(Load, GiantGlobalIsOutOfMemory) {
    Program p;
    uint32_t ext = p.type(BaseType::Extended);
    // Even at 8 bytes an element the array would take 4294967288 bytes. Globals get their memory
    // during the load, so LoadContainer reports the failure and no run is needed.
    p.global(p.staticArray(ext, 536870911));
    TPSExec exec;
    EXPECT_FALSE(exec.LoadContainer(minimalMain(p)));
    EXPECT_EQ(exec.ExceptionCode(), ExecError::erOutOfMemory);
}

// Returns its tag as the script's result, which shows in a global which registration was bound.
bool answer(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    s.SetInt(-1, static_cast<int32_t>(p.tag2));
    return true;
}

// Called for an import whose declaration has the registered prefix. Returning false refuses the
// import and fails the load; before returning true it has to set the handler that later calls will
// use.
bool specialHandler(TPSExec&, TPSExternalProcRec& p, void* tag) {
    if (p.decl().find("good") == std::string::npos) return false;
    p.handler = answer;
    p.tag2 = reinterpret_cast<uintptr_t>(tag);
    return true;
}

TEST(Binding, NewestRegistrationWinsAndMissingNamesFail) {
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t out = p.global(i32, "OUT");
    uint32_t f = p.import("answer", "1");
    CodeBuilder c;
    // The caller makes room for the result before the call; it is the routine's first stack item
    // and therefore local(0) afterwards.
    c.pushType(i32);
    c.call(f);
    c.assign(var(out), local(0));
    c.ret();
    p.main(c.take());
    TPSExec exec;
    exec.RegisterFunction("ANSWER", answer, nullptr, 1);
    // The two names and the import differ only in case and still match. The result 2 is the tag of
    // this later registration.
    exec.RegisterFunction("Answer", answer, nullptr, 2);
    ASSERT_TRUE(runContainer(exec, p.bytes()).ok);
    EXPECT_EQ(exec.Globals().GetInt(out), 2);

    TPSExec bare;
    // An import that cannot be bound fails the load and not the first call, so no script code has
    // run by then.
    EXPECT_FALSE(bare.LoadContainer(p.bytes()));
    EXPECT_EQ(ExecErrorText(static_cast<int>(bare.ExceptionCode()), bare.ExceptionString()),
              "Cannot Import answer");
}

TEST(Binding, SpecialImportsByPrefix) {
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t out = p.global(i32, "OUT");
    // The declaration contains a zero byte, so its length is given: 8 characters, the zero and one
    // more make 10. Without the length the string would end at the zero.
    uint32_t f = p.import("", std::string("dll:good\0f", 10));
    CodeBuilder c;
    c.pushType(i32);
    c.call(f);
    c.assign(var(out), local(0));
    c.ret();
    p.main(c.take());
    TPSExec exec;
    int tag = 0;
    exec.AddSpecialImport("class", specialHandler, reinterpret_cast<void*>(uintptr_t{7}));
    // Both prefixes use the same handler with different tags, so the 9 in OUT proves that the
    // prefix "dll" chose this entry and not the one tagged 7.
    exec.AddSpecialImport("dll", specialHandler, reinterpret_cast<void*>(uintptr_t{9}));
    (void)tag;
    ASSERT_TRUE(runContainer(exec, p.bytes()).ok);
    EXPECT_EQ(exec.Globals().GetInt(out), 9);

    // Changes the import in the finished program and loads it into the same VM. The handler
    // refuses it, and the message shows the declaration up to its zero byte.
    p.container().routines[f].binding = std::string("dll:bad\0f", 9);
    EXPECT_FALSE(exec.LoadContainer(p.bytes()));
    EXPECT_EQ(ExecErrorText(static_cast<int>(exec.ExceptionCode()), exec.ExceptionString()),
              "Cannot Import dll:bad");
}

// Host routines that fail in the ways host code can.
bool throwsEngine(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    throw EPSException("engine says no");
}
bool throwsOther(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    throw std::runtime_error("boom");
}
bool throwsDiv(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    throw EDivByZero();
}
bool throwsMath(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    throw EMathError();
}
bool returnsFalse(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    return false;
}
// Raises its own error before returning false, so that text is reported, whereas a bare false
// gives "Could not call proc".
bool raisesOwn(TPSExec& e, TPSExternalProcRec&, TPSStack&, TPSStack&) {
    e.RaiseErrorWithParam(ExecError::erCustomError, "Out Of String Range");
    return false;
}

// No C++ exception leaves the VM. The engine's own exception gives its text unchanged, another
// standard exception gets the prefix "Exception: ", and the division and math ones map to the
// fixed error texts.
TEST(HostCalls, ExceptionsBecomeRunTimeErrors) {
    struct Case {
        TPSProcHandler handler;
        const char* text;
    } cases[] = {
        {throwsEngine, "engine says no"},      {throwsOther, "Exception: boom"},
        {throwsDiv, "divide by Zero"},         {throwsMath, "Math error"},
        {returnsFalse, "Could not call proc"}, {raisesOwn, "Out Of String Range"},
    };
    for (const Case& cs : cases) {
        Program p;
        p.type(BaseType::S32);
        uint32_t f = p.import("HOST", "0");
        CodeBuilder c;
        // Puts the call at offset 1, so the position checked below cannot be a leftover zero.
        c.nop();
        c.call(f);
        c.ret();
        p.main(c.take());
        TPSExec exec;
        exec.RegisterFunction("HOST", cs.handler, nullptr, 0);
        RunResult r = runContainer(exec, p.bytes());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.text(), cs.text);
        EXPECT_EQ(r.pos, 1u); // the call instruction
    }
}

// An endless loop: Goto to itself.
std::string endless(Program& p) {
    CodeBuilder c;
    size_t top = c.pos();
    c.nop();
    // jump() returns the place of its target, which is filled in at once because the target lies
    // behind it. A round is a Nop and the jump, so the hook is called twice per round.
    c.patch(c.jump(), top);
    c.ret();
    p.main(c.take());
    return p.bytes();
}

TEST(Control, StopFromTheHookEndsTheRunBeforeTheNextInstruction) {
    Program p;
    p.type(BaseType::S32);
    TPSExec exec;
    int calls = 0;
    exec.SetOnRunLine([&](TPSExec& e) {
        // The count stays at exactly 1000 because the hook is not called again after the Stop.
        if (++calls == 1000) e.Stop();
    });
    RunResult r = runContainer(exec, endless(p));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(calls, 1000);
    EXPECT_EQ(exec.Status(), TPSStatus::isLoaded);
}

TEST(Control, PauseThenContinueThenStopWhilePaused) {
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t n = p.global(i32, "N");
    CodeBuilder c;
    c.pushType(i32); // something on the stack while paused
    size_t top = c.pos();
    c.increment(var(n));
    c.patch(c.jump(), top);
    c.ret();
    p.main(c.take());
    TPSExec exec;
    int calls = 0;
    exec.SetOnRunLine([&](TPSExec& e) {
        // The hook pauses at its 100th call and, after continuing, at its 200th. One push comes
        // first and each round has two instructions, so N is about 49 at the first pause.
        if (++calls % 100 == 0) e.Pause();
    });
    ASSERT_TRUE(exec.LoadContainer(p.bytes()));
    EXPECT_TRUE(exec.RunMain());
    EXPECT_EQ(exec.Status(), TPSStatus::isPaused);
    int after = exec.Globals().GetInt(n);
    EXPECT_TRUE(exec.RunMain()); // continues where it stopped
    EXPECT_GT(exec.Globals().GetInt(n), after);
    // The item pushed before the loop is still there and was not pushed a second time: continuing
    // keeps the stack and does not start main again.
    EXPECT_EQ(exec.Stack().Count(), 1u);
    // No hook or run is active now, so Stop itself has to clear the stack and return the VM to the
    // loaded state.
    exec.Stop();
    EXPECT_EQ(exec.Status(), TPSStatus::isLoaded);
    EXPECT_EQ(exec.Stack().Count(), 0u);
}

TEST(Limits, EndlessRecursionIsOutOfStackRange) {
    Program p;
    p.type(BaseType::S32);
    // The number is reserved first because the body has to name its own routine; define() then
    // supplies the code.
    uint32_t r = p.reserve();
    CodeBuilder f;
    f.call(r);
    f.ret();
    p.define(r, f.take());
    CodeBuilder m;
    m.call(r);
    m.ret();
    p.main(m.take());
    TPSExec exec;
    RunResult res = runContainer(exec, p.bytes());
    // The routine pushes nothing itself, so the nested calls alone reach the limit, which ends in
    // a script error with the stack emptied.
    EXPECT_EQ(res.code, ExecError::erOutOfStackRange);
    EXPECT_EQ(exec.Stack().Count(), 0u);
}

TEST(Limits, StackItemsPerRoutineAreBounded) {
    Program p;
    uint32_t ext = p.type(BaseType::Extended);
    CodeBuilder c;
    size_t top = c.pos();
    // Pushes one more local in each round without any call, so the limit reached here is that of a
    // single routine and not of the call depth.
    c.pushType(ext);
    c.patch(c.jump(), top);
    c.ret();
    p.main(c.take());
    TPSExec exec;
    EXPECT_EQ(runContainer(exec, p.bytes()).code, ExecError::erOutOfStackRange);
}

TEST(RunRoutine, HostCallsAScriptFunctionWithVarParameter) {
    // function F(a: LongInt; var b: string): LongInt; begin b := b + 'x'; Result := a * 3; end;
    Program p;
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t str = p.type(BaseType::String);
    CodeBuilder f;
    // With a result, param(0) is the result and the parameters follow in declared order: param(1)
    // is a and param(2) is b. Since b is a var parameter, this changes the host's string.
    f.calcAssign(CalcOp::Add, param(2), test::str(str, "x"));
    f.assign(param(0), param(1));
    f.calcAssign(CalcOp::Mul, param(0), s32(i32, 3));
    f.ret();
    // The marks give the passing mode and type number: @0 is the value parameter of type 0 (i32),
    // !1 the var parameter of type 1 (str).
    uint32_t fn = p.routine(f.take(), "F", "5 @0 !1");
    CodeBuilder g; // G divides by zero
    g.pushType(i32);
    g.calcAssign(CalcOp::Div, local(0), s32(i32, 0));
    g.ret();
    uint32_t gn = p.routine(g.take(), "G");
    minimalMain(p);
    TPSExec exec;
    ASSERT_TRUE(exec.LoadContainer(p.bytes()));
    EXPECT_EQ(exec.GetProc("f"), fn);
    // These records belong to the host and not to the loaded program; they describe the host
    // variables that are passed in.
    TPSTypeRec ti(BaseType::S32), ts(BaseType::String);
    int32_t a = 7, result = 0;
    std::string b = "ab";
    // The values refer straight to the host's variables, which must live through the call.
    // Parameters are listed in declared order and the result goes separately; a is 7, so the
    // result is 21, and "ab" becomes "abx".
    ValueRef params[] = {{reinterpret_cast<uint8_t*>(&a), &ti}, {reinterpret_cast<uint8_t*>(&b), &ts}};
    ValueRef res{reinterpret_cast<uint8_t*>(&result), &ti};
    EXPECT_TRUE(exec.RunRoutine(fn, params, &res));
    EXPECT_EQ(result, 21);
    EXPECT_EQ(b, "abx");
    // The main routine was not run; calling a routine leaves the VM loaded and ready for further
    // calls.
    EXPECT_EQ(exec.Status(), TPSStatus::isLoaded);
    EXPECT_FALSE(exec.RunRoutine(gn, {}));
    EXPECT_EQ(exec.ExceptionCode(), ExecError::ErDivideByZero);
    EXPECT_EQ(exec.Stack().Count(), 0u);
    // An unknown number is reported as an error of its own, replacing the division error of the
    // call before.
    EXPECT_FALSE(exec.RunRoutine(1000, {}));
    EXPECT_EQ(exec.ExceptionCode(), ExecError::erOutOfProcRange);
}

TEST(Exec, ExportedVariablesCleanupAndResources) {
    Program p;
    uint32_t str = p.type(BaseType::String);
    uint32_t g = p.global(str, "NAME");
    CodeBuilder c;
    c.assign(var(g), test::str(str, "set"));
    c.ret();
    p.main(c.take());
    TPSExec exec;
    // Static so that the release function below can count without capturing anything.
    static int released = 0;
    ASSERT_TRUE(runContainer(exec, p.bytes()).ok);
    EXPECT_EQ(exec.GetVar("name"), g);
    EXPECT_EQ(as<std::string>(exec.GetVar2("Name").data), "set");
    // An unknown name gives an empty reference and no error, so callers have to check data before
    // using it.
    EXPECT_EQ(exec.GetVar2("other").data, nullptr);
    EXPECT_EQ(exec.BaseTypeRecord(BaseType::String)->typeNo(), str);
    // Empties the variables but keeps the program: NAME is still found afterwards and holds an
    // empty string. Clear() below unloads the program and releases the resources too.
    exec.Cleanup();
    EXPECT_EQ(as<std::string>(exec.GetVar2("NAME").data), "");
    int owner = 0, thing = 0;
    // The resource is filed under an owner, and the release function runs when the VM lets go of
    // it, here once in Clear().
    exec.AddResource(&owner, &thing, [](TPSExec&, void*) { ++released; });
    EXPECT_TRUE(exec.IsValidResource(&owner, &thing));
    EXPECT_EQ(exec.FindProcResource(&owner), &thing);
    exec.Clear();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(exec.Status(), TPSStatus::isNotLoaded);
}

TEST(Exec, PointerVariablesBoundToHostDataAcrossRuns) {
    Program p;
    uint32_t str = p.type(BaseType::String);
    uint32_t ptr = p.type(BaseType::Pointer);
    uint32_t reader = p.global(ptr, "READERNAME");
    uint32_t copy = p.global(str, "COPY");
    CodeBuilder c;
    // The script names the pointer variable directly, and the access goes to the bound string:
    // this line reads hostName and the next writes it, without changing the binding.
    c.assign(var(copy), var(reader));
    c.assign(var(reader), test::str(str, "written"));
    c.ret();
    p.main(c.take());
    TPSExec exec;
    ASSERT_TRUE(exec.LoadContainer(p.bytes()));
    std::string hostName = "Reader 0";
    // The first round copies "Reader 0" and writes "written" into hostName. The second starts from
    // that, so COPY ends as "written", which proves the host string was read anew.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(exec.BindPointerVariable(exec.GetVar("ReaderName"), reinterpret_cast<uint8_t*>(&hostName),
                                             exec.BaseTypeRecord(BaseType::String)));
        ASSERT_TRUE(exec.RunMain());
    }
    EXPECT_EQ(hostName, "written");
    EXPECT_EQ(as<std::string>(exec.GetVar2("COPY").data), "written");
    // COPY is a String variable and not a Pointer, and the address is null; the request is refused
    // with false.
    EXPECT_FALSE(exec.BindPointerVariable(copy, nullptr, exec.BaseTypeRecord(BaseType::String)));
}

TEST(Exec, AttributeHandlersMayRefuseTheLoad) {
    Program p;
    p.type(BaseType::S32);
    // Attached to type 0, so the handler is given that type's record and can check that it is the
    // S32.
    p.container().types[0].attributes.push_back(Attribute{"VERSIONED", {}});
    std::string bytes = minimalMain(p);
    TPSExec exec;
    int seen = 0;
    exec.AddAttributeType(
        "versioned", [&](TPSExec&, const Attribute& a, const TPSTypeRec* t, const TPSProcRec*) {
            ++seen;
            // Accepts the first call and refuses the second. One attribute means one call per
            // load, so the first load succeeds and the same bytes are refused the second time.
            return a.name == "VERSIONED" && t && t->baseType() == BaseType::S32 && seen == 1;
        });
    EXPECT_TRUE(exec.LoadContainer(bytes));
    EXPECT_FALSE(exec.LoadContainer(bytes));
    EXPECT_EQ(seen, 2);
}

} // namespace

#include <map>

#include "engine/vm/named_values.h"

namespace {

TEST(NamedValues, ScriptReadsAndWritesHostValuesThroughTheCallbacks) {
    Program p;
    uint32_t st = p.type(BaseType::String);
    uint32_t v = p.type(BaseType::Variant);
    uint32_t i32 = p.type(BaseType::S32);
    uint32_t got = p.global(v, "GOT");
    uint32_t get = p.import("!NOTIFICATIONVARIANTGET", "10");
    uint32_t set = p.import("!NOTIFICATIONVARIANTSET", "000");
    CodeBuilder c;
    // Arguments are pushed from last to first, so the value goes below the name and the name is on
    // top when SET is called.
    c.pushCopy(s32(i32, 5)); // V (converted to the variant by the routine)
    c.pushCopy(str(st, "count"));
    c.call(set);
    c.pop();
    c.pop();
    c.pushCopy(str(st, "count"));
    // The result slot goes on top of the name. With the earlier arguments popped, the name is
    // local(0) and the result local(1), which is what the assignment below reads.
    c.pushType(v);
    c.call(get);
    c.assign(var(got), local(1));
    c.ret();
    p.main(c.take());

    TPSExec exec;
    RegisterNamedValueRoutines(exec);
    std::map<std::string, PSVariant> values;
    exec.OnSetNVariant = [&](TPSExec&, std::string_view name, const PSVariant& value) {
        values[std::string(name)] = value;
    };
    exec.OnGetNVariant = [&](TPSExec&, std::string_view name) {
        PSVariant r = values[std::string(name)];
        // Changes the value on the way out: the script stored 5 and gets 50, so the result must
        // have come through this callback and not from a value kept by the VM. Working on the copy
        // r leaves the stored 5 as it is.
        variantCalc(r, 2, PSVariant::integer(varInteger, 10));
        return r;
    };
    ASSERT_TRUE(runContainer(exec, p.bytes()).ok);
    EXPECT_EQ(as<PSVariant>(exec.GetVar2("GOT").data).toInt64(), 50);

    // The imports can be bound, so the load succeeds; without callbacks the script's first call,
    // the write, fails at run time.
    TPSExec bare;
    RegisterNamedValueRoutines(bare);
    EXPECT_EQ(runContainer(bare, p.bytes()).text(), "Exception: Unable to write variant");
}

} // namespace

namespace {

// Goes up in Foo's constructor and down in its destructor, so it shows whether the VM has
// destroyed the objects handed to it.
int liveObjects = 0;

struct Foo : ScriptObject {
    Foo() { ++liveObjects; }
    ~Foo() override { --liveObjects; }
    bool isClass(std::string_view name) const override { return name == "TFOO" || name == "TOBJECT"; }
};

bool createFoo(TPSExec& e, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    // The VM takes ownership of the object and returns a cell that stands for it. Script variables
    // hold the pointer to the cell, so copies of a variable share one cell.
    ObjectCell* c = e.CreateObject(std::make_unique<Foo>());
    ValueRef r = s.GetItem(-1);
    // copyValue takes the address of the source value, and the value is the cell pointer, hence &c
    // and not c.
    copyValue(r.type, r.data, reinterpret_cast<uint8_t*>(&c));
    return true;
}

bool freeObject(TPSExec& e, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    e.FreeObject(as<ObjectCell*>(s.GetItem(-1).data));
    return true;
}

TEST(Objects, FreedObjectsAreDeadNotDanglingAndLeftoversGoWithClear) {
    Program p;
    uint32_t boolean = p.type(BaseType::U8, "BOOLEAN");
    uint32_t u32 = p.type(BaseType::U32);
    ContainerType foo;
    foo.code = BaseType::Class;
    foo.className = "TFOO";
    p.container().types.push_back(foo);
    // The class is added to the container directly, so its number is its index: the last entry
    // after the push.
    uint32_t fooType = static_cast<uint32_t>(p.container().types.size() - 1);
    uint32_t o = p.global(fooType), copy = p.global(fooType), kept = p.global(fooType);
    uint32_t isFoo = p.global(boolean, "ISFOO");
    uint32_t create = p.import("CREATE", "1");
    uint32_t freeNo = p.import("FREE", "00");
    auto isCheck = [&](CodeBuilder& c, uint32_t v) {
        // The class is given to the Is test as a constant holding its type number; the answer goes
        // into isFoo.
        c.compare(CompareOp::Is, var(isFoo), var(v), Operand::constant(u32, raw<uint32_t>(fooType)));
    };
    CodeBuilder c;
    c.pushType(fooType);
    c.call(create);
    c.assign(var(o), local(0));
    c.pop();
    c.pushType(fooType);
    c.call(create);
    c.assign(var(kept), local(0)); // never freed
    c.pop();
    // Made while the object lives, so that copy and o name the same cell when o is freed.
    c.assign(var(copy), var(o));
    // This check succeeds and sets isFoo to 1. The later one fails before storing an answer, so
    // the 1 is still there after the run.
    isCheck(c, copy);
    c.pushCopy(var(o));
    c.call(freeNo); // o.Free
    c.pop();
    isCheck(c, copy); // the copy names a dead object: error 21, not a crash
    c.ret();
    p.main(c.take());
    {
        TPSExec exec;
        exec.RegisterFunction("CREATE", createFoo, nullptr, 0);
        exec.RegisterFunction("FREE", freeObject, nullptr, 0);
        RunResult r = runContainer(exec, p.bytes());
        EXPECT_EQ(r.code, ExecError::erNullPointerException);
        EXPECT_EQ(exec.Globals().GetInt(isFoo), 1);
        // Two objects were made and one was freed. The remaining one survives the failed run and
        // goes only with Clear().
        EXPECT_EQ(liveObjects, 1);
        exec.Clear();
        EXPECT_EQ(liveObjects, 0);
    }
    // Free twice.
    CodeBuilder twice;
    twice.pushType(fooType);
    twice.call(create);
    twice.call(freeNo);
    // The slot is not popped between the calls, so the second one is given the same cell, whose
    // object is already gone, and ends in the null pointer error.
    twice.call(freeNo);
    twice.ret();
    // Copying the program keeps the type and import numbers valid for the new code; just the main
    // routine differs.
    Program q = p;
    q.main(twice.take());
    TPSExec exec;
    exec.RegisterFunction("CREATE", createFoo, nullptr, 0);
    exec.RegisterFunction("FREE", freeObject, nullptr, 0);
    EXPECT_EQ(runContainer(exec, q.bytes()).code, ExecError::erNullPointerException);
    EXPECT_EQ(liveObjects, 0);
}

TEST(Objects, IsTestAsksTheObjectWithTheUpperCaseClassName) {
    // Containers keep the script's spelling of a class name; objects answer to upper case.
    Program p;
    uint32_t boolean = p.type(BaseType::U8, "BOOLEAN");
    uint32_t u32 = p.type(BaseType::U32);
    ContainerType foo;
    foo.code = BaseType::Class;
    // isClass above accepts "TFOO" and not "TFoo", so the 1 expected in isFoo requires the VM to
    // convert the name to upper case before asking the object.
    foo.className = "TFoo";
    p.container().types.push_back(foo);
    uint32_t fooType = static_cast<uint32_t>(p.container().types.size() - 1);
    uint32_t o = p.global(fooType);
    uint32_t isFoo = p.global(boolean);
    uint32_t create = p.import("CREATE", "1");
    CodeBuilder c;
    c.pushType(fooType);
    c.call(create);
    c.assign(var(o), local(0));
    c.pop();
    c.compare(CompareOp::Is, var(isFoo), var(o), Operand::constant(u32, raw<uint32_t>(fooType)));
    c.ret();
    p.main(c.take());
    TPSExec exec;
    exec.RegisterFunction("CREATE", createFoo, nullptr, 0);
    RunResult r = runContainer(exec, p.bytes());
    ASSERT_TRUE(r.ok) << r.text();
    EXPECT_EQ(exec.Globals().GetInt(isFoo), 1);
}

} // namespace
