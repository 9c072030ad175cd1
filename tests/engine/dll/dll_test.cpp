// Scripts calling functions of shared libraries through EXTERNAL declarations, end to end
// through the engine frame: binding, every argument and result kind, var parameters,
// records, arrays, callbacks, failures, UnloadDll and the syntax-check mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <unistd.h>

#include "engine/dll/dll_import.h"
#include "engine/frame/script.h"
#include "engine/vm/values.h"

using namespace tessaline::engine;

namespace {

// The build passes both paths in as macros. The marker library is kept apart from the general one
// so that its loads can be counted.
const std::string kLib = DLL_TEST_LIBRARY;
const std::string kMarkerLib = DLL_MARKER_LIBRARY;

// The print handlers are plain functions and cannot see the fixture, so they write through this
// pointer. SetUp points it at the current fixture's out_, which must happen before a script
// prints.
std::string* output = nullptr;

// Arguments are indexed from the top of the stack: -1 is the first declared parameter and -2 the
// second, as setArrayLengthHandler shows.
bool printHandler(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    *output += stack.GetAnsiString(-1) + "\n";
    return true;
}
// Reads 64 bits, so a Cardinal of 4294967295 and an Int64 of -12884901888 both print in full.
bool printIntHandler(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    *output += std::to_string(stack.GetInt64(-1)) + "\n";
    return true;
}
bool printRealHandler(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    std::ostringstream s;
    // The value is narrowed to double and printed with up to 15 significant digits and no trailing
    // zeros, so 5.0 appears as "5" and 2.5 as "2.5". Expected texts have to follow that form.
    s << std::setprecision(15) << static_cast<double>(stack.GetReal(-1));
    *output += s.str() + "\n";
    return true;
}
// SetArrayLength(var arr; count: Longint), which the built-in routines provide in a full
// engine; the arrays tests need only this one.
bool setArrayLengthHandler(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    // The first parameter is a var parameter, so this refers to the caller's array variable and
    // the new length is seen by the script. The cast below holds only when the argument really is
    // an array.
    ValueRef arr = stack.GetItem(-1);
    auto* type = static_cast<const TPSTypeRec_Array*>(arr.type);
    setArrayLength(as<ArrayBlock*>(arr.data), type->elementType(), static_cast<uint64_t>(stack.GetInt(-2)));
    return true;
}

// The search resumes after the inserted text, so a replacement that itself contains the pattern is
// not replaced again.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// True while the shared library at `path` is mapped into this process.
bool isMapped(const std::string& path) {
    // On Linux this file lists each mapping of the process with its path. A substring match on the
    // path is enough to find the library.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(path) != std::string::npos) return true;
    return false;
}

class Dll : public ::testing::Test {
protected:
    void SetUp() override {
        output = &out_;
        script_.CompilerOptions = {CompilerOption::icAllowNoBegin, CompilerOption::icAllowNoEnd,
                                   CompilerOption::icBooleanShortCircuit};
        script_.OnExecImport = [this](TPSScript&, TPSExec& exec, TPSRuntimeClassImporter&) {
            RegisterDllImportSupport(exec, binding_);
            exec.RegisterFunction("SETARRAYLENGTH", setArrayLengthHandler, nullptr, 0);
        };
        script_.OnCompImport = [](TPSScript&, TPSPascalCompiler& c) { DeclareDllImportSupport(c); };
        script_.OnCompile = [](TPSScript& s) {
            s.AddFunction(printHandler, "procedure Print(s: string);");
            s.AddFunction(printIntHandler, "procedure PrintInt(i: Int64);");
            s.AddFunction(printRealHandler, "procedure PrintReal(x: Extended);");
        };
    }
    // "$LIB" and "$MARKER" stand for the test libraries' paths.
    bool compile(const std::string& text) {
        script_.setScriptText(replaceAll(replaceAll(text, "$LIB", kLib), "$MARKER", kMarkerLib));
        return script_.Compile();
    }
    std::string messages() {
        std::string m;
        for (size_t i = 0; i < script_.CompilerMessageCount(); ++i)
            m += script_.CompilerMessageText(i) + "\n";
        return m;
    }
    // Compiles and runs; the output, or the first failure.
    std::string run(const std::string& text) {
        out_.clear();
        if (!compile(text)) return "compile: " + messages() + script_.ExecErrorText();
        if (!script_.Execute()) return out_ + "run: " + script_.ExecErrorText();
        return out_;
    }

    TPSScript script_;
    // Load resolves the imports when the script is loaded, except those marked delayload. Defer is
    // the syntax-check mode, which opens no library.
    DllBinding binding_ = DllBinding::Load;
    std::string out_;
};

// One table row. The expected text is the complete return value of run(), so a row for a refused
// call expects the "run: " text instead of output.
struct Case {
    const char* name;
    const char* declarations;
    const char* body;
    const char* expected;
};

} // namespace

// Runs a table of scripts: declarations, then the main block's statements.
class DllCases : public Dll {
public:
    // All rows run on the same script object, so each one also shows that the engine is usable
    // after the row before it, including rows that fail. EXPECT lets the remaining rows run after
    // a mismatch, and the trace names the row at fault.
    void check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The body lands between begin and end, so variables, types and routines belong in the
            // declarations.
            EXPECT_EQ(run(std::string(c.declarations) + "\nbegin\n" + c.body + "\nend."), c.expected);
        }
    }
};

TEST_F(DllCases, ScalarArgumentsAndResults) {
    check({
        {"Integer, cdecl", "function add_ints(a, b: Integer): Integer; external 'add_ints@$LIB cdecl';",
         "PrintInt(add_ints(2, 40));", "42\n"},
        {"Byte result, default convention", "function low_byte(v: Cardinal): Byte; external 'low_byte@$LIB';",
         "PrintInt(low_byte(4660));", "52\n"},
        {"ShortInt", "function negate8(v: ShortInt): ShortInt; external 'negate8@$LIB stdcall';",
         "PrintInt(negate8(5));", "-5\n"},
        {"SmallInt", "function negate16(v: SmallInt): SmallInt; external 'negate16@$LIB stdcall';",
         "PrintInt(negate16(-300));", "300\n"},
        {"Word, pascal", "function swap16(v: Word): Word; external 'swap16@$LIB pascal';",
         "PrintInt(swap16(258));", "513\n"},
        {"Cardinal, register", "function not32(v: Cardinal): Cardinal; external 'not32@$LIB register';",
         "PrintInt(not32(0));", "4294967295\n"},
        {"Int64", "function mul64(a, b: Int64): Int64; external 'mul64@$LIB';",
         "PrintInt(mul64(4294967296, -3));", "-12884901888\n"},
        {"Boolean result, Char argument", "function is_upper(c: Char): Boolean; external 'is_upper@$LIB';",
         "if is_upper('Q') and not is_upper('q') then Print('yes');", "yes\n"},
        {"Char", "function next_char(c: Char): Char; external 'next_char@$LIB';", "Print(next_char('a'));",
         "b\n"},
        {"WideChar", "function next_wide_char(c: WideChar): WideChar; external 'next_wide_char@$LIB';",
         "Print(next_wide_char('a'));", "b\n"},
        {"Single", "function halve(f: Single): Single; external 'halve@$LIB';", "PrintReal(halve(5));",
         "2.5\n"},
        {"Double", "function scale(d: Double; f: Integer): Double; external 'scale@$LIB';",
         "PrintReal(scale(1.25, 4));", "5\n"},
        {"Extended", "function third(x: Extended): Extended; external 'third@$LIB';",
         "PrintReal(third(7.5));", "2.5\n"},
        {"Currency as its scaled integer",
         "function currency_plus_one(c: Currency): Currency; external 'currency_plus_one@$LIB';",
         "PrintReal(currency_plus_one(2.5));", "3.5\n"},
        {"string as char*", "function text_length(s: string): Integer; external 'text_length@$LIB';",
         "PrintInt(text_length('hello')); PrintInt(text_length(''));", "5\n0\n"},
        {"empty PChar is an empty text, not nil",
         "function text_length(s: PChar): Integer; external 'text_length@$LIB';",
         "PrintInt(text_length('')); PrintInt(text_length('abc'));", "0\n3\n"},
        {"bytes above 127 pass unchanged",
         "function text_byte(s: string; i: Integer): Integer; external 'text_byte@$LIB';",
         "PrintInt(text_byte(#200 + 'x', 0));", "200\n"},
        {"PChar result copied", "function greeting(n: Integer): PChar; external 'greeting@$LIB';",
         "Print(greeting(1) + '|' + greeting(0) + '|');", "hello||\n"},
        {"nil PChar result is empty", "function null_text: PChar; external 'null_text@$LIB';",
         "Print('[' + null_text + ']');", "[]\n"},
        {"WideString as UTF-16",
         "var w: WideString;\n"
         "function wide_length(s: WideString): Integer; external 'wide_length@$LIB';\n"
         "function wide_unit(s: WideString; i: Integer): Integer; external 'wide_unit@$LIB';",
         "w := #$263A; w := w + 'x'; PrintInt(wide_length(w)); PrintInt(wide_unit(w, 0)); PrintInt(wide_unit(w, 1));",
         "2\n9786\n120\n"},
        {"small set as its bits",
         "type TE = (e0, e1, e2); TS = set of TE;\n"
         "function small_set(s: TS): Cardinal; external 'small_set@$LIB';",
         "PrintInt(small_set([e0, e2]));", "10\n"},
        {"larger set by the address of its bytes",
         "type TChars = set of Char;\n"
         "function big_set_byte(s: TChars; i: Integer): Integer; external 'big_set_byte@$LIB';",
         "PrintInt(big_set_byte(['A', 'z'], 8)); PrintInt(big_set_byte(['A', 'z'], 15));", "2\n4\n"},
        {"procedure without result",
         "var i: Integer; procedure increment(var v: Integer); external 'increment@$LIB';",
         "i := 1; increment(i); PrintInt(i);", "2\n"},
    });
}

TEST_F(DllCases, VarParametersReachTheCallersVariable) {
    check({
        {"Integer", "var i: Integer; procedure increment(var v: Integer); external 'increment@$LIB';",
         "i := 41; increment(i); PrintInt(i);", "42\n"},
        {"Double", "var d: Double; procedure double_it(var d: Double); external 'double_it@$LIB';",
         "d := 1.5; double_it(d); PrintReal(d);", "3\n"},
        {"Extended",
         "var x: Extended; procedure add_extended(var x: Extended; y: Extended); external 'add_extended@$LIB';",
         "x := 1; add_extended(x, 0.5); PrintReal(x);", "1.5\n"},
        {"Char", "var c: Char; procedure set_char(var c: Char); external 'set_char@$LIB';",
         "c := 'a'; set_char(c); Print(c);", "Z\n"},
        {"a var parameter passed on",
         "var i: Integer; procedure increment(var v: Integer); external 'increment@$LIB';\n"
         "procedure Outer(var v: Integer); begin increment(v); increment(v); end;",
         "i := 1; Outer(i); PrintInt(i);", "3\n"},
        {"string edited in place",
         "var s: string; procedure upper_in_place(var s: string); external 'upper_in_place@$LIB';",
         "s := 'abc-d'; upper_in_place(s); Print(s);", "ABC-D\n"},
        {"string replaced by the library's text",
         "var s: string; procedure replace_text(var s: string); external 'replace_text@$LIB';",
         "s := 'x'; replace_text(s); Print(s);", "replaced\n"},
        {"string set to nil",
         "var s: string; procedure clear_text(var s: string); external 'clear_text@$LIB';",
         "s := 'x'; clear_text(s); Print('[' + s + ']');", "[]\n"},
        {"PChar replaced",
         "var p: PChar; procedure replace_text(var s: PChar); external 'replace_text@$LIB';",
         "p := 'x'; replace_text(p); Print(p);", "replaced\n"},
        {"WideString replaced",
         "var w: WideString;\n"
         "procedure wide_replace(var s: WideString); external 'wide_replace@$LIB';\n"
         "function wide_length(s: WideString): Integer; external 'wide_length@$LIB';\n"
         "function wide_unit(s: WideString; i: Integer): Integer; external 'wide_unit@$LIB';",
         "w := 'x'; wide_replace(w); PrintInt(wide_length(w)); PrintInt(wide_unit(w, 0));", "2\n9786\n"},
    });
}

TEST_F(DllCases, RecordsAndArraysPassTheirPackedImage) {
    check({
        {"record by value and by reference",
         "type TPair = record a, b: Integer; end; var p: TPair;\n"
         "function pair_sum(p: TPair): Integer; external 'pair_sum@$LIB';\n"
         "procedure pair_swap(var p: TPair); external 'pair_swap@$LIB';",
         "p.a := 3; p.b := 4; PrintInt(pair_sum(p)); pair_swap(p); PrintInt(p.a); PrintInt(p.b);",
         "7\n4\n3\n"},
        {"packed fields, Extended in 10 bytes",
         "type TMixed = record tag: Byte; value: Integer; d: Double; x: Extended; end; var m: TMixed;\n"
         "function mixed_total(m: TMixed): Double; external 'mixed_total@$LIB';",
         "m.tag := 1; m.value := 20; m.d := 0.5; m.x := 300; PrintReal(mixed_total(m));", "321.5\n"},
        {"static array",
         "type T3 = array[0..2] of Integer; var a: T3;\nfunction sum3(a: T3): Integer; external 'sum3@$LIB';",
         "a[0] := 1; a[1] := 20; a[2] := 300; PrintInt(sum3(a));", "321\n"},
        {"dynamic array: the elements themselves",
         "type TInts = array of Integer; var a: TInts;\n"
         "function sum_array(a: TInts; n: Integer): Integer; external 'sum_array@$LIB';\n"
         "procedure double_elements(a: TInts; n: Integer); external 'double_elements@$LIB';",
         "PrintInt(sum_array(a, 0)); SetArrayLength(a, 3); a[0] := 1; a[1] := 2; a[2] := 3;\n"
         "PrintInt(sum_array(a, 3)); double_elements(a, 3); PrintInt(a[2]);",
         "0\n6\n6\n"},
        {"open array: the elements, the count passed by the script",
         "type TInts = array of Integer; var a: TInts;\n"
         "function sum_array(a: array of Integer; n: Integer): Integer; external 'sum_array@$LIB';",
         "SetArrayLength(a, 2); a[0] := 5; a[1] := 6; PrintInt(sum_array(a, 2));", "11\n"},
        {"dynamic array of records: images read back",
         "type TPair = record a, b: Integer; end; TPairs = array of TPair; var ps: TPairs;\n"
         "procedure bump_pairs(p: TPairs; n: Integer); external 'bump_pairs@$LIB';",
         "SetArrayLength(ps, 2); ps[1].a := 1; ps[1].b := 2; bump_pairs(ps, 2); PrintInt(ps[0].b); PrintInt(ps[1].b); "
         "PrintInt(ps[1].a);",
         "100\n102\n1\n"},
        {"record holding a string is refused",
         "type TBad = record s: string; end; var r: TBad;\n"
         "function pair_sum(p: TBad): Integer; external 'pair_sum@$LIB';",
         "r.s := 'x'; PrintInt(pair_sum(r)); Print('not reached');", "run: Could not call proc"},
        {"string result is refused", "function greeting(n: Integer): string; external 'greeting@$LIB';",
         "Print(greeting(1));", "run: Could not call proc"},
        {"variant argument is refused",
         "var v: Variant; function text_length(v: Variant): Integer; external 'text_length@$LIB';",
         "v := 1; PrintInt(text_length(v));", "run: Could not call proc"},
    });
}

// Here the library calls back into the script while the script is still inside the external call.
// Square applied twice takes 3 to 9 and then 81. Collect puts each character in front of acc, so
// 'abc' arrives as a, ba, cba, which proves the order of the calls. Twice turns 'abc' into
// 'abcabc', hence the length 6.
TEST_F(DllCases, ScriptRoutinesAsCallbacks) {
    // The Boom row expects the division error itself, not "Could not call proc", so an error
    // raised in a callback must survive the return through the library. A callback with a record
    // parameter is refused with the call error instead. Both nil forms, the literal and a variable
    // set to nil, must arrive as a null pointer and give -1.
    check({
        {"function callback",
         "type TIntFunc = function(x: Integer): Integer;\n"
         "function Square(x: Integer): Integer; begin Result := x * x; end;\n"
         "function apply_twice(f: TIntFunc; x: Integer): Integer; external 'apply_twice@$LIB';",
         "PrintInt(apply_twice(@Square, 3));", "81\n"},
        {"nil is a null function pointer",
         "type TIntFunc = function(x: Integer): Integer; var f: TIntFunc;\n"
         "function Square(x: Integer): Integer; begin Result := x * x; end;\n"
         "function apply_or_default(f: TIntFunc; x: Integer): Integer; external 'apply_or_default@$LIB';",
         "PrintInt(apply_or_default(nil, 3)); f := nil; PrintInt(apply_or_default(f, 3)); f := @Square; "
         "PrintInt(apply_or_default(f, 3));",
         "-1\n-1\n9\n"},
        {"procedure callback with a Char",
         "type TCharProc = procedure(c: Char); var acc: string;\n"
         "procedure Collect(c: Char); begin acc := c + acc; end;\n"
         "function each_char(f: TCharProc; s: string): Integer; external 'each_char@$LIB';",
         "acc := ''; PrintInt(each_char(@Collect, 'abc')); Print(acc);", "3\ncba\n"},
        {"Double and a var parameter",
         "type TRealFunc = function(x: Double; var calls: Integer): Double;\n"
         "function Half(x: Double; var calls: Integer): Double; begin calls := calls + 1; Result := x / 2; end;\n"
         "function apply_real(f: TRealFunc; x: Double): Double; external 'apply_real@$LIB';",
         "PrintReal(apply_real(@Half, 5));", "3.5\n"},
        {"text in and out",
         "type TTextFunc = function(s: string): string;\n"
         "function Twice(s: string): string; begin Result := s + s; end;\n"
         "function text_callback(f: TTextFunc; s: string): Integer; external 'text_callback@$LIB';",
         "PrintInt(text_callback(@Twice, 'abc'));", "6\n"},
        {"an error inside the callback stops the script with that error",
         "type TIntFunc = function(x: Integer): Integer;\n"
         "function Boom(x: Integer): Integer; var z: Integer; begin z := 0; Result := x div z; end;\n"
         "function apply_twice(f: TIntFunc; x: Integer): Integer; external 'apply_twice@$LIB';",
         "PrintInt(apply_twice(@Boom, 3)); Print('not reached');", "run: divide by Zero"},
        {"a routine whose parameters have no native form is refused",
         "type TPair = record a, b: Integer; end; TPairFunc = function(p: TPair): Integer;\n"
         "function First(p: TPair): Integer; begin Result := p.a; end;\n"
         "function apply_twice(f: TPairFunc; x: Integer): Integer; external 'apply_twice@$LIB';",
         "PrintInt(apply_twice(@First, 3));", "run: Could not call proc"},
    });
}

TEST_F(Dll, AnExistingFunctionBindsAtLoad) {
    ASSERT_TRUE(
        compile("function add_ints(a, b: Integer): Integer; external 'add_ints@$LIB stdcall';\nbegin end."))
        << messages();
    EXPECT_TRUE(isMapped(kLib));
    // A name with Windows stdcall decoration finds the plain symbol.
    EXPECT_EQ(run("function add(a, b: Integer): Integer; external '_add_ints@8@$LIB stdcall';\n"
                  "begin PrintInt(add(20, 22)); end."),
              "42\n");
}

TEST_F(Dll, AMissingFunctionOrLibraryFailsTheLoad) {
    const struct {
        const char* external;
        // Holds what the error names: the prefix dll: and the library path. The function is not
        // part of it, even when the library exists and only the function is missing.
        std::string importName;
    } cases[] = {
        {"no_such_function@$LIB stdcall", "dll:" + kLib},
        {"f@/nonexistent/libnothing.so", "dll:/nonexistent/libnothing.so"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.external);
        // The source itself is valid. compile() returns false because the imports are resolved
        // during the load that follows compiling.
        EXPECT_FALSE(compile(std::string("function f: Integer; external '") + c.external + "';\nbegin end."));
        EXPECT_EQ(script_.ExecErrorCode(), ExecError::erCannotImport);
        EXPECT_EQ(script_.ExecErrorText(), "Cannot Import " + c.importName);
        // The reason reaches the user as a compiler message, exactly once.
        EXPECT_EQ(script_.CompilerMessageCount(), 1u) << messages();
        const std::string m = messages();
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // text begins with [Error].
        EXPECT_EQ(m.rfind("[Error]", 0), 0u) << m;
        // The "): " in front closes the message's position part, and the newline behind shows that
        // nothing follows the library name.
        EXPECT_NE(m.find("): Cannot Import " + c.importName + "\n"), std::string::npos) << m;
    }
}

TEST_F(Dll, DelayLoadFailsOnlyWhenCalled) {
    const std::string text =
        "function f: Integer; external 'f@/nonexistent/libnothing.so stdcall delayload';\n"
        "begin\n  Print('before');\n  PrintInt(f);\nend.";
    // "before" proves that the script loaded and ran up to the call, although the library does not
    // exist.
    EXPECT_EQ(run(text), "before\nrun: Could not call proc");
    EXPECT_EQ(script_.ExecErrorCode(), ExecError::erCouldNotCallProc);
    // Row 4 of the source is the line with PrintInt(f), so the error points at the call and not at
    // the declaration on row 1.
    EXPECT_EQ(script_.ExecErrorRow(), 4u);
    // Failed stays failed for the rest of the run, and the script can handle it.
    EXPECT_EQ(run("function f: Integer; external 'f@/nonexistent/libnothing.so cdecl delayload';\n"
                  "begin try f; except Print('first'); end; try f; except Print('second'); end; end."),
              "first\nsecond\n");
}

TEST_F(Dll, DelayLoadOfAnExistingFunctionResolvesOnFirstCall) {
    ASSERT_TRUE(
        compile("function add_ints(a, b: Integer): Integer; external 'add_ints@$LIB cdecl delayload';\n"
                "begin PrintInt(add_ints(1, 2)); end."));
    EXPECT_TRUE(script_.Execute()) << script_.ExecErrorText();
    EXPECT_EQ(out_, "3\n");
}

// An external text needs an @ between function and library. An unknown convention and an unknown
// word after a valid one give the same message.
TEST_F(Dll, MalformedExternalClausesAreCompileErrors) {
    const struct {
        const char* external;
        const char* message;
    } cases[] = {
        {"add_ints", "Invalid External"},
        {"add_ints@$LIB fastcall", "Invalid Calling Convention"},
        {"add_ints@$LIB stdcall later", "Invalid Calling Convention"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.external);
        EXPECT_FALSE(compile(std::string("function f: Integer; external '") + c.external + "';\nbegin end."));
        // Only part of the text is compared, because a compiler message carries more than the bare
        // reason.
        EXPECT_NE(messages().find(c.message), std::string::npos) << messages();
    }
}

// The crash must come back as an ordinary runtime error. If it were not intercepted, the whole
// test process would end here, not just this script. The second script shows that try..except can
// catch it and that the same engine object runs on afterwards.
TEST_F(Dll, ACrashInsideTheLibraryIsACallFailure) {
    EXPECT_EQ(run("function crash: Integer; external 'crash@$LIB';\nbegin PrintInt(crash); end."),
              "run: Could not call proc");
    EXPECT_EQ(script_.ExecErrorCode(), ExecError::erCouldNotCallProc);
    // The process and the script go on.
    EXPECT_EQ(run("function crash: Integer; external 'crash@$LIB';\n"
                  "begin try crash; except Print('caught'); end; Print('after'); end."),
              "caught\nafter\n");
}

class DllMarker : public Dll {
protected:
    void SetUp() override {
        Dll::SetUp();
        char dir[] = "/tmp/dll_marker_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        marker_ = dir_ + "/loaded";
        setenv("TESSALINE_DLL_MARKER", marker_.c_str(), 1);
    }
    void TearDown() override {
        script_.Exec().Clear(); // unloads the marker library
        unsetenv("TESSALINE_DLL_MARKER");
        std::remove(marker_.c_str());
        rmdir(dir_.c_str());
    }
    // How often the marker library has been loaded.
    int loads() {
        std::ifstream f(marker_);
        int n = 0;
        for (std::string line; std::getline(f, line);)
            ++n;
        return n;
    }
    std::string dir_, marker_;
};

TEST_F(DllMarker, TheSyntaxCheckOpensNoLibrary) {
    const std::string text = "function marker_value: Integer; external 'marker_value@$MARKER cdecl';\n"
                             "begin PrintInt(marker_value); end.";
    // Set before compile(), because the import callback reads it while the script is being loaded.
    binding_ = DllBinding::Defer;
    ASSERT_TRUE(compile(text)) << messages();
    // The two checks cover different cases: the count would also catch a library that was opened
    // and closed again, while the mapping shows only what is loaded now.
    EXPECT_EQ(loads(), 0);
    EXPECT_FALSE(isMapped(kMarkerLib));
    // A missing library is no load error there either: only a run finds out.
    EXPECT_TRUE(compile("function f: Integer; external 'f@/nonexistent/libnothing.so';\nbegin end."));

    // The same script object and text are used again, so the binding mode is the only thing that
    // changes.
    binding_ = DllBinding::Load;
    ASSERT_TRUE(compile(text)) << messages();
    // The load is counted before Execute, so it happened while the script was loaded and not at
    // the call.
    EXPECT_EQ(loads(), 1);
    ASSERT_TRUE(script_.Execute()) << script_.ExecErrorText();
    EXPECT_EQ(out_, "7\n");
}

TEST_F(DllMarker, UnloadDllUnloadsAndTheNextCallLoadsAgain) {
    // Two imports from one library share it: one load, one unload, one reload.
    ASSERT_TRUE(compile("function m1: Integer; external 'marker_value@$MARKER';\n"
                        "function m2: Integer; external 'marker_value@$MARKER cdecl';\n"
                        "begin\n  PrintInt(m1 + m2);\n  UnloadDll('$MARKER');\n  UnloadDll('not loaded');\n"
                        "  PrintInt(m2);\n  PrintInt(m1);\nend."))
        << messages();
    // Two declarations name the library, one with the default convention and one with cdecl, yet
    // it is opened once.
    EXPECT_EQ(loads(), 1);
    ASSERT_TRUE(script_.Execute()) << script_.ExecErrorText();
    // marker_value returns 7, so the first line is 7 + 7. Unloading a name that was never loaded
    // must pass without an error, because the two lines after it are still expected. Both m2 and
    // m1 must work after the unload, so neither may go on using a function address from before it.
    EXPECT_EQ(out_, "14\n7\n7\n");
    // The second load comes from the call to m2. The call to m1 then shares that library,
    // otherwise the count would be 3.
    EXPECT_EQ(loads(), 2);
    // The end of the run does not unload the library by itself; it stays mapped until the VM is
    // cleared.
    EXPECT_TRUE(isMapped(kMarkerLib));
    // Libraries belong to the loaded script: clearing the VM unloads them.
    script_.Exec().Clear();
    EXPECT_FALSE(isMapped(kMarkerLib));
}
