// String and integer-text built-ins, run as scripts.
#include <gtest/gtest.h>

#include "engine/builtins/handlers.h"
#include "script_runner.h"

using namespace tessaline::engine;
using tessaline::engine::scripttest::runScript;

namespace {

// The same program, compiled with Free Pascal (fpc -Mdelphi, with Print as writeln and
// Int64ToStr as IntToStr), printed exactly these lines.
constexpr std::string_view kAgreesWithFreePascal = R"(var s: string; i: Integer;
begin
  Print(IntToStr(0) + ' ' + IntToStr(-2147483647 - 1) + ' ' + IntToStr(2147483647));
  Print(IntToStr(StrToInt(' 42')) + ' ' + IntToStr(StrToInt('-17')) + ' ' + IntToStr(StrToInt('$1F')));
  Print(IntToStr(StrToIntDef('12x', -1)) + ' ' + IntToStr(StrToIntDef('', 7)) + ' ' + IntToStr(StrToIntDef('99', 0)));
  Print(Int64ToStr(StrToInt64('-9223372036854775808')) + ' ' + Int64ToStr(StrToInt64('9223372036854775807')));
  Print(IntToStr(StrToInt64('10000000000')) + ' ' + IntToStr(StrToInt64('-9223372036854775808')));
  Print('[' + Copy('abcdef', 2, 3) + '][' + Copy('abcdef', 0, 2) + '][' + Copy('abcdef', -3, 5) + '][' + Copy('abcdef', 2, -1) + '][' + Copy('abcdef', 7, 1) + '][' + Copy('abcdef', 4, 100) + ']');
  Print(IntToStr(Pos('cd', 'abcdcd')) + ' ' + IntToStr(Pos('x', 'abc')) + ' ' + IntToStr(Pos('', 'abc')) + ' ' + IntToStr(Pos('abcd', 'abc')));
  s := 'abcdef'; Delete(s, 2, 2); Print(s);
  s := 'abcdef'; Delete(s, 0, 2); Print(s);
  s := 'abcdef'; Delete(s, 2, -1); Print(s);
  s := 'abcdef'; Delete(s, 5, 100); Print(s);
  s := 'abcdef'; Delete(s, 7, 1); Print(s);
  s := 'abcdef'; Insert('XY', s, 3); Print(s);
  s := 'abcdef'; Insert('XY', s, 0); Print(s);
  s := 'abcdef'; Insert('XY', s, -5); Print(s);
  s := 'abcdef'; Insert('XY', s, 7); Print(s);
  s := 'abcdef'; Insert('XY', s, 100); Print(s);
  Print(UpperCase('abc xyz 09') + ' ' + LowerCase('ABC XYZ 09'));
  Print('[' + Trim('  a b  ') + '][' + Trim('   ') + ']');
  s := 'abc'; SetLength(s, 2); Print(s + ' ' + IntToStr(Length(s)));
  s := 'abc'; SetLength(s, 0); Print('[' + s + '] ' + IntToStr(Length(s)));
  s := 'abc'; SetLength(s, -3); Print('[' + s + '] ' + IntToStr(Length(s)));
  s := 'ab'; SetLength(s, 4); Print(IntToStr(Length(s)) + ' ' + IntToStr(Ord(s[1])));
  Print('[' + StringOfChar('x', 3) + '][' + StringOfChar('x', 0) + '][' + StringOfChar('x', -2) + ']');
  s := 'hello'; s[1] := 'J'; Print(s + ' ' + s[5]);
  i := Length('');
  Print(IntToStr(i));
end.
)";

// One line for each Print, in the same order, so a change to the script needs the matching change
// here. Some edges it fixes: Copy from -3 with count 5 gives abcde, so the start moves to 1 and
// the count stays; Delete at 0 changes nothing; Insert before the start goes to the front, and
// past the end it appends; searching for an empty string gives 0.
constexpr std::string_view kFreePascalOutput = R"(0 -2147483648 2147483647
42 -17 31
-1 7 99
-9223372036854775808 9223372036854775807
10000000000 -9223372036854775808
[bcd][ab][abcde][][][def]
3 0 0 0
adef
abcdef
abcdef
abcd
abcdef
abXYcdef
XYabcdef
XYabcdef
abcdefXY
abcdefXY
ABC XYZ 09 abc xyz 09
[a b][]
ab 2
[] 0
[] 0
4 97
[xxx][][]
Jello o
0
)";

} // namespace

// Compilation and run are asserted first, so a failure there shows its message instead of a long
// output difference.
TEST(StringBuiltins, AgreeWithFreePascal) {
    auto r = runScript(kAgreesWithFreePascal);
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_TRUE(r.ok) << r.errorText;
    EXPECT_EQ(r.output, kFreePascalOutput);
}

// Routines of this dialect that Free Pascal does not have, or where the dialect differs.
TEST(StringBuiltins, DialectRoutines) {
    struct Case {
        const char* expr;
        const char* printed;
    };
    // The pad routines fill up to a width and leave longer text whole, so a negative width changes
    // nothing. The C++ compiler resolves the \x escapes, so the script holds raw UTF-8: C3 A9 is a
    // small e with acute, C3 89 the capital. Uppercase changes just the t between them, while
    // AnsiUppercase changes the accented letters too.
    const Case cases[] = {
        {"Padl('ab', 5)", "   ab"},
        {"Padr('ab', 5)", "ab   "},
        {"Padz('42', 5)", "00042"},
        {"Padl('abcdef', 3)", "abcdef"},
        {"Padz('abc', -1)", "abc"},
        {"Replicate('-', 4)", "----"},
        {"Replicate('-', -4)", ""},
        {"Trim(#9' a '#9)", "\t a \t"}, // only blanks go
        {"Uppercase('\xC3\xA9t\xC3\xA9')", "\xC3\xA9T\xC3\xA9"},
        {"AnsiUppercase('\xC3\xA9t\xC3\xA9')", "\xC3\x89T\xC3\x89"},
        {"AnsiLowercase('\xC3\x89T\xC3\x89')", "\xC3\xA9t\xC3\xA9"},
        {"StrGet2('abc', 3)", "c"},
        {"IntToStr(Length(Padl('', 3)))", "3"},
        {"IntToStr(StrToInt('-$10'))", "-16"},
    };
    for (const Case& c : cases) {
        // Each expression gets a program of its own, so one that fails cannot hide the results of
        // the rest.
        auto r = runScript(std::string("begin Print(") + c.expr + "); end.");
        ASSERT_TRUE(r.compiled) << c.expr << "\n" << r.messages;
        EXPECT_TRUE(r.ok) << c.expr << ": " << r.errorText;
        EXPECT_EQ(r.output, std::string(c.printed) + "\n") << c.expr;
    }
}

TEST(StringBuiltins, StrGetAndStrSetOutsideTheStringAreCustomErrors) {
    struct Case {
        const char* statement; // on line 3, starting at column 3
    };
    // For 'abc' the valid indexes are 1 to 3, so 0, 4 and -1 lie just outside. Reads and writes
    // are covered, both through brackets and through the routines.
    const Case cases[] = {{"c := s[0];"},          {"c := s[4];"},   {"c := StrGet(s, -1);"},
                          {"c := StrGet2(s, 4);"}, {"s[4] := 'x';"}, {"StrSet('x', 0, s);"}};
    for (const Case& c : cases) {
        auto r = runScript(std::string("var s: string; c: Char;\nbegin s := 'abc';\n  ") + c.statement +
                           "\n  Print('not reached');\nend.");
        ASSERT_TRUE(r.compiled) << c.statement << "\n" << r.messages;
        EXPECT_FALSE(r.ok) << c.statement;
        EXPECT_EQ(r.error, ExecError::erCustomError) << c.statement;
        EXPECT_EQ(r.errorText, "Out Of String Range") << c.statement;
        // The two line breaks in the text before the statement put it on row 3.
        EXPECT_EQ(r.row, 3u) << c.statement;
        // Print stands after the failing statement, so empty output shows that the error ended the
        // script there.
        EXPECT_EQ(r.output, "") << c.statement;
    }
}

TEST(StringBuiltins, StrGetErrorPointsAtTheIndexing) {
    auto r = runScript("var s: string; c: Char;\nbegin\n  s := 'abc';\n  c := s[0];\nend.");
    ASSERT_TRUE(r.compiled) << r.messages;
    EXPECT_EQ(r.errorText, "Out Of String Range");
    EXPECT_EQ(r.row, 4u);
    // Column 3 is where the statement c := s[0] starts, after two blanks; the indexing itself
    // begins at column 8.
    EXPECT_EQ(r.col, 3u);
}

TEST(StringBuiltins, BadIntegerTextIsAnException) {
    auto r = runScript("var i: Integer;\nbegin\n  i := StrToInt('abc');\nend.");
    ASSERT_TRUE(r.compiled) << r.messages;
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, ExecError::erException);
    // An error nobody catches is reported with the prefix "Exception: " before the message.
    EXPECT_EQ(r.errorText, "Exception: 'abc' is not a valid integer value");
    EXPECT_EQ(r.row, 3u);

    // In order: 2^31, one above the largest Integer; no text; a blank between digits; a hex sign
    // without digits; and a hex value of 33 bits.
    for (const char* text : {"2147483648", "", "12 3", "$", "$1FFFFFFFF"}) {
        auto o = runScript(std::string("var i: Integer; begin i := StrToInt('") + text + "'); end.");
        EXPECT_EQ(o.error, ExecError::erException) << text;
        // The message quotes the text unchanged, so the empty string shows as two quotes with
        // nothing between.
        EXPECT_EQ(o.errorText, std::string("Exception: '") + text + "' is not a valid integer value") << text;
    }
    // 2^63, one above the largest Int64. The largest value itself converts in the Free Pascal
    // script above.
    auto big = runScript("var i: Int64; begin i := StrToInt64('9223372036854775808'); end.");
    EXPECT_EQ(big.error, ExecError::erException);
}

TEST(StringBuiltins, ErrorsOfConversionsAreCaughtByExcept) {
    auto r = runScript(R"(var i: Integer;
begin
  try
    i := StrToInt('1x');
    Print('not reached');
  except
    Print(IntToStr(Ord(ExceptionType)) + ' ' + ExceptionParam);
  end;
  Print('after');
end.)");
    ASSERT_TRUE(r.compiled) << r.messages;
    EXPECT_TRUE(r.ok) << r.errorText;
    // 20 is the ordinal of ExceptionType inside the handler, and ExceptionParam is the message
    // without the "Exception: " prefix. 'not reached' is missing because the failed conversion
    // leaves the try block at once; the handled error lets the script go on to 'after' and end
    // normally.
    EXPECT_EQ(r.output, "20 '1x' is not a valid integer value\nafter\n");
}

// Lengths a script cannot have are "Out Of Memory", not an attempt to allocate them.
TEST(StringBuiltins, GiantLengthsAreOutOfMemory) {
    for (const char* statement : {"SetLength(s, 2147483647);", "s := StringOfChar('x', 2000000000);",
                                  "s := Replicate('x', 1000000000);", "s := Padl('a', 2147483647);",
                                  "s := Padr('a', 2147483647);", "s := Padz('a', 2147483647);"}) {
        auto r = runScript(std::string("var s: string; begin ") + statement + " end.");
        // The lengths are constants, yet the script must compile: the refusal belongs to the run.
        ASSERT_TRUE(r.compiled) << statement << "\n" << r.messages;
        EXPECT_EQ(r.error, ExecError::erOutOfMemory) << statement;
        EXPECT_EQ(r.errorText, "Out Of Memory") << statement;
    }
}

// A var argument that is no string fails the call ("Could not call proc"). The compiler
// lets only strings through, so the handlers are called directly with a stack whose
// argument points at an Integer.
TEST(StringBuiltins, VarArgumentOfTheWrongKindFailsTheCall) {
    // The type records outlive the stack, whose items refer to them when it is destroyed.
    TPSTypeRec intType(BaseType::S32), ptrType(BaseType::Pointer), strType(BaseType::String);
    TPSExec exec;
    TPSStack stack;
    // The Integer the references point at. It stays at the bottom of the stack through all the
    // calls, so every popTo(1) removes the arguments and leaves it in place.
    StackItem* target = stack.push(&intType);
    auto pushArgs = [&](int n) {
        for (int i = 0; i < n; ++i)
            as<int32_t>(stack.push(&intType)->data()) = 1;
    };
    // Builds what a var parameter looks like to a handler: a Pointer item with the address and
    // type of the variable. Here the type is S32, so a handler that took the target for a
    // std::string would misread an integer's bytes.
    auto pushRef = [&] {
        PointerValue& p = as<PointerValue>(stack.push(&ptrType)->data());
        p.target = target->data();
        p.type = &intType;
    };
    TPSExternalProcRec proc("X", "0");
    // delete(var s; ifrom, icount): s on top.
    pushArgs(2);
    // Arguments are pushed last parameter first, so the var parameter s goes on after the count
    // and the start.
    pushRef();
    EXPECT_FALSE(builtins::deleteChars(exec, proc, stack, stack));
    // Reuses the same arguments: the reference on top as the string and the Integer below it as
    // the length.
    EXPECT_FALSE(builtins::setLength(exec, proc, stack, stack));
    stack.popTo(1);
    // insert(s; var s2; ipos) and StrSet(c; I; var s).
    pushArgs(1);
    pushRef();
    // The first parameter of insert is a genuine string, which leaves the reference below it as
    // the argument of the wrong kind.
    as<std::string>(stack.push(&strType)->data()) = "x";
    EXPECT_FALSE(builtins::insert(exec, proc, stack, stack));
    stack.popTo(1);
    // StrSet has its var parameter last, so here the reference is pushed first and lies below the
    // two Integers.
    pushRef();
    pushArgs(2);
    EXPECT_FALSE(builtins::strSet(exec, proc, stack, stack));
}
