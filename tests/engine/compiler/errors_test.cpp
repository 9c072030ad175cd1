// Scripts that must fail, each with the exact first message line it produces.
#include <gtest/gtest.h>

#include "compile_helpers.h"

namespace tessaline::engine::testing {
namespace {

// Checks that broken scripts are refused with the right wording at the right place. Each table row
// pairs a script with the complete text of its first message, and the parameterized test compiles
// the script with the default options and handlers of compileScript. Rows and columns in the
// messages count from 1, so a change in where the compiler takes an error position fails a row
// even if the kind of error stays the same.
struct ErrorCase {
    const char* script;
    const char* message;
};

// Each parameter is a copy of a table row. The copy holds only pointers, which stay valid because
// the rows point at string literals.
class CompileErrors : public ::testing::TestWithParam<ErrorCase> {};

// Only the first message is compared, so later messages caused by the same mistake do not matter.
// A script that compiles without any message fails here too, since firstMessage() then returns an
// empty string. The script is streamed into the failure text because the parameter itself has no
// readable printer.
TEST_P(CompileErrors, FirstMessageIsExact) {
    const ErrorCase& c = GetParam();
    CompileResult r = compileScript(c.script);
    EXPECT_FALSE(r.ok) << c.script;
    // compileScript copies the output only after a successful compile, so a refused script leaves
    // this string as it was initialized.
    EXPECT_TRUE(r.output.empty());
    EXPECT_EQ(r.firstMessage(), c.message) << c.script;
}

// The column shows which token is blamed. Input that ends too early is reported one past the last
// character: "begin end" has 9 characters and gives column 10. A failing constant operation points
// at its operator, so "const A = 1 div 0" gives 13, the column of div. A label that is never set
// and an unsatisfied forward point back at the declaration, not at the use or the end. An
// oversized array points at the upper bound of its outer dimension, as with 100000 times 100000
// bytes, where the inner array alone would be accepted.
const ErrorCase kErrorCases[] = {
    {"begin x := 1; end.", "[Error] (1:7): Unknown identifier 'x'"},
    {"program ; begin end.", "[Error] (1:9): Identifier expected"},
    {"begin { end.", "[Error] (1:7): Comment error"},
    {"var s: string; begin s := 'abc\nend.", "[Error] (1:27): String error"},
    {"var c: Char; begin c := #65a; end.", "[Error] (1:25): Char error"},
    {"var x: Integer; begin x := ; end.", "[Error] (1:28): Syntax error"},
    {"begin x\x01 end.", "[Error] (1:8): Syntax error"},
    {"begin\n  if True then", "[Error] (2:15): Unexpected end of file"},
    {"program P begin end.", "[Error] (1:11): Semicolon (';') expected"},
    {"foo begin end.", "[Error] (1:1): 'BEGIN' expected"},
    {"begin end", "[Error] (1:10): period ('.') expected"},
    {"var a, a: Integer; begin end.", "[Error] (1:8): Duplicate identifier 'a'"},
    {"var Result: Integer; begin end.", "[Error] (1:5): Duplicate identifier 'Result'"},
    {"var a Integer; begin end.", "[Error] (1:7): colon (':') expected"},
    {"var a: TFoo; begin end.", "[Error] (1:8): Unknown type 'TFoo'"},
    {"var a: Integer; begin a := (1 + 2; end.", "[Error] (1:34): Close round expected"},
    {"var a: Integer; begin a := 'x'; end.", "[Error] (1:28): Type mismatch"},
    {"var a: Integer; begin a; end.", "[Error] (1:24): Assignment expected"},
    {"begin if True do ; end.", "[Error] (1:15): 'THEN' expected"},
    {"begin while True then ; end.", "[Error] (1:18): 'DO' expected"},
    {"procedure P; begin end; var a: Integer; begin a := P; end.", "[Error] (1:52): No result"},
    {"var c: Char; begin c := Chr 65; end.", "[Error] (1:29): open round ('(')expected"},
    {"var s: string; begin s := IntToStr(1 2); end.", "[Error] (1:38): comma (',') expected"},
    {"var i: Integer; begin for i := 1 do ; end.", "[Error] (1:34): 'TO' expected"},
    {"const A 1; begin end.", "[Error] (1:9): is ('=') expected"},
    {"var i: Integer; begin case i do end; end.", "[Error] (1:30): 'OF' expected"},
    {"var a: array of Integer; begin a[1 := 2; end.", "[Error] (1:36): Close block(']') expected"},
    {"procedure P(var x: Integer); begin x := 1; end; begin P(1); end.", "[Error] (1:57): Variable Expected"},
    {"procedure P; external 5;", "[Error] (1:23): String Expected"},
    {"begin try finally finally end; end.", "[Error] (1:19): 'END' expected"},
    {"label L; begin goto L; end.", "[Error] (1:7): Label 'L' not set"},
    {"begin break; end.", "[Error] (1:7): Not in a loop"},
    {"label L; var i: Integer; begin for i := 1 to 2 do begin L: end; goto L; end.",
     "[Error] (1:70): Invalid jump"},
    {"var i: Integer; begin with i do ; end.", "[Error] (1:28): Class type expected"},
    {"const A = 1 div 0; begin end.", "[Error] (1:13): Divide by Zero"},
    {"const A = 7 mod 0; begin end.", "[Error] (1:13): Divide by Zero"},
    {"const A = 1.5 / 0; begin end.", "[Error] (1:15): Divide by Zero"},
    {"const A = 1.0e4000 * 1.0e4000; begin end.", "[Error] (1:20): Math Error"},
    {"const A = 99999999999999999999; begin end.", "[Error] (1:11): Math Error"},
    {"const A = 9223372036854775808; begin end.", "[Error] (1:11): Math Error"},
    {"const A = $10000000000000000; begin end.", "[Error] (1:11): Math Error"},
    {"procedure P; forward; begin end.", "[Error] (1:11): Unsatisfied Forward P"},
    {"procedure P(a: Integer); forward; procedure P(a: string); begin end; begin end.",
     "[Error] (1:45): Forward Parameter Mismatch"},
    {"procedure P; forward; procedure P; forward; begin end.", "[Error] (1:36): 'BEGIN' expected"},
    {"var s: string; begin s := IntToStr(1, 2); end.", "[Error] (1:27): Invalid number of parameters"},
    {"procedure P(a, a: Integer); begin end; begin end.", "[Error] (1:16): Duplicate identifier 'a'"},
    {"procedure P(Result: Integer); begin end; begin end.", "[Error] (1:13): Duplicate identifier 'Result'"},
    {"var X: Integer; procedure X; begin end; begin end.", "[Error] (1:27): Duplicate identifier 'X'"},
    {"type T = Integer; type T = Byte; begin end.", "[Error] (1:24): Duplicate identifier 'T'"},
    {"type T = (a, b, a); begin end.", "[Error] (1:17): Duplicate identifier 'a'"},
    {"type R = record a: Integer; a: Byte; end; begin end.", "[Error] (1:29): Duplicate identifier 'a'"},
    {"type S = set of Integer; begin end.", "[Error] (1:17): Type mismatch"},
    {"var a: array[0..536870911] of Byte; begin end.", "[Error] (1:17): Type mismatch"},
    {"var a: array[-9223372036854775807..9223372036854775807] of Byte; begin end.",
     "[Error] (1:36): Type mismatch"},
    {"var a: array[0..99999] of array[0..99999] of Byte; begin end.", "[Error] (1:17): Type mismatch"},
    {"var b: Byte; begin for b := 'a' to 2 do ; end.", "[Error] (1:29): Type mismatch"},
    {"var e: Extended; begin for e := 1 to 2 do ; end.", "[Error] (1:28): Type mismatch"},
    {"var i: Integer; begin if i then ; end.", "[Error] (1:26): Type mismatch"},
    {"var i: Integer; begin i := 1.5; end.", "[Error] (1:28): Type mismatch"},
    {"var s: set of Byte; begin s := [1, 2]; end.", "[Error] (1:33): Type mismatch"},
    {"var x: Byte; b: Boolean; begin b := x in [1, 2]; end.", "[Error] (1:39): Type mismatch"},
    {"var s: string; begin s[1] := 'ab'; end.", "[Error] (1:30): Type mismatch"},
    {"var s: string; begin s := 'a' 'b'; end.", "[Error] (1:31): Syntax error"},
    {"var c: Char; begin c := #70000; end.", "[Error] (1:25): Char error"},
    {"var x: Integer; begin x := $; end.", "[Error] (1:28): Syntax error"},
    {"[Attr] procedure P; begin end; begin end.", "[Error] (1:2): Unknown identifier 'Attr'"},
    {"uses Classes; begin end.", "[Error] (1:6): Unknown identifier 'Classes'"},
    {"uses SYSTEM; begin end.", "[Error] (1:6): Duplicate identifier 'SYSTEM'"},
    {"begin repeat end; end.", "[Error] (1:14): Identifier expected"},
    {"begin if True then else else ; end.", "[Error] (1:25): Identifier expected"},
    {"procedure P; begin end begin end.", "[Error] (1:24): Semicolon (';') expected"},
    {"procedure P; external 'f';", "[Error] (1:11): Invalid External"},
    {"procedure P; external 'f@lib.so fastcall';", "[Error] (1:11): Invalid Calling Convention"},
};

// GoogleTest numbers the generated tests by table position, so a row inserted in the middle
// renumbers those after it. Adding rows at the end keeps existing test filters pointing at the
// same scripts.
INSTANTIATE_TEST_SUITE_P(Table, CompileErrors, ::testing::ValuesIn(kErrorCases));

} // namespace
} // namespace tessaline::engine::testing
