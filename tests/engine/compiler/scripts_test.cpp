// Valid scripts: they compile, and every routine keeps the stack balanced on every path.
#include <gtest/gtest.h>

#include "compile_helpers.h"
#include "stack_check.h"

namespace tessaline::engine::testing {
namespace {

// A row has no expected value because these scripts are compiled and examined but not run.
struct ScriptCase {
    const char* name;
    const char* script;
};

class ValidScripts : public ::testing::TestWithParam<ScriptCase> {};

// Success alone is not enough here: the generated code of each script routine is also walked for
// its stack balance, which catches a jump that leaves values behind.
TEST_P(ValidScripts, CompileWithoutErrorsAndBalanced) {
    CompileResult r = compileScript(GetParam().script);
    ASSERT_TRUE(r.ok) << r.firstMessage();
    // Hints and warnings are allowed, since many rows leave variables unused. Only a message
    // marked as an error fails the test.
    for (const auto& m : r.messages)
        EXPECT_EQ(m.find("[Error]"), std::string::npos) << m;
    for (uint32_t i = 0; i < r.container.routines.size(); ++i) {
        // Imported routines are carried out by the host and have no script code to walk.
        if (r.container.routines[i].imported) continue;
        // An empty string means that the routine is balanced; otherwise the text describes the
        // problem and is printed with the routine's index.
        EXPECT_EQ(checkStackBalance(r.container, i), "") << "routine " << i << "\n" << r.disassembly;
    }
}

// The rows that jump out of FOR, CASE, WITH and TRY matter most for the balance check, because
// paths of different nesting depth meet after the jump. Since nothing runs, a row may contain
// expressions that would fail at run time, such as a division by a variable that could be zero.
const ScriptCase kScripts[] = {
    {"Empty", "begin end."},
    {"ProgramHeader", "program P; begin end."},
    {"DeclarationsOnlyWithEnd", "var x: Integer; end."},
    {"NoMainBlock", "var x: Integer; procedure P; begin x := 1; end;"},
    {"Arithmetic",
     "var a, b: Integer; e: Extended; begin a := 3; b := a * 2 + (a - 1) div 2 mod 3 shl 1 shr 1; e := a / 2.0; "
     "a := -a * b; end."},
    {"Strings",
     "var s, t: string; c: Char; begin s := 'ab''c' + #13#10; t := Copy(s, 1, 2); c := s[2]; s[1] := c; "
     "c := t[Length(t)]; s := s + c; end."},
    {"BooleansShortCircuit",
     "var a, b: Boolean; i: Integer; begin a := (i > 1) and (i < 5) or not b; if a xor b then i := 0; end."},
    {"Routines",
     "function Fac(n: Integer): Integer; begin if n <= 1 then Result := 1 else Result := n * Fac(n - 1); end;\n"
     "procedure Swap(var a, b: Integer); var t: Integer; begin t := a; a := b; b := t; end;\n"
     "var x, y: Integer; begin x := Fac(5); y := 2; Swap(x, y); end."},
    {"Forward",
     "procedure B(n: Integer); forward;\nprocedure A(n: Integer); begin if n > 0 then B(n - 1); end;\n"
     "procedure B(n: Integer); begin A(n); end;\nbegin A(3); end."},
    {"Records",
     "type TPoint = record X, Y: Integer; Name: string; end; TLine = record A, B: TPoint; end;\n"
     "var l: TLine; p: TPoint; begin l.A.X := 1; l.B := l.A; p := l.B; p.Name := 'q'; l.A.Y := p.X + l.B.X; end."},
    {"Arrays",
     "type TA = array[1..10] of Integer; var a: TA; d: array of string; i: Integer;\n"
     "begin for i := 1 to 10 do a[i] := i * i; SetArrayLength(d, 3); d[0] := 'x'; d[i - 10] := d[0];"
     " i := GetArrayLength(d); end."},
    {"NestedArrays", "var m: array[0..2] of array[0..2] of Integer; i, j: Integer;\n"
                     "begin for i := 0 to 2 do for j := 0 to 2 do m[i][j] := i + j; end."},
    {"WhileRepeat",
     "var i: Integer; begin i := 0; while i < 10 do begin i := i + 1; if i = 5 then continue; if i = 8 then "
     "break; end; repeat i := i - 1; if i = 3 then break; until i = 0; end."},
    {"ForDownTo",
     "var i, s: Integer; b: Byte; begin for i := 10 downto 1 do s := s + i; for b := 0 to 255 do s := s + b; end."},
    {"CaseWithBreak",
     "var i, j: Integer; begin while i < 10 do begin case i of 1, 2: break; 3: continue; 4: begin case j of 1: "
     "break; end; end; else i := i + 1; end; i := i + 1; end; end."},
    {"CaseStrings", "var s: string; i: Integer; begin case s of 'a': i := 1; 'b', 'c': i := 2; end; end."},
    {"WithRecord",
     "type R = record F: Integer; G: string; end; var r: R; begin with r do begin F := 1; G := 'x'; end; end."},
    {"WithInLoopBreak",
     "type R = record F: Integer; end; var r: R; i: Integer;\n"
     "begin for i := 1 to 3 do with r do begin if F = 1 then break; with r do if F = 2 then continue; end; end."},
    {"GotoOutOfWith",
     "type R = record F: Integer; end; label L; var r: R;\nbegin with r do begin if F = 1 then goto L; end; L: r.F := 2; end."},
    {"GotoBackward",
     "label L1, L2; var i: Integer; begin L1: i := i + 1; if i < 3 then goto L1; goto L2; L2: end."},
    {"TryForms",
     "var i: Integer; begin try i := 1; finally i := 2; end; try i := 1 div i; except i := 0; end;\n"
     "try i := 1; except i := 2; finally i := 3; end; try i := 1; finally i := 2; except i := 3; end; end."},
    {"ExitInTry", "procedure P; begin try exit; finally end; end; begin P; end."},
    {"JumpsOutOfTry",
     "var i: Integer; begin for i := 1 to 3 do try try if i = 1 then continue; case i of 2: break; end; except "
     "exit; end; finally end; end."},
    {"Enums",
     "type TC = (Red, Green, Blue); var c: TC; i: Cardinal;\nbegin c := Green; if c = Blue then c := Red; i := Ord(c); c := Succ(c); c := TC(1); end."},
    {"Sets",
     "type TC = (Red, Green, Blue); TS = set of TC; var s: TS; c: TC; b: Boolean; cs: set of Char;\n"
     "begin s := [Red, Blue]; s := s + [Green]; b := c in s; cs := ['a', 'b']; b := 'a' in cs; b := s <= [Red]; end."},
    {"Variants",
     "var v: Variant; i: Integer; s: string; begin v := 1; v := v + 2; i := v; s := v; if v then i := 0; "
     "v := Null; end."},
    {"ProceduralValues",
     "type TF = function(x: Integer): Integer; function Dbl(x: Integer): Integer; begin Result := x * 2; end;\n"
     "var f: TF; i: Integer; begin f := @Dbl; i := f(3); end."},
    {"OpenArrayArgument", "var i: Integer; begin i := Length(IntToStr(1)); end."},
    {"Int64AndReals",
     "var a: Int64; d: Double; s: Single; c: Currency; begin a := 4294967296; a := a * 2; d := a; s := d; c := 1.5; d := c; end."},
    {"Chars",
     "var c: Char; w: WideChar; ws: WideString; begin c := Chr(65); w := c; ws := w + 'x'; ws := #$263A; end."},
    {"Labels",
     "procedure P; label Done; var i: Integer; begin i := 0; if i = 0 then goto Done; i := 1; Done: end; begin P; end."},
    {"Consts",
     "const A = 10; B = A * 2 + 1; SX = 'x' + 'y'; F = 1.5 * 2; Big = $FFFFFFFF; var i: Integer; s: string; e: Extended; c: Cardinal;\n"
     "begin i := B; s := SX; e := F; c := Big; end."},
    {"ExceptionHelpers",
     "var s: string; begin try RaiseException(erCustomError, 'x'); except s := ExceptionParam; if ExceptionType = erCustomError then s := ''; end; end."},
    {"Assigned", "var s: string; b: Boolean; begin b := Assigned(s); end."},
    {"SizeOfUntyped", "var i: Integer; r: record a, b: Integer; end; begin i := SizeOf(r); end."},
};

// The row's name serves as the test's suffix and must be unique within this table.
INSTANTIATE_TEST_SUITE_P(Table, ValidScripts, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

// With the option added, a unit may declare P in its interface part and define it in the
// implementation part. Under the helper's default options a source that starts with unit is
// refused.
TEST(Scripts, UnitNeedsTheOption) {
    TPSCompOptions o = hostOptions();
    // hostOptions returns a value that is changed locally, so the option does not reach the other
    // tests.
    o.add(CompilerOption::icAllowUnit);
    EXPECT_TRUE(
        compileScript("unit U; interface procedure P; implementation procedure P; begin end; end.", o).ok);
    EXPECT_FALSE(compileScript("unit U; begin end.").ok);
}

// The same text passes or fails by its options alone: hostOptions accepts a script that ends after
// its declarations, the empty set does not. The error stands one past the last character, so 15
// characters give column 16.
TEST(Scripts, EndOfTextNeedsTheOption) {
    EXPECT_TRUE(compileScript("var x: Integer;", hostOptions()).ok);
    CompileResult r = compileScript("var x: Integer;", TPSCompOptions{});
    EXPECT_EQ(r.firstMessage(), "[Error] (1:16): Unexpected end of file");
    // A started main block still needs its END.
    EXPECT_EQ(compileScript("begin", hostOptions()).firstMessage(), "[Error] (1:6): Unexpected end of file");
    // END. without a main block needs icAllowNoBegin.
    EXPECT_EQ(compileScript("var x: Integer; end.", TPSCompOptions{}).firstMessage(),
              "[Error] (1:17): 'BEGIN' expected");
}

// Locals are reported when their routine is finished and globals at the end, so g comes last
// although it is declared first. The unused Result is reported at the function's name, column 10.
// The unused parameter a gets no hint.
TEST(Scripts, HintsForUnusedNames) {
    CompileResult r = compileScript(
        "var g: Integer;\nfunction F(a: Integer): Integer; var l: Integer; begin end;\nbegin F(1); end.");
    ASSERT_TRUE(r.ok);
    std::vector<std::string> expected = {"[Hint] (2:38): Variable 'l' never used",
                                         "[Hint] (2:10): Variable 'Result' never used",
                                         "[Hint] (1:5): Variable 'g' never used"};
    EXPECT_EQ(r.messages, expected);
}

// A constant that settles the result (and False, or True) gives the "always evaluates" warning.
// One that changes nothing (and True, or False) is called not needed, with the quoted text showing
// on which side it stood. The column is that of the operator: and in the first assignment is at
// 30. The compile still succeeds.
TEST(Scripts, BooleanConstantWarnings) {
    CompileResult r = compileScript(
        "var b: Boolean; begin b := b and False; b := True and b; b := b or True; b := False or b; b := b and True; "
        "b := b or False; end.");
    ASSERT_TRUE(r.ok);
    std::vector<std::string> expected = {"[Warning] (1:30): Calculation always evaluates to False",
                                         "[Warning] (1:51): \"True and\" is not needed",
                                         "[Warning] (1:65): Calculation always evaluates to True",
                                         "[Warning] (1:85): \"False or\" is not needed",
                                         "[Warning] (1:98): \"and True\" is not needed",
                                         "[Warning] (1:115): \"or False\" is not needed"};
    EXPECT_EQ(r.messages, expected);
}

TEST(Scripts, HostRoutineEntersTheListOnlyWhenCalled) {
    // A script routine may take the name of a host function not called before.
    CompileResult r = compileScript("function IntToStr(i: Integer): string; begin Result := 'x'; end;\n"
                                    "var s: string; begin s := IntToStr(1); end.");
    ASSERT_TRUE(r.ok) << r.firstMessage();
    // INTTOSTR is the upper-case name under which a called host function would be listed. Its
    // absence shows that the call went to the script's own routine and that the host function was
    // not added.
    for (const auto& rt : r.container.routines)
        EXPECT_NE(rt.name, "INTTOSTR");
    // After a call it is taken.
    r = compileScript("var s: string; procedure A; begin s := IntToStr(1); end;\n"
                      "function IntToStr(i: Integer): string; begin end; begin end.");
    EXPECT_EQ(r.firstMessage(), "[Error] (2:10): Duplicate identifier 'IntToStr'");
}

// Only statements get positions, not begin or end, so two entries are expected. The main block is
// routine 0 as there are no others. Its first statement starts at code offset 0; for the second
// the exact offset depends on the generated code, so only its being later is checked.
TEST(Scripts, StatementPositionsAreRecorded) {
    CompileResult r = compileScript("var i: Integer;\nbegin\n  i := 1;\n  i := 2\nend.");
    ASSERT_TRUE(r.ok);
    PositionInfo p = readPositionInfo(r.debug, r.container.routines.size());
    const RoutineDebugInfo* main = p.find(0);
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->positions.size(), 2u);
    EXPECT_EQ(main->positions[0].row, 3u);
    EXPECT_EQ(main->positions[0].col, 3u);
    EXPECT_EQ(main->positions[0].codeOffset, 0u);
    EXPECT_EQ(main->positions[1].row, 4u);
    EXPECT_GT(main->positions[1].codeOffset, 0u);
}

TEST(Scripts, PositionTranslationHook) {
    TPSPascalCompiler c;
    // The hook receives the row and column already filled in and changes them in place. pos is a
    // zero-based offset into the source: the first line takes 16 characters, the second 6 and the
    // indent 2, so the statements lie at 24 and 34. The limit of 30 falls between them.
    c.OnTranslatePosition = [](uint32_t pos, uint32_t& row, uint32_t& col, std::string& file) {
        if (pos > 30) return false; // declines the second statement
        row += 100;
        col += 1;
        file = "inc.pas";
        return true;
    };
    CompileResult r = compileScript("var i: Integer;\nbegin\n  i := 1;\n  i := 2\nend.", hostOptions(), &c);
    ASSERT_TRUE(r.ok);
    PositionInfo p = readPositionInfo(r.debug, r.container.routines.size());
    const RoutineDebugInfo* main = p.find(0);
    ASSERT_NE(main, nullptr);
    // Declining drops the statement's position altogether; the untranslated row and column are not
    // used in its place.
    ASSERT_EQ(main->positions.size(), 1u);
    EXPECT_EQ(main->positions[0].fileName, "inc.pas");
    // Row 3 becomes 103 and column 3 becomes 4.
    EXPECT_EQ(main->positions[0].row, 103u);
    EXPECT_EQ(main->positions[0].col, 4u);
    // The source offset is not translated and still refers to the text that was compiled.
    EXPECT_EQ(main->positions[0].sourcePos, 24u);
}

TEST(Scripts, EmbeddedNulIsASyntaxError) {
    // The length is given because a plain literal would end at the zero byte and leave just
    // "begin". That text fails at the same position with "Unexpected end of file", so the message
    // is what shows that the zero byte was read as a character.
    CompileResult r = compileScript(std::string("begin\0 end.", 11));
    EXPECT_EQ(r.firstMessage(), "[Error] (1:6): Syntax error");
}

// Input nested far too deeply must end in a failed compile that returns to the caller, not in an
// exhausted call stack. The forms differ because brackets, operator chains, blocks and IF
// statements nest in different ways.
TEST(Scripts, DeepNestingIsACleanError) {
    std::string deep =
        "var i: Integer; begin i := " + std::string(100000, '(') + "1" + std::string(100000, ')') + "; end.";
    CompileResult r = compileScript(deep);
    EXPECT_FALSE(r.ok);
    // Requires the first message to begin with the error mark; a result without one would give
    // another value than 0.
    EXPECT_EQ(r.firstMessage().find("[Error]"), 0u);
    // This sum contains no brackets, yet it is refused as well, so the limit also covers long
    // operator chains.
    std::string longChain = "var i: Integer; begin i := i";
    for (int k = 0; k < 100000; ++k)
        longChain += "+i";
    longChain += "; end.";
    r = compileScript(longChain);
    EXPECT_FALSE(r.ok);
    std::string statements = "begin ";
    for (int k = 0; k < 100000; ++k)
        statements += "begin ";
    r = compileScript(statements);
    EXPECT_FALSE(r.ok);
    // With few repetitions this text would be valid, as the last IF may hold an empty statement.
    // The failure therefore comes from the depth alone.
    std::string ifs = "var b: Boolean; begin ";
    for (int k = 0; k < 100000; ++k)
        ifs += "if b then ";
    r = compileScript(ifs + "; end.");
    EXPECT_FALSE(r.ok);
}

} // namespace
} // namespace tessaline::engine::testing
