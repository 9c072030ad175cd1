// Host routines and class methods declared on demand (parsed when the script names them)
// against the same declared at once: every script compiles to the same bytes, with the
// same messages, and prints the same.
#include <gtest/gtest.h>

#include <cctype>

#include "tests/engine/frame_fixture.h"

using namespace tessaline::engine;

namespace {

bool twice(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    s.SetInt(-1, s.GetInt(-2) * 2);
    return true;
}
bool pickNone(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    s.SetInt(-1, 1);
    return true;
}
bool pickOne(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    s.SetInt(-1, 100 + s.GetInt(-2));
    return true;
}

// The routine name of "procedure Name..." or "function Name...".
std::string_view declaredName(std::string_view decl) {
    auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    size_t i = decl.find_first_not_of(' ');
    while (i < decl.size() && isName(decl[i]))
        ++i; // the keyword
    i = decl.find_first_not_of(' ', i);
    size_t end = i;
    while (end < decl.size() && isName(decl[end]))
        ++end;
    return decl.substr(i, end - i);
}

struct Outcome {
    bool compiled = false;
    std::string messages, output, printed;
};

// How the routines and constants the test adds on demand are given: at once, one
// on-demand declaration each, or each as a table of its own (so that tables stand between
// those added at once).
enum class Way { AtOnce, OnDemand, Table };

class OnDemand : public tessaline::engine::testing::FrameFixture<TPSScript> {
protected:
    // Compiles and runs `text` with the routines declared one way.
    Outcome outcome(const std::string& text, Way way) {
        const bool onDemand = way != Way::AtOnce;
        script_.OnCompile = [way, onDemand](TPSScript& s) {
            declarePrint(s);
            auto add = [&](TPSProcHandler h, std::string_view decl) {
                if (way == Way::Table) {
                    s.AddFunctionsOnDemand(
                        [h, decl](std::string_view upper, std::string_view& d, TPSProcHandler& handler) {
                            if (nameUpper(declaredName(decl)) != upper) return false;
                            d = decl;
                            handler = h;
                            return true;
                        });
                } else if (onDemand)
                    s.AddFunctionOnDemand(h, decl);
                else
                    s.AddFunction(h, decl);
            };
            // Twice: alone. Pick: declared at once, then again with a parameter (the newest
            // counts). Late: the other way round.
            add(twice, "function Twice(x: Integer): Integer;");
            s.AddFunction(pickNone, "function Pick: Integer;");
            add(pickOne, "function Pick(x: Integer): Integer;");
            add(pickNone, "  FUNCTION Late: Integer;");
            s.AddFunction(pickOne, "function Late(x: Integer): Integer;");
            // Seven: given twice (the second value counts); Eight: declared at once first.
            auto constant = [&](std::string_view name, std::string_view type, int64_t value) {
                if (way == Way::Table) {
                    TPSType* t = s.Comp().FindType(type);
                    s.Comp().AddConstantsOnDemand(
                        [name, t, value](std::string_view upper, TPSPascalCompiler::OnDemandConstant& found) {
                            if (nameUpper(name) != upper) return false;
                            found = {name, t, value};
                            return true;
                        });
                } else if (onDemand)
                    s.Comp().AddConstantOnDemand(name, type, value);
                else
                    s.Comp().AddConstant(name, type)->SetInt(value);
            };
            constant("Seven", "Integer", 6);
            constant("SEVEN", "Byte", 7);
            s.Comp().AddConstant("Eight", "Integer")->SetInt(1);
            constant("Eight", "Integer", 8);
            // Nine: given on its own before and after the way under test (the last value
            // counts, the first type stays).
            auto single = [&](std::string_view name, std::string_view type, int64_t value) {
                if (onDemand)
                    s.Comp().AddConstantOnDemand(name, type, value);
                else
                    s.Comp().AddConstant(name, type)->SetInt(value);
            };
            single("Nine", "Integer", 1);
            constant("NINE", "Byte", 9);
            single("nine", "Byte", 300);
        };
        out_.clear();
        Outcome o;
        o.compiled = compile(text);
        o.messages = messages();
        if (o.compiled) {
            script_.Comp().GetOutput(o.output);
            EXPECT_TRUE(script_.Execute()) << script_.ExecErrorText();
        }
        o.printed = out_;
        return o;
    }
};

TEST_F(OnDemand, ScriptsCompileAndRunAsWithDeclarationsMadeAtOnce) {
    const struct {
        const char* script;
        const char* printed; // when declared at once
    } cases[] = {
        {"begin Print(IntToStr(Twice(21))); end.", "42\n"},
        {"begin Print('none'); end.", "none\n"},
        {"begin Print(IntToStr(Pick(5)) + ' ' + IntToStr(Late(7))); end.", "105 107\n"},
        {"begin Print(IntToStr(Pick)); end.", ""},
        {"begin Print(IntToStr(Twice('a'))); end.", ""},
        {"begin Print(IntToStr(Thrice(1))); end.", ""},
        {"function Twice(x: Integer): Integer; begin Result := x + 1; end;\n"
         "begin Print(IntToStr(Twice(1))); end.",
         "2\n"},
        {"begin Print(IntToStr(twice(1))); end.\nfunction Twice(x: Integer): Integer; begin end;", "2\n"},
        {"var Twice: Integer;\nbegin Twice := 3; Print(IntToStr(Twice)); end.", "3\n"},
        {"const Late = 4;\nbegin Print(IntToStr(Late)); end.", "4\n"},
        {"begin Print(IntToStr(Seven + Eight)); end.", "15\n"},
        {"begin Print(IntToStr(Nine)); end.", "300\n"},
        {"var b: Byte;\nbegin b := Seven; Print(IntToStr(b)); end.", "7\n"},
        {"const Seven = 1;\nbegin end.", ""},
        {"type TE = (Red, Seven);\nbegin end.", ""},
        {"var Seven: Integer;\nbegin end.", ""},
        {"procedure Seven; begin end;\nbegin Seven; end.", ""},
    };
    for (const auto& c : cases) {
        const Outcome atOnce = outcome(c.script, Way::AtOnce);
        EXPECT_EQ(atOnce.printed, c.printed) << c.script << "\n" << atOnce.messages;
        for (Way way : {Way::OnDemand, Way::Table}) {
            const Outcome later = outcome(c.script, way);
            const char* how = way == Way::Table ? "(tables) " : "(on demand) ";
            EXPECT_EQ(later.compiled, atOnce.compiled) << how << c.script;
            EXPECT_EQ(later.messages, atOnce.messages) << how << c.script;
            EXPECT_EQ(later.output, atOnce.output) << how << c.script;
            EXPECT_EQ(later.printed, atOnce.printed) << how << c.script;
        }
    }
}

// A class whose methods are declared one way (compiled only: the class has no run-time
// half here).
class OnDemandMembers : public tessaline::engine::testing::FrameFixture<TPSScript> {
protected:
    Outcome compiled(const std::string& text, bool onDemand) {
        script_.OnCompile = [onDemand](TPSScript& s) {
            declarePrint(s);
            TPSCompileTimeClass* c = s.Comp().AddClass(nullptr, "TThing");
            auto add = [&](std::string_view decl) {
                if (onDemand)
                    c->RegisterMethodOnDemand(decl);
                else
                    c->RegisterMethod(decl);
            };
            add("constructor Create(x: Integer)");
            add("function Twice(x: Integer): Integer");
            add("procedure Reset");
            c->RegisterProperty("Value", "Integer", PropertyAccess::ReadWrite);
            add("function Value(x: Integer): Integer;");
            c->RegisterProperty("Odd", "Integer", PropertyAccess::ReadOnly);
            add("function Odd(x: TNowhere): Integer"); // does not parse: the property stays
            add("  PROCEDURE   Last ( a, b : Integer ) ;");
        };
        Outcome o;
        o.compiled = compile(text);
        o.messages = messages();
        // Loading fails (no run-time half), but the compiler's output is there.
        script_.Comp().GetOutput(o.output);
        return o;
    }
};

TEST_F(OnDemandMembers, ScriptsCompileAsWithMembersDeclaredAtOnce) {
    const char* const cases[] = {
        "var t: TThing;\nbegin t := TThing.Create(1); Print(IntToStr(t.Twice(2))); t.Reset; end.",
        "var t: TThing;\nbegin Print(IntToStr(t.Value(3))); end.",
        "var t: TThing;\nbegin t.Value := 3; end.",
        "var t: TThing;\nbegin Print(IntToStr(t.Odd)); end.",
        "var t: TThing;\nbegin t.Last(1, 2); t.Last(1); end.",
        "var t: TThing;\nbegin t.Missing; end.",
        "var t: TThing;\nbegin with t do Print(IntToStr(Twice(Odd))); end.",
    };
    for (const char* text : cases) {
        const Outcome atOnce = compiled(text, false);
        const Outcome onDemand = compiled(text, true);
        EXPECT_EQ(onDemand.compiled, atOnce.compiled) << text;
        EXPECT_EQ(onDemand.messages, atOnce.messages) << text;
        EXPECT_EQ(onDemand.output, atOnce.output) << text;
    }
    // The scripts that use the members compile at all.
    EXPECT_FALSE(compiled(cases[0], true).output.empty()) << messages();
    EXPECT_FALSE(compiled(cases[3], true).output.empty()) << messages();
}

} // namespace
