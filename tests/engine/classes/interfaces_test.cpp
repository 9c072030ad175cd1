// Host interfaces end to end: interfaces registered with the compiler and implemented by
// C++ objects, scripts calling their methods through "intf:" imports, casts through
// "class:+", nil through "class:-", and the reference counts of the objects behind them.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/builtins/builtins.h"
#include "engine/classes/interface_call.h"
#include "engine/core/code_builder.h"
#include "engine/core/container_writer.h"
#include "engine/frame/script.h"

using namespace tessaline::engine;

namespace {

// Lets compiled scripts call interface methods that are written as C++ lambdas, and checks
// results, errors and object lifetimes. Types describes the interfaces for the run time and
// declare describes them again for the compiler; both list the methods in the same order, since a
// method is identified by its slot. Counter is the object behind most references and Widget passes
// some of its interfaces on. Each Counter is counted while it lives, so the fixture can clear the
// VM after a test and require that none is left.
constexpr InterfaceId kCounterId = {0x10, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
constexpr InterfaceId kCounter2Id = {0x10, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02};
constexpr InterfaceId kNamedId = {0x10, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03};
constexpr InterfaceId kOtherId = {0x10, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04};

// Constructed minus destroyed Counter objects. It is global because objects are created by free
// functions and lambdas; the fixture resets it before each of its tests.
int liveCounters = 0;
// Points to the string of the running fixture and must be set before a script prints, as
// printHandler writes through it unchecked.
std::string* output = nullptr;

class Counter;

// ICounter (from IUnknown): Add, Total, Describe, TakeHalf, Clone, Absorb in slots 3 to 8;
// ICounter2 (from ICounter): Twice in slot 9; INamed (from IDispatch): Name, Rename, Fail
// in 7 to 9.
struct Types {
    // The ancestor's slots come first: IUnknown takes 0 to 2, so the first method added here gets
    // slot 3. The member has to stay ahead of counter2, which takes its address.
    HostInterfaceType counter{"ICounter", kCounterId, &HostInterfaceType::IUnknown()};
    HostInterfaceType counter2{"ICounter2", kCounter2Id, &counter};
    // IDispatch together with IUnknown fills slots 0 to 6, so methods of this interface start at
    // 7.
    HostInterfaceType named{"INamed", kNamedId, &HostInterfaceType::IDispatch()};
    uint32_t addSlot, twiceSlot, nameSlot;
    // Defined after Counter, because the lambdas in its body use Counter's members and need the
    // complete class.
    Types();
};
// Declared ahead of its definition because Counter's constructor needs the types, while the code
// that fills the types needs Counter.
const Types& types();

// Naming ICounter2 also covers ICounter and IUnknown through the ancestors, and INamed covers
// IDispatch, so two Implement calls provide five interfaces.
class Counter : public InterfaceObject {
public:
    explicit Counter(int start) : total(start) {
        Implement(types().counter2);
        Implement(types().named);
        ++liveCounters;
    }
    ~Counter() override { --liveCounters; }
    int total;
    std::string name = "counter";
};

// The order of the AddMethod calls assigns the slots, so it must agree with the order of the
// RegisterMethod calls in declare. Self gives the object behind the reference, and arguments are
// numbered from 0.
Types::Types() {
    addSlot = counter.AddMethod([](InterfaceCall& c) { c.Self<Counter>().total += c.Int(0); });
    counter.AddMethod([](InterfaceCall& c) { c.ResultInt(c.Self<Counter>().total); });
    counter.AddMethod(
        [](InterfaceCall& c) { c.ResultStr(c.Str(0) + "=" + std::to_string(c.Self<Counter>().total)); });
    // SetInt writes back to the caller's variable. With 9 the caller is left with 4 and the object
    // gains 5, so a total of 8 becomes 13; the odd unit goes to the object.
    counter.AddMethod([](InterfaceCall& c) {
        int n = c.Int(0);
        c.SetInt(0, n / 2);
        c.Self<Counter>().total += n - n / 2;
    });
    // function Clone: ICounter; procedure Absorb(Other: ICounter) (adds the other's total).
    counter.AddMethod([](InterfaceCall& c) {
        // The local reference ends with the lambda, so the clone lives on through the reference
        // held by the result.
        InterfaceRef copy = MakeInterfaceObject<Counter>(types().counter, c.Self<Counter>().total);
        c.ResultIntf(copy.get());
    });
    counter.AddMethod([](InterfaceCall& c) {
        auto* other = dynamic_cast<HostInterface*>(c.Intf(0));
        // A nil argument also ends up here, since the cast of a null pointer gives null. The
        // script sees 'Could not call proc'.
        if (!other) throw MemberCallFailed{};
        // Relies on Counter being the only class here that is exposed through a HostInterface.
        // Absorbing its own clone doubles an object: 9 plus 9 gives 18.
        c.Self<Counter>().total += static_cast<Counter&>(other->Object()).total;
    });
    twiceSlot = counter2.AddMethod([](InterfaceCall& c) { c.ResultInt(2 * c.Self<Counter>().total); });
    nameSlot = named.AddMethod([](InterfaceCall& c) { c.ResultStr(c.Self<Counter>().name); });
    named.AddMethod([](InterfaceCall& c) { c.Self<Counter>().name = c.Str(0); });
    // Shows that a standard exception thrown by a method reaches the script as a custom error with
    // the exception's text.
    named.AddMethod([](InterfaceCall&) { throw std::runtime_error("bad name"); });
}

const Types& types() {
    // Built on the first call and shared from then on. The constructor of Types only stores
    // lambdas that call types() later, so the initialization does not enter itself.
    static const Types t;
    return t;
}

// A script object that provides ICounter (and what it inherits) through a counter it holds.
class Widget : public ScriptObject, public InterfaceProvider {
public:
    bool isClass(std::string_view upperClassName) const override { return upperClassName == "TWIDGET"; }
    ScriptInterface* GetInterface(const InterfaceId& iid) override {
        // INamed is held back although the inner Counter provides it. For other ids the query
        // decides: it returns null for an unknown one and otherwise a reference already counted
        // for the caller.
        return iid == kNamedId ? nullptr : counter_.get()->QueryInterface(iid);
    }

private:
    // The widget keeps this reference for its whole life, so separate casts reach the same
    // counter: after 10 plus 2 through one cast, the next one still reads 12.
    InterfaceRef counter_ = MakeInterfaceObject<Counter>(types().counter, 10);
};

bool printHandler(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    *output += stack.GetAnsiString(-1) + "\n";
    return true;
}

// function NewCounter(Start: Integer): ICounter
bool newCounter(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    // The result slot is on top of the stack at -1 and the argument lies below it at -2.
    InterfaceRef c = MakeInterfaceObject<Counter>(types().counter, stack.GetInt(-2));
    // The slot needs a reference of its own, because the local one is dropped when the function
    // returns.
    storeInterface(stack.GetItem(-1).data, c.get());
    return true;
}

// function LiveObjects: Integer
bool liveObjects(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetInt(-1, liveCounters);
    return true;
}

// function NewWidget: TWidget
bool newWidget(TPSExec& exec, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    ObjectCell* cell = exec.CreateObject(std::make_unique<Widget>());
    ValueRef r = stack.GetItem(-1);
    // The result slot counts as a holder of the cell, so the new cell gains a reference and the
    // slot's old content loses one before the pointer is replaced.
    objectAddRef(cell);
    objectRelease(as<ObjectCell*>(r.data));
    as<ObjectCell*>(r.data) = cell;
    return true;
}

// Runs at every compile as the OnCompile handler. The ids must be the ones used in Types, since a
// cast asks the object for an interface by id.
void declare(TPSScript& s) {
    TPSPascalCompiler& c = s.Comp();
    TPSInterface* counter = c.AddInterface(c.FindInterface("IUnknown"), kCounterId, "ICounter");
    counter->RegisterMethod("procedure Add(n: Integer);");
    counter->RegisterMethod("function Total: Integer;");
    counter->RegisterMethod("function Describe(const Prefix: string): string;");
    counter->RegisterMethod("procedure TakeHalf(var n: Integer);");
    counter->RegisterMethod("function Clone: ICounter;");
    counter->RegisterMethod("procedure Absorb(Other: ICounter);");
    c.AddInterface(counter, kCounter2Id, "ICounter2")->RegisterMethod("function Twice: Integer;");
    TPSInterface* named = c.AddInterface(c.FindInterface("IDispatch"), kNamedId, "INamed");
    named->RegisterMethod("function Name: string;");
    named->RegisterMethod("procedure Rename(const s: string);");
    named->RegisterMethod("procedure Fail;");
    // No object in these tests implements this interface, which makes it the target for casts and
    // assignments that must fail.
    c.AddInterface(c.FindInterface("IUnknown"), kOtherId, "IOther")->RegisterMethod("procedure Nothing;");
    // Declared without a parent or members; scripts obtain a widget from NewWidget and use it only
    // as a source of interfaces.
    c.AddClass(nullptr, "TWidget");
    s.AddFunction(printHandler, "procedure Print(s: string);");
    s.AddFunction(newCounter, "function NewCounter(Start: Integer): ICounter;");
    s.AddFunction(liveObjects, "function LiveObjects: Integer;");
    s.AddFunction(newWidget, "function NewWidget: TWidget;");
}

class Interfaces : public ::testing::Test {
protected:
    void SetUp() override {
        // Redirects printHandler to this fixture's string before a script can run.
        output = &out_;
        liveCounters = 0;
        script_.CompilerOptions = {CompilerOption::icAllowNoBegin, CompilerOption::icAllowNoEnd,
                                   CompilerOption::icBooleanShortCircuit};
        script_.OnCompile = declare;
    }
    // Runs after each test of this fixture, so every script in the table is also a leak check,
    // including those that stop with an error.
    void TearDown() override {
        // A new compile clears the VM: whatever the last script still held (globals,
        // objects) is released, and no counter may be left behind.
        script_.setScriptText("begin end.");
        ASSERT_TRUE(script_.Compile());
        EXPECT_EQ(liveCounters, 0);
    }
    std::string messages() {
        std::string m;
        for (size_t i = 0; i < script_.CompilerMessageCount(); ++i)
            m += script_.CompilerMessageText(i) + "\n";
        return m;
    }
    // Compiles and runs; the output, then "!" and the error text when the run failed.
    std::string run(std::string_view text) {
        // The earlier text has to go first, because printHandler only appends.
        out_.clear();
        script_.setScriptText(text);
        if (!script_.Compile()) return "compile: " + messages();
        if (!script_.Execute()) out_ += "!" + script_.ExecErrorText() + "\n";
        return out_;
    }

    TPSScript script_;
    std::string out_;
};

struct Case {
    const char* name;
    const char* script;
    const char* expected;
};

// Adds the table parameter in a subclass, so that the single tests further down can use Interfaces
// without one.
class InterfaceScripts : public Interfaces, public ::testing::WithParamInterface<Case> {};

TEST_P(InterfaceScripts, Run) {
    EXPECT_EQ(run(GetParam().script), GetParam().expected) << GetParam().name;
}

// A line starting with an exclamation mark is the error that ended the script. Several scripts
// print LiveObjects to show when objects go. In the scope case the counter starts at 7 and Use
// adds 1; the local variable and both array elements share that one object, so the line reads 8
// live 1, and after the procedure returns the count is 0. In the last case the error unwinds the
// parameter and the local before the handler prints, hence stop 0.
const Case kCases[] = {
    {"arguments by value and var, function results",
     "var c: ICounter; n: Integer;\n"
     "begin\n"
     "  c := NewCounter(5);\n"
     "  c.Add(3);\n"
     "  Print(IntToStr(c.Total));\n"
     "  Print(c.Describe('total'));\n"
     "  n := 9;\n"
     "  c.TakeHalf(n);\n"
     "  Print(IntToStr(n) + ' ' + IntToStr(c.Total));\n"
     "end.",
     "8\ntotal=8\n4 13\n"},
    {"derived interfaces and the slots after IDispatch",
     "var c: ICounter; c2: ICounter2; nm: INamed;\n"
     "begin\n"
     "  c := NewCounter(2);\n"
     "  c2 := c as ICounter2;\n"
     "  c2.Add(1);\n"
     "  Print(IntToStr(c2.Twice));\n"
     "  nm := c as INamed;\n"
     "  Print(nm.Name);\n"
     "  nm.Rename('renamed');\n"
     "  Print(nm.Name);\n"
     "  c := nil;\n"
     "  c := c2;\n"
     "  Print(IntToStr(c.Total));\n"
     "end.",
     "6\ncounter\nrenamed\n3\n"},
    {"interfaces as method arguments and results",
     "var a, b: ICounter;\n"
     "begin\n"
     "  a := NewCounter(4);\n"
     "  b := a.Clone;\n"
     "  b.Add(1);\n"
     "  a.Absorb(b);\n"
     "  a.Absorb(a.Clone);\n"
     "  Print(IntToStr(a.Total) + ' ' + IntToStr(b.Total) + ' live ' + IntToStr(LiveObjects));\n"
     "  a.Absorb(nil);\n"
     "end.",
     "18 5 live 2\n!Could not call proc\n"},
    {"nil: compare, assign, call",
     "var c: ICounter;\n"
     "begin\n"
     "  if c = nil then Print('nil at start');\n"
     "  c := NewCounter(1);\n"
     "  if c <> nil then Print('assigned');\n"
     "  if Assigned(c) then Print('Assigned');\n"
     "  c := nil;\n"
     "  if c = nil then Print('nil again');\n"
     "  Print(IntToStr(LiveObjects));\n"
     "  c.Add(1);\n"
     "  Print('not reached');\n"
     "end.",
     "nil at start\nassigned\nAssigned\nnil again\n0\n!Could not call proc\n"},
    {"a function result of a nil interface",
     "function None: ICounter; begin end;\n"
     "begin\n"
     "  Print(IntToStr(None.Total));\n"
     "end.",
     "!Could not call proc\n"},
    {"an interface the object does not provide",
     "var c: ICounter; o: IOther;\n"
     "begin\n"
     "  c := NewCounter(1);\n"
     "  o := c as IOther;\n"
     "  Print('not reached');\n"
     "end.",
     "!Cannot cast interface\n"},
    {"nil casts to nil",
     "var c: ICounter; o: IOther; w: TWidget;\n"
     "begin\n"
     "  o := c as IOther;\n"
     "  c := w as ICounter;\n"
     "  if (o = nil) and (c = nil) then Print('nil');\n"
     "end.",
     "nil\n"},
    {"an object that provides an interface",
     "var w: TWidget; c: ICounter; o: IOther;\n"
     "begin\n"
     "  w := NewWidget;\n"
     "  c := w as ICounter;\n"
     "  c.Add(2);\n"
     "  Print(IntToStr(c.Total));\n"
     "  c := nil;\n"
     "  c := w;\n"
     "  Print(IntToStr(c.Total));\n"
     "  o := w as IOther;\n"
     "end.",
     "12\n12\n!Cannot cast interface\n"},
    {"assigning an object without the interface",
     "var w: TWidget; o: IOther;\n"
     "begin\n"
     "  w := NewWidget;\n"
     "  o := w;\n"
     "end.",
     "!Interface not supported\n"},
    {"an exception in a method is a custom error",
     "var nm: INamed;\n"
     "begin\n"
     "  nm := NewCounter(1) as INamed;\n"
     "  nm.Fail;\n"
     "end.",
     "!bad name\n"},
    {"copies in parameters, results, records and arrays are released",
     "type TRec = record c: ICounter; n: Integer; end;\n"
     "procedure Use(x: ICounter); begin x.Add(1); end;\n"
     "function Make: ICounter; begin Result := NewCounter(7); end;\n"
     "procedure Scope;\n"
     "var l: ICounter; r: TRec; arr: array of ICounter;\n"
     "begin\n"
     "  l := Make;\n"
     "  Use(l);\n"
     "  r.c := l;\n"
     "  SetArrayLength(arr, 2);\n"
     "  arr[0] := l;\n"
     "  arr[1] := r.c;\n"
     "  r.c := nil;\n"
     "  Print(IntToStr(arr[1].Total) + ' live ' + IntToStr(LiveObjects));\n"
     "end;\n"
     "begin\n"
     "  Scope;\n"
     "  Print('after scope ' + IntToStr(LiveObjects));\n"
     "end.",
     "8 live 1\nafter scope 0\n"},
    {"a variant holds an IDispatch reference",
     "var nm: INamed; d: IDispatch; v: Variant;\n"
     "begin\n"
     "  nm := NewCounter(1) as INamed;\n"
     "  d := nm;\n"
     "  v := d;\n"
     "  d := nil;\n"
     "  nm := nil;\n"
     "  Print(IntToStr(LiveObjects));\n"
     "  d := v;\n"
     "  v := Unassigned;\n"
     "  Print(IntToStr(LiveObjects));\n"
     "  d := nil;\n"
     "  Print(IntToStr(LiveObjects));\n"
     "end.",
     "1\n1\n0\n"},
    {"an error releases what the stack held",
     "procedure Fails(c: ICounter); var l: ICounter; begin l := c; l.Add(1); RaiseException(erCustomError, 'stop'); end;\n"
     "begin\n"
     "  try\n"
     "    Fails(NewCounter(1));\n"
     "  except\n"
     "    Print(ExceptionParam + ' ' + IntToStr(LiveObjects));\n"
     "  end;\n"
     "end.",
     "stop 0\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, InterfaceScripts, ::testing::ValuesIn(kCases));

// The end of the script does not release its global variables, so the counter is still alive when
// run returns.
TEST_F(Interfaces, GlobalsKeepTheirReferenceUntilTheVmIsCleared) {
    EXPECT_EQ(run("var c: ICounter; begin c := NewCounter(1); end."), "");
    EXPECT_EQ(liveCounters, 1);
    // TearDown recompiles and checks that the counter is gone.
}

TEST_F(Interfaces, InterfaceErrorCodes) {
    struct Case {
        const char* script;
        ExecError code;
    };
    // The two ways to ask for a missing interface differ: an explicit cast with as raises a custom
    // error, while a plain assignment from an object has its own error code.
    const Case cases[] = {
        {"var c: ICounter; begin c.Add(1); end.", ExecError::erCouldNotCallProc},
        {"var c: ICounter; o: IOther; begin c := NewCounter(1); o := c as IOther; end.",
         ExecError::erCustomError},
        {"var w: TWidget; o: IOther; begin w := NewWidget; o := w; end.", ExecError::erInterfaceNotSupported},
    };
    for (const auto& c : cases) {
        // The returned text is ignored here; the table above covers the messages and this test
        // only the codes.
        run(c.script);
        EXPECT_EQ(script_.ExecErrorCode(), c.code) << c.script;
    }
}

TEST(HostInterfaceType, SlotsCountThroughTheAncestors) {
    const Types& t = types();
    EXPECT_EQ(t.addSlot, 3u);
    EXPECT_EQ(t.twiceSlot, 9u);
    EXPECT_EQ(t.nameSlot, 7u);
    // Three slots from IUnknown, six from ICounter and one of its own make ten.
    EXPECT_EQ(t.counter2.SlotCount(), 10u);
    // An inherited slot yields the very same method entry as in the ancestor, not a copy.
    EXPECT_EQ(t.counter2.Method(3), t.counter.Method(3));
    // Slots 0 to 2 belong to IUnknown and have no lambda behind them; 10 is the first slot past
    // the end and 100 lies far beyond it.
    for (uint32_t slot : {0u, 1u, 2u, 10u, 100u})
        EXPECT_EQ(t.counter2.Method(slot), nullptr) << slot;
    for (uint32_t slot = 0; slot < 7; ++slot)
        EXPECT_EQ(t.named.Method(slot), nullptr) << slot;
    EXPECT_TRUE(t.counter2.Provides(kCounterId));
    EXPECT_TRUE(t.counter2.Provides(HostInterfaceType::IUnknown().iid()));
    // The lookup goes only from an interface to its ancestors, so the base does not provide the
    // derived one.
    EXPECT_FALSE(t.counter.Provides(kCounter2Id));
    EXPECT_TRUE(t.named.Provides(HostInterfaceType::IDispatch().iid()));
}

TEST(HostInterfaceType, QueriesShareTheObjectsCount) {
    // This test does not use the fixture, so it resets the count itself.
    liveCounters = 0;
    {
        InterfaceRef c = MakeInterfaceObject<Counter>(types().counter, 1);
        ASSERT_TRUE(c);
        auto& object = static_cast<HostInterface*>(c.get())->Object();
        EXPECT_EQ(object.RefCount(), 1u);
        // QueryInterface has already counted the reference it returns, so it is adopted without
        // another increment; that is why the count below is 2 and not 3.
        InterfaceRef named = InterfaceRef::adopt(c.get()->QueryInterface(kNamedId));
        ASSERT_TRUE(named);
        // Each interface has its own pointer, while both share the count of the one object.
        EXPECT_NE(named.get(), c.get());
        EXPECT_EQ(object.RefCount(), 2u);
        EXPECT_EQ(c.get()->QueryInterface(kOtherId), nullptr);
        // A query that finds nothing must leave the count as it was.
        EXPECT_EQ(object.RefCount(), 2u);
        // A Counter is an IUnknown through ICounter2; it is no IOther, so none is made.
        EXPECT_TRUE(MakeInterfaceObject<Counter>(HostInterfaceType::IUnknown(), 1));
        EXPECT_FALSE(MakeInterfaceObject<Counter>(
            HostInterfaceType{"IOther", kOtherId, &HostInterfaceType::IUnknown()}, 1));
    }
    // Checked after the block, when its references are gone, so it also covers the temporary
    // objects of the last two checks.
    EXPECT_EQ(liveCounters, 0);
}

// The "intf" import accepts "intf:." followed by more than four bytes; anything else
// fails the load with "Cannot Import" and the binding text.
TEST(InterfaceImport, BindingTexts) {
    // Copies the number as four raw bytes in the machine's byte order, zero bytes included, by
    // passing the length explicitly.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    struct Case {
        std::string binding;
        bool loads;
    };
    // The second entry has five bytes after the dot, the shortest length accepted; the third has
    // exactly four and is refused. The fourth has enough bytes but the wrong character in place of
    // the dot.
    const Case cases[] = {
        {"intf:." + u32(7) + '\0' + "0", true},
        {"intf:." + u32(7) + '\0', true},
        {"intf:." + u32(7), false},
        {"intf:x" + u32(7) + '\0' + "0", false},
        {"intf:", false},
    };
    for (const auto& c : cases) {
        Container k;
        k.version = container::kVersionWritten;
        k.mainRoutine = 0;
        CodeBuilder b;
        b.ret();
        ContainerRoutine main;
        main.code = b.code();
        k.routines.push_back(main);
        ContainerRoutine r;
        r.imported = true;
        r.hasBinding = true;
        r.binding = c.binding;
        k.routines.push_back(r);
        TPSExec exec;
        // Has to come before the load, because bindings are resolved while the container is being
        // loaded.
        RegisterBuiltinRoutines(exec);
        EXPECT_EQ(exec.LoadContainer(writeContainer(k)), c.loads) << c.binding.size();
        if (!c.loads) {
            // Checked only for refused bindings, as the code has no meaning for this test after a
            // successful load.
            EXPECT_EQ(exec.ExceptionCode(), ExecError::erCannotImport);
        }
    }
}

} // namespace
