// Host registration from the uses handling, and its refusals.
#include <gtest/gtest.h>

#include "compile_helpers.h"

namespace tessaline::engine::testing {
namespace {

// Turns a refusal into a string so that tests can compare it. It catches std::runtime_error and
// classes derived from it; another exception type passes through to the caller. The marker
// returned when nothing was thrown differs from the expected texts, so a missing refusal shows up
// as a mismatch.
std::string exceptionText(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "<no exception>";
}

// Compiles `script` with `declare` run in the SYSTEM uses handling.
// The compiler keeps its declarations until the next compile, so the caller owns it.
CompileResult compileWith(TPSPascalCompiler& c, const std::function<void(TPSPascalCompiler&)>& declare,
                          const std::string& script) {
    c.OnUses = [&](TPSPascalCompiler& comp, const std::string& unit) {
        // Returning false tells the compiler that the unit is not handled here. Without this
        // check, declare would run again for each further unit name the handler receives.
        if (unit != "SYSTEM") return false;
        declare(comp);
        return true;
    };
    return compileScript(script, hostOptions(), &c);
}

// A fresh compiler has no uses handling in progress, so types, functions, variables and classes
// are refused with one common text. The compile at the end shows that a finished compile does not
// leave registration open: AddConstant is refused just as before.
TEST(Registration, RefusedOutsideTheUsesHandling) {
    TPSPascalCompiler c;
    const std::string text = "This function can only be called from within the OnUses event";
    EXPECT_EQ(exceptionText([&] { c.AddType("T", BaseType::U8); }), text);
    EXPECT_EQ(exceptionText([&] { c.AddHostFunction("procedure X;"); }), text);
    EXPECT_EQ(exceptionText([&] { c.AddUsedVariable("V", "Integer"); }), text);
    EXPECT_EQ(exceptionText([&] { c.AddClass(nullptr, "TX"); }), text);
    // After a compile the operations refuse again.
    EXPECT_TRUE(c.Compile("begin end."));
    EXPECT_EQ(exceptionText([&] { c.AddConstant("K", "Integer"); }), text);
}

// Each call fails for its own reason, and its exception is caught inside the handler. The handler
// therefore returns normally, and the compile goes on as if the failed registrations had not been
// tried.
TEST(Registration, FailuresRaiseTheirTexts) {
    std::vector<std::string> texts;
    TPSPascalCompiler comp;
    CompileResult r = compileWith(
        comp,
        [&](TPSPascalCompiler& c) {
            texts.push_back(exceptionText([&] { c.AddTypeFromDecl("TBad", "record a: ; end"); }));
            texts.push_back(exceptionText([&] { c.AddTypeAlias("TA", "NoSuchType"); }));
            texts.push_back(exceptionText([&] { c.AddConstant("K", "NoSuchType"); }));
            texts.push_back(exceptionText([&] { c.AddHostFunction("procedure P(a: NoSuchType);"); }));
            // An open array of Boolean is refused although Boolean itself is a known type. An open
            // array of Word is accepted in the TypesConstantsFunctionsVariables test.
            texts.push_back(exceptionText([&] { c.AddHostFunction("procedure P(a: array of Boolean);"); }));
            texts.push_back(exceptionText([&] { c.AddUsedVariable("V", "NoSuchType"); }));
            texts.push_back(exceptionText([&] { c.FindInterface("IFoo"); }));
        },
        "begin end.");
    // The script uses none of the refused names, so it compiles. The handler's result is what
    // counts, not the exceptions it dealt with itself.
    EXPECT_TRUE(r.ok);
    std::vector<std::string> expected = {
        "Unable to register type TBad",
        "Invalid Type",
        "Unable to register constantK",
        "Unable to register function procedure P(a: NoSuchType);",
        "Unable to register function procedure P(a: array of Boolean);",
        "Invalid type for variable V",
        "Unknown interface: IFoo",
    };
    EXPECT_EQ(texts, expected);
}

// Here the exception leaves the handler. The compiler catches it and reports its text as a custom
// error, so the caller gets a failed result and no exception. The position is (1:1), the start of
// the script.
TEST(Registration, ExceptionInTheHandlerIsError36) {
    TPSPascalCompiler c;
    c.OnUses = [](TPSPascalCompiler&, const std::string&) -> bool { throw std::runtime_error("host broke"); };
    CompileResult r = compileScript("begin end.", hostOptions(), &c);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.firstMessage(), "[Error] (1:1): host broke");
}

TEST(Registration, TypesConstantsFunctionsVariables) {
    TPSType* rec = nullptr;
    TPSRegProc* fn = nullptr;
    TPSPascalCompiler comp;
    CompileResult r = compileWith(
        comp,
        [&](TPSPascalCompiler& c) {
            rec = c.AddTypeFromDecl("TPair", "record\n  A: Integer;\n  B: string;\nend");
            c.AddTypeAlias("TBuffer", "TVariantArray");
            c.AddConstant("Answer", "Integer")->SetInt(42);
            c.AddConstant("Greeting", "String")->SetString("hi");
            // The parameters cover two passing modes: V is a const open array and Total is a var
            // parameter. The Boolean result adds the leading 1 to the call mode checked below.
            fn = c.AddHostFunction("function Sum(const V: array of Word; var Total: Cardinal): Boolean;");
            c.AddUsedVariable("ReaderName", "String")->saveAsPointer = true;
        },
        "var p: TPair; t: Cardinal; b: TBuffer; begin p.A := Answer; p.B := Greeting; Sum([1, 2], t); ReaderName := 'x'; end.");
    ASSERT_TRUE(r.ok) << r.firstMessage();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->baseType, BaseType::Record);
    ASSERT_NE(fn, nullptr);
    ASSERT_EQ(fn->decl.params.size(), 2u);
    // The open array parameter gets a generated type name built from its element's base type, with
    // Word appearing as U16.
    EXPECT_EQ(fn->decl.params[0].type->upper(), "!OPENARRAYOFU16");
    // The first character is 1 when the routine returns a value. One character per parameter
    // follows, 1 for var and 0 otherwise: Boolean result, const V, var Total gives "101". A
    // procedure with one value parameter gives "00", as the test for repeated names shows.
    EXPECT_EQ(fn->callMode(), "101");
    // The host variable is exported under its upper-case name with the Pointer type.
    const auto& vars = r.container.variables;
    // The four variables are ReaderName and the script's p, t and b. The host variable comes first
    // because it is registered before the script's own declarations are read.
    ASSERT_EQ(vars.size(), 4u);
    EXPECT_TRUE(vars[0].exported);
    EXPECT_EQ(vars[0].name, "READERNAME");
    EXPECT_EQ(r.container.types.at(vars[0].typeNo).code, BaseType::Pointer);
    bool found = false;
    for (const auto& rt : r.container.routines)
        if (rt.name == "SUM") found = rt.binding == "101";
    EXPECT_TRUE(found);
}

// Both registrations of Beep succeed, and the call binds to the later one. procNo is the routine's
// index in the container and stays -1 for a host function that is not called, so first keeps -1
// while second can be looked up by its number.
TEST(Registration, LaterRegistrationOfTheSameNameIsCalled) {
    TPSRegProc* first = nullptr;
    TPSRegProc* second = nullptr;
    TPSPascalCompiler comp;
    CompileResult r = compileWith(
        comp,
        [&](TPSPascalCompiler& c) {
            first = c.AddHostFunction("procedure Beep;");
            second = c.AddHostFunction("procedure Beep(n: Integer);");
        },
        "begin Beep(1); end.");
    ASSERT_TRUE(r.ok) << r.firstMessage();
    EXPECT_EQ(first->procNo, -1);
    EXPECT_GE(second->procNo, 0);
    EXPECT_EQ(r.container.routines.at(static_cast<size_t>(second->procNo)).binding, "00");
}

TEST(Registration, ClassesAndProperties) {
    std::vector<std::string> texts;
    TPSCompileTimeClass* cls = nullptr;
    TPSPascalCompiler comp;
    CompileResult r = compileWith(
        comp,
        [&](TPSPascalCompiler& c) {
            TPSCompileTimeClass* base = c.AddClass(nullptr, "TObject");
            cls = c.AddClass(base, "TList");
            // Registering a known class name again returns the existing object. The null parent
            // passed here does not replace the old one, as the next check shows.
            EXPECT_EQ(c.AddClass(nullptr, "TList"), cls);
            EXPECT_EQ(cls->parent, base);
            EXPECT_TRUE(cls->RegisterMethod("constructor Create;"));
            EXPECT_TRUE(cls->RegisterMethod("function Add(s: string): Integer;"));
            // An unknown type makes RegisterMethod return false, and no item is added. This
            // matters for the item indexes checked at the end.
            EXPECT_FALSE(cls->RegisterMethod("function Bad(s: NoType): Integer;"));
            cls->RegisterProperty("Count", "Integer", PropertyAccess::ReadOnly);
            // The type string names the value type first and the index types after it. "string
            // Integer" is thus a string property with one Integer index, and "Integer" alone is a
            // plain property without an index.
            cls->RegisterProperty("Items", "string Integer", PropertyAccess::ReadWrite);
            cls->RegisterProperty("Broken", "NoType Integer", PropertyAccess::ReadWrite);
            // SetDefaultProperty separates three refusals: no such item, an item that is a method,
            // and a property without an index. Broken counts as unknown because its registration
            // with NoType added no item.
            texts.push_back(exceptionText([&] { cls->SetDefaultProperty("Nothing"); }));
            texts.push_back(exceptionText([&] { cls->SetDefaultProperty("Add"); }));
            texts.push_back(exceptionText([&] { cls->SetDefaultProperty("Count"); }));
            texts.push_back(exceptionText([&] { cls->SetDefaultProperty("Broken"); }));
            cls->SetDefaultProperty("Items");
        },
        "begin end.");
    ASSERT_TRUE(r.ok);
    std::vector<std::string> expected = {"Unknown Property", "Not a property", "Not an array property",
                                         "Unknown Property"};
    EXPECT_EQ(texts, expected);
    ASSERT_NE(cls, nullptr);
    // The items keep registration order: Create 0, Add 1, Count 2, Items 3. Bad and Broken are
    // absent, so the default property has index 3. Its index parameter had no name in the type
    // string and receives the generated name param1.
    ASSERT_EQ(cls->items.size(), 4u);
    EXPECT_EQ(cls->items[0]->kind, TPSDelphiClassItem::Kind::Constructor);
    EXPECT_EQ(cls->items[3]->decl.params.at(0).name, "param1");
    EXPECT_EQ(cls->defaultProperty, 3);
}

// Shared declarations for the tests below. TObject must come first because TStringList takes it as
// its parent, and Free and Create are reached through that parent. The properties cover read-only,
// write-only, plain and indexed access, and Strings is the default one, so sl[1] means
// sl.Strings[1].
void declareStringList(TPSPascalCompiler& c) {
    TPSCompileTimeClass* obj = c.AddClass(nullptr, "TObject");
    obj->RegisterMethod("constructor Create;");
    obj->RegisterMethod("procedure Free;");
    TPSCompileTimeClass* sl = c.AddClass(obj, "TStringList");
    sl->RegisterMethod("function Add(S: string): Integer;");
    sl->RegisterProperty("Count", "Integer", PropertyAccess::ReadOnly);
    sl->RegisterProperty("Text", "string", PropertyAccess::ReadWrite);
    sl->RegisterProperty("Sink", "string", PropertyAccess::WriteOnly);
    sl->RegisterProperty("Strings", "string Integer", PropertyAccess::ReadWrite);
    sl->SetDefaultProperty("Strings");
}

// A member becomes an import at its first use, and later uses share it. Count is read twice and
// Strings is read both by name and through sl[1], yet each read has one entry. Inherited members
// are bound under the class that declares them: Free is called on sl but names TObject.
TEST(Registration, ClassMembersBecomeImports) {
    TPSPascalCompiler comp;
    CompileResult r = compileWith(comp, declareStringList,
                                  "var sl: TStringList; o: TObject; n: Integer; s: string;\n"
                                  "begin\n"
                                  "  sl := TStringList.Create;\n"
                                  "  n := sl.Add('a') + sl.Count;\n"
                                  "  s := sl.Strings[0] + sl[1];\n"
                                  "  sl.Strings[0] := 'b';\n"
                                  "  sl[1] := s;\n"
                                  "  sl.Text := 'x';\n"
                                  "  with sl do begin Add('c'); n := Count; end;\n"
                                  "  o := sl;\n"
                                  "  if o is TStringList then sl := o as TStringList;\n"
                                  "  sl.Free;\n"
                                  "end.");
    ASSERT_TRUE(r.ok) << r.firstMessage();
    std::vector<std::string> bindings;
    for (const auto& rt : r.container.routines)
        if (rt.imported) bindings.push_back(rt.binding);
    // Gives the four raw bytes of the number in the machine's byte order. The explicit length
    // keeps the zero bytes, which would otherwise end the string.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // The rows follow the order of first use in the script. Method rows end in a zero byte and the
    // call mode, so Add with a result and one value parameter has "10". Property rows end in a
    // number one higher than the count of indexes: 1 for Count, 2 for Strings. An @ after the
    // property name marks the write access.
    std::vector<std::string> expected = {
        std::string("class:TObject|Create|") + '\0' + "1", // returns the object
        std::string("class:TStringList|Add|") + '\0' + "10",
        "class:TStringList|Count|" + u32(1),
        "class:TStringList|Strings|" + u32(2),
        "class:TStringList|Strings@|" + u32(2),
        "class:TStringList|Text@|" + u32(1),
        "class:+", // the checked cast of AS
        std::string("class:TObject|Free|") + '\0' + "0",
    };
    EXPECT_EQ(bindings, expected);
    // Class imports carry no name and are identified by their binding alone. For the other
    // routines the name is compared with itself, so this check constrains imports only.
    for (const auto& rt : r.container.routines)
        EXPECT_EQ(rt.name, rt.imported ? "" : rt.name);
    bool hasClassType = false;
    for (const auto& t : r.container.types)
        if (t.code == BaseType::Class && t.className == "TStringList")
            hasClassType = t.hasName && t.name == "TSTRINGLIST";
    EXPECT_TRUE(hasClassType);
}

TEST(Registration, PropertyAccessErrors) {
    struct Case {
        const char* script;
        const char* message;
    };
    // The columns show where each check fires. Count in the first script starts at column 31, so a
    // refused access is reported at the member name. For o[0] the bracket itself is the error,
    // because TObject has no default property. A wrong argument count is reported at the class
    // name, column 34, and a wrong index type at the index expression.
    const Case cases[] = {
        {"var sl: TStringList; begin sl.Count := 1; end.", "[Error] (1:31): Read-only property"},
        {"var sl: TStringList; s: string; begin s := sl.Sink; end.", "[Error] (1:47): Write-only property"},
        {"var sl: TStringList; begin sl.Nothing; end.", "[Error] (1:31): Unknown identifier 'Nothing'"},
        {"var o: TObject; begin o[0] := ''; end.", "[Error] (1:24): period ('.') expected"},
        {"var i: Integer; begin i := Integer.Create; end.", "[Error] (1:35): Class type expected"},
        {"var sl: TStringList; begin sl := TStringList.Create(1); end.",
         "[Error] (1:34): Invalid number of parameters"},
        {"var sl: TStringList; begin sl.Strings['x'] := ''; end.", "[Error] (1:39): Type mismatch"},
    };
    for (const auto& c : cases) {
        TPSPascalCompiler comp;
        CompileResult r = compileWith(comp, declareStringList, c.script);
        EXPECT_FALSE(r.ok) << c.script;
        EXPECT_EQ(r.firstMessage(), c.message) << c.script;
    }
}

// Variables of this type are reached through calls. _T with two arguments writes and with one
// reads, and plain use of Setting goes through the same pair. Two writes and two reads therefore
// give two imports, the setter first because the script starts with a write.
TEST(Registration, NamedHostValues) {
    TPSPascalCompiler comp;
    CompileResult r = compileWith(
        comp, [](TPSPascalCompiler& c) { c.AddUsedVariable("Setting", "!NotificationVariant"); },
        "var v: Variant; begin _T('Colour', 3); v := _T('Colour'); Setting := v; v := Setting; end.");
    ASSERT_TRUE(r.ok) << r.firstMessage();
    std::vector<std::string> names;
    for (const auto& rt : r.container.routines)
        if (rt.imported) names.push_back(rt.name + ":" + rt.binding);
    EXPECT_EQ(names, (std::vector<std::string>{"!NOTIFICATIONVARIANTSET:000", "!NOTIFICATIONVARIANTGET:10"}));
    // The variable's name is passed as a string constant.
    EXPECT_NE(r.container.routines[0].code.find("Setting"), std::string::npos);
}

// The binding holds the method's slot in the interface table. IDispatch with its IUnknown part
// fills slots 0 to 6, so First is 7 and Second is 8. Imports follow use, not declaration, so 8
// comes first here. Second has a result and one value parameter, hence "10".
TEST(Registration, InterfaceMethodCalls) {
    TPSPascalCompiler comp;
    CompileResult r = compileWith(
        comp,
        [](TPSPascalCompiler& c) {
            TPSInterface* i = c.AddInterface(c.FindInterface("IDispatch"), {}, "IMine");
            i->RegisterMethod("procedure First;");
            i->RegisterMethod("function Second(a: Integer): Integer;");
        },
        "var m: IMine; n: Integer; begin n := m.Second(1); m.First; end.");
    ASSERT_TRUE(r.ok) << r.firstMessage();
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    std::vector<std::string> bindings;
    for (const auto& rt : r.container.routines)
        if (rt.imported) bindings.push_back(rt.binding);
    EXPECT_EQ(bindings,
              (std::vector<std::string>{"intf:." + u32(8) + '\0' + "10", "intf:." + u32(7) + '\0' + "0"}));
}

// AS (between classes, from an object to an interface, between interfaces) is the checked
// cast import "class:+"; NIL assigned to a class or interface variable, field or element is
// the nil-setter "class:-". Each is one import however often it is used; NIL into a
// procedural variable needs no import.
TEST(Registration, CastsAndNilAreClassImports) {
    // The script has three casts and five nil assignments that need the setter, which end up as
    // two imports. Assigning m to u adds none, because IUnknown is the parent of IMine. The script
    // is only compiled, so a[0] needs no array length.
    TPSPascalCompiler comp;
    CompileResult r = compileWith(
        comp,
        [](TPSPascalCompiler& c) {
            declareStringList(c);
            c.AddInterface(c.FindInterface("IUnknown"), {}, "IMine")->RegisterMethod("procedure First;");
        },
        "type TRec = record o: TObject; m: IMine; end;\n"
        "var sl: TStringList; o: TObject; m: IMine; u: IUnknown; p: procedure; r: TRec;\n"
        "  a: array of IMine;\n"
        "begin\n"
        "  sl := o as TStringList;\n"
        "  m := o as IMine;\n"
        "  u := m;\n"
        "  m := u as IMine;\n"
        "  o := nil; m := nil; r.o := nil; r.m := nil; a[0] := nil;\n"
        "  p := nil;\n"
        "end.");
    ASSERT_TRUE(r.ok) << r.firstMessage();
    std::vector<std::string> bindings;
    for (const auto& rt : r.container.routines)
        if (rt.imported) bindings.push_back(rt.binding);
    EXPECT_EQ(bindings, (std::vector<std::string>{"class:+", "class:-"}));
}

TEST(Registration, CastRulesOfAs) {
    // AS is refused from an interface to a class, from an Integer, and to an Integer; the column
    // is that of the word as. The last row has no cast: IMine and IOther share a parent, but
    // neither descends from the other, so the assignment fails at m.
    const char* cases[][2] = {
        {"var m: IMine; sl: TStringList; begin sl := m as TStringList; end.",
         "[Error] (1:46): Type mismatch"},
        {"var m: IMine; n: Integer; begin m := n as IMine; end.", "[Error] (1:40): Type mismatch"},
        {"var m: IMine; o: TObject; begin m := o as Integer; end.", "[Error] (1:40): Type mismatch"},
        {"var m: IMine; o: IOther; begin o := m; end.", "[Error] (1:37): Type mismatch"},
    };
    for (const auto& c : cases) {
        TPSPascalCompiler comp;
        CompileResult r = compileWith(
            comp,
            [](TPSPascalCompiler& k) {
                declareStringList(k);
                k.AddInterface(k.FindInterface("IUnknown"), {}, "IMine");
                k.AddInterface(k.FindInterface("IUnknown"), {}, "IOther");
            },
            c[0]);
        EXPECT_FALSE(r.ok) << c[0];
        EXPECT_EQ(r.firstMessage(), c[1]) << c[0];
    }
}

// The methods list holds only the interface's own methods, counted from 0, while slot also counts
// the inherited ones. Index 0 therefore has slot 7.
TEST(Registration, InterfaceMethodSlots) {
    TPSInterface* intf = nullptr;
    TPSPascalCompiler comp;
    CompileResult r = compileWith(
        comp,
        [&](TPSPascalCompiler& c) {
            intf = c.AddInterface(c.FindInterface("IDispatch"), {}, "IMine");
            EXPECT_TRUE(intf->RegisterMethod("procedure First;"));
            EXPECT_TRUE(intf->RegisterMethod("function Second: Integer;"));
        },
        "begin end.");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(intf->methods.size(), 2u);
    EXPECT_EQ(intf->methods[0]->slot, 7u);
    EXPECT_EQ(intf->methods[1]->slot, 8u);
}

// The handler reports its own error and returns null. The compiler then adds a second custom error
// with an empty parameter, which prints as the bare prefix. Both stand at the routine's name,
// column 11.
TEST(Registration, ExternalHandlerRefusalAddsError36) {
    TPSPascalCompiler c;
    c.OnExternalProc = [](TPSPascalCompiler& comp, const TPSParametersDecl&, const std::string&,
                          const std::string&) -> TPSRegProc* {
        comp.MakeError(CompilerError::CustomError, "refused");
        return nullptr;
    };
    c.Options = hostOptions();
    EXPECT_FALSE(c.Compile("procedure P; external 'x';"));
    ASSERT_EQ(c.MsgCount(), 2u);
    EXPECT_EQ(c.Msg(0).FullText(), "[Error] (1:11): refused");
    EXPECT_EQ(c.Msg(1).FullText(), "[Error] (1:11): ");
}

TEST(Registration, ExportCheckVetoEndsTheCompile) {
    TPSPascalCompiler c;
    std::vector<std::string> decls;
    // The handler receives each script routine with its declaration as text: the result type
    // first, then the parameters, with @ for a value parameter and ! for a var parameter. Types
    // appear under their upper-case internal names, so Integer reads LONGINT. The main block is
    // not passed in.
    c.OnExportCheck = [&](TPSPascalCompiler&, TPSInternalProcedure& p, const std::string& decl) {
        decls.push_back(p.name + ":" + decl);
        return p.name != "Bad";
    };
    c.Options = hostOptions();
    EXPECT_TRUE(c.Compile("function F(a: Integer; var s: string): Byte; begin end; begin end."));
    // This comparison has to precede the second compile, whose handler call appends to the same
    // list.
    EXPECT_EQ(decls, (std::vector<std::string>{"F:BYTE @LONGINT !STRING"}));
    EXPECT_FALSE(c.Compile("procedure Bad; begin end; begin end."));
    // Returning false fails the compile without a message of its own, so callers must look at the
    // result and not at the message count. Nothing is left over from the first compile either.
    EXPECT_EQ(c.MsgCount(), 0u);
}

} // namespace
} // namespace tessaline::engine::testing
