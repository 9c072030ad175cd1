// Array lengths, SizeOf, Assigned, the variant helpers and IDispatchInvoke, run as scripts.
#include <gtest/gtest.h>

#include "script_runner.h"

using namespace tessaline::engine;
using tessaline::engine::scripttest::runScript;

namespace {

// Free Pascal (fpc -Mdelphi) printed the same lines for this program, with SetArrayLength
// and GetArrayLength written as SetLength and Length for the two array types.
constexpr std::string_view kArraysAgreeWithFreePascal =
    R"(type TIntArray = array of Integer; TStrArray = array of string;
var a, b: TIntArray; s, t: TStrArray;

procedure Poke(x: TIntArray); begin x[0] := 99; end;
procedure Grow(x: TIntArray); begin SetArrayLength(x, 10); x[0] := 7; end;
procedure GrowVar(var x: TIntArray); begin SetArrayLength(x, 4); x[3] := 4; end;

function Show(x: TIntArray): string;
var i: Integer;
begin
  Result := IntToStr(GetArrayLength(x)) + ':';
  for i := 0 to GetArrayLength(x) - 1 do Result := Result + ' ' + IntToStr(x[i]);
end;

begin
  SetArrayLength(a, 3); a[0] := 1; a[1] := 2; a[2] := 3;
  b := a; b[0] := 10;
  Print(Show(a) + ' | ' + Show(b));
  SetArrayLength(b, 5); b[1] := 20;
  Print(Show(a) + ' | ' + Show(b));
  SetArrayLength(a, 2);
  Print(Show(a) + ' | ' + Show(b));
  Poke(a); Print(Show(a));
  Grow(a); Print(Show(a));
  GrowVar(a); Print(Show(a));
  b := a; SetArrayLength(a, 4); a[0] := 5; Print(Show(a) + ' | ' + Show(b));
  SetArrayLength(a, 0); Print(Show(a) + ' | ' + Show(b));
  SetArrayLength(s, 2); s[0] := 'x'; s[1] := 'y'; t := s; SetArrayLength(t, 3); t[0] := 'z'; t[2] := 'w';
  Print(s[0] + s[1] + ' ' + t[0] + t[1] + t[2] + ' ' + IntToStr(GetArrayLength(s)) + IntToStr(GetArrayLength(t)));
  SetArrayLength(s, 1); Print(s[0] + ' ' + IntToStr(GetArrayLength(s)) + ' ' + t[0] + t[1]);
end.
)";

// Assignment shares the elements, so b[0] := 10 shows in a as well. SetArrayLength gives the
// variable its own copy, even at an unchanged length: after b := a, SetArrayLength(a, 4) lets a[0]
// become 5 while b keeps 99. Poke changes the caller's element through a value parameter, but Grow
// resizes first and so writes to its own copy, leaving the caller at '2: 99 2'. Only GrowVar
// changes the caller's length. New Integer elements start at 0.
constexpr std::string_view kArraysFreePascalOutput = R"(3: 10 2 3 | 3: 10 2 3
3: 10 2 3 | 5: 10 20 3 0 0
2: 10 2 | 5: 10 20 3 0 0
2: 99 2
2: 99 2
4: 99 2 0 4
4: 5 2 0 4 | 4: 99 2 0 4
0: | 4: 99 2 0 4
xy zyw 23
x 1 zy
)";

// One statement and the error it must end with. The statement must stay on one line, since two
// joined by a semicolon still count as the third line.
struct ErrorCase {
    const char* statement; // the third line of the script
    ExecError error;
    const char* text;
};

void expectErrors(std::string_view declarations, std::initializer_list<ErrorCase> cases) {
    for (const ErrorCase& c : cases) {
        auto r = runScript(std::string(declarations) + "\nbegin\n  " + c.statement +
                           "\n  Print('not reached');\nend.");
        ASSERT_TRUE(r.compiled) << c.statement << "\n" << r.messages;
        EXPECT_FALSE(r.ok) << c.statement;
        EXPECT_EQ(r.error, c.error) << c.statement;
        EXPECT_EQ(r.errorText, c.text) << c.statement;
        EXPECT_EQ(r.row, 3u) << c.statement;
        // Neither the statement nor the Print after it may have written anything, which shows that
        // the error stopped the run.
        EXPECT_EQ(r.output, "") << c.statement;
    }
}

} // namespace

// The program prints contents and lengths after each step, so a copy made too early or too late
// shows up as a different line.
TEST(ArrayBuiltins, SharingAgreesWithFreePascal) {
    auto r = runScript(kArraysAgreeWithFreePascal);
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_TRUE(r.ok) << r.errorText;
    EXPECT_EQ(r.output, kArraysFreePascalOutput);
}

// b first shares the array that a got from the constant. Growing b must detach it: a still has 3
// elements, while b has 4 and keeps 'two' next to the new 'four'.
TEST(ArrayBuiltins, ConstantArraysAreCopiedBeforeTheyGrow) {
    auto r = runScript(R"(var a, b: TVariantArray;
begin
  a := [1, 'two', 3];
  b := a;
  SetArrayLength(b, 4);
  b[3] := 'four';
  Print(IntToStr(GetArrayLength(a)) + ' ' + IntToStr(GetArrayLength(b)) + ' ' + b[1] + b[3]);
end.)");
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_TRUE(r.ok) << r.errorText;
    EXPECT_EQ(r.output, "3 4 twofour\n");
}

// Byte buffers hold bytes, not elements: the element built-ins refuse them.
TEST(ArrayBuiltins, ByteBuffersAreATypeMismatch) {
    // Both statements of a case share a line so that the error is still reported on row 3. The
    // assignment itself succeeds; the element routines are what refuse the buffer.
    expectErrors(
        "var b: TVariantArray; i: Integer;",
        {
            {"b := MakeBytes('abc'); i := GetArrayLength(b);", ExecError::ErTypeMismatch, "Type Mismatch"},
            {"b := MakeBytes('abc'); SetArrayLength(b, 1);", ExecError::ErTypeMismatch, "Type Mismatch"},
        });
    // An empty buffer holds nothing, so it is an empty array.
    auto r =
        runScript("var b: TVariantArray; begin b := MakeBytes(''); Print(IntToStr(GetArrayLength(b))); end.");
    EXPECT_EQ(r.output, "0\n") << r.errorText;
}

// A negative length is a range error, whereas a length that is a valid Integer but too large is
// reported as lack of memory. The string case reaches that with far fewer elements than the
// largest Integer.
TEST(ArrayBuiltins, LengthsOutOfRange) {
    expectErrors("var a: array of Integer; s: array of string;",
                 {
                     {"SetArrayLength(a, -1);", ExecError::erException, "Exception: Range check error"},
                     {"SetArrayLength(a, 2147483647);", ExecError::erOutOfMemory, "Out Of Memory"},
                     {"SetArrayLength(s, 200000000);", ExecError::erOutOfMemory, "Out Of Memory"},
                 });
}

// The compiler accepts these calls, so the kind of the argument is checked when the call runs. A
// static array is refused even though its length is known, and a string has to go through
// SetLength instead.
TEST(ArrayBuiltins, OnlyDynamicArraysHaveALength) {
    expectErrors("var i: Integer; st: array[0..3] of Integer; s: string;",
                 {
                     {"i := GetArrayLength(i);", ExecError::erCouldNotCallProc, "Could not call proc"},
                     {"i := GetArrayLength(st);", ExecError::erCouldNotCallProc, "Could not call proc"},
                     {"SetArrayLength(s, 3);", ExecError::erCouldNotCallProc, "Could not call proc"},
                 });
}

// SizeOf gives the sizes a script sees (references 4 bytes, Extended 10, packed records).
TEST(ValueBuiltins, SizeOfUsesScriptSizes) {
    // The record is packed, so its size is the plain sum 1 + 4 + 10 + 4 = 19, where the string
    // field counts as a 4-byte reference. A static array counts its elements, 5 words of 2 bytes
    // making 10, but a dynamic one counts only as its reference, 4.
    auto r = runScript(R"(type TRec = record a: Byte; b: Integer; c: Extended; d: string; end;
var b: Byte; w: Word; i: Integer; i64: Int64; d: Double; e: Extended; s: string; c: Char;
  v: Variant; a: array of Integer; st: array[1..5] of Word; r: TRec; cur: Currency;
begin
  Print(IntToStr(SizeOf(b)) + ' ' + IntToStr(SizeOf(w)) + ' ' + IntToStr(SizeOf(i)) + ' ' + IntToStr(SizeOf(i64)));
  Print(IntToStr(SizeOf(d)) + ' ' + IntToStr(SizeOf(e)) + ' ' + IntToStr(SizeOf(s)) + ' ' + IntToStr(SizeOf(c)));
  Print(IntToStr(SizeOf(v)) + ' ' + IntToStr(SizeOf(a)) + ' ' + IntToStr(SizeOf(st)) + ' ' + IntToStr(SizeOf(r)));
  Print(IntToStr(SizeOf(cur)));
end.)");
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_TRUE(r.ok) << r.errorText;
    EXPECT_EQ(r.output, "1 2 4 8\n8 10 4 1\n16 4 10 19\n8\n");
}

// Assigned also takes plain values here: zero and empty count as unassigned, and other values, -1
// included, as assigned. The first line relies on the variables starting out as zero or empty.
TEST(ValueBuiltins, Assigned) {
    auto r = runScript(R"(var i: Integer; s: string; a: array of Integer; w: WideString;
function YesNo(b: Boolean): string; begin if b then Result := 'y' else Result := 'n'; end;
begin
  Print(YesNo(Assigned(i)) + YesNo(Assigned(s)) + YesNo(Assigned(a)) + YesNo(Assigned(w)));
  i := -1; s := 'x'; SetArrayLength(a, 1); w := 'w';
  Print(YesNo(Assigned(i)) + YesNo(Assigned(s)) + YesNo(Assigned(a)) + YesNo(Assigned(w)));
end.)");
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_TRUE(r.ok) << r.errorText;
    EXPECT_EQ(r.output, "nnnn\nyyyy\n");
}

// Empty and Null are separate states: a fresh variant is empty with type 0, and Null is not empty
// and has type 1. Assigning Unassigned brings back the first state.
TEST(ValueBuiltins, VariantHelpers) {
    auto r = runScript(R"(var v: Variant;
function YesNo(b: Boolean): string; begin if b then Result := 'y' else Result := 'n'; end;
begin
  Print(YesNo(VarIsEmpty(v)) + YesNo(VarIsNull(v)) + ' ' + IntToStr(VarType(v)));
  v := Null;
  Print(YesNo(VarIsEmpty(v)) + YesNo(VarIsNull(v)) + ' ' + IntToStr(VarType(v)));
  v := 5;
  Print(YesNo(VarIsEmpty(v)) + YesNo(VarIsNull(v)) + ' ' + IntToStr(VarType(v)));
  v := 'text'; Print(IntToStr(VarType(v)) + ' ' + IntToStr(VarType(v) and varTypeMask));
  v := 1.5; Print(IntToStr(VarType(v)));
  v := True; Print(IntToStr(VarType(v)));
  v := Unassigned;
  Print(YesNo(VarIsEmpty(v)) + ' ' + IntToStr(VarType(v)) + ' ' + IntToStr(varString));
end.)");
    ASSERT_TRUE(r.compiled) << r.messages;
    ASSERT_TRUE(r.ok) << r.errorText;
    // The types read 3 for an Integer, 256 for a string, 5 for 1.5 and 11 for a Boolean. Masking
    // with varTypeMask leaves 256 whole, so a script may compare the masked value with varString.
    EXPECT_EQ(r.output, "yn 0\nny 1\nnn 3\n256 256\n5\n11\ny 0 256\n");
}

// The nil check comes before the general refusal, so an unset reference gets its own message.
// MakeDispatch supplies a non-nil reference to get past that check.
TEST(ValueBuiltins, IDispatchInvokeIsNotAvailable) {
    expectErrors(
        "var d: IDispatch; v: Variant;",
        {
            {"v := IDispatchInvoke(d, False, 'Name', []);", ExecError::erException,
             "Exception: NIL Interface Exception"},
            {"d := MakeDispatch; v := IDispatchInvoke(d, True, 'Visible', [True]);", ExecError::erException,
             "Exception: IDispatchInvoke: automation objects are not available on this system"},
        });
}

// Every routine the compiler declares binds when the script is loaded: a script naming
// each of them loads (an unbound import would fail the load with "Cannot Import").
TEST(BuiltinTable, EveryDeclaredRoutineIsBound) {
    // The variable i starts at 0, so the block is compiled but not run. That is needed because
    // many of these calls would raise an error on empty values, and RaiseException would end the
    // run. A routine newly declared to the compiler is covered only once it is named in here.
    auto r = runScript(R"(var s: string; i: Integer; i64: Int64; e: Extended; c: Char; v: Variant;
  a: array of Integer; d: IDispatch; t: TDateTime; w: Word; ok: Boolean;
begin
  if i = 1 then
  begin
    s := inttostr(strtoint(s) + strtointdef(s, 0)) + copy(s, 1, 1);
    i := pos(s, s); delete(s, 1, 1); insert(s, s, 1);
    i := GetArrayLength(a); SetArrayLength(a, 1);
    c := StrGet(s, 1); c := StrGet2(s, 1); StrSet(c, 1, s);
    s := AnsiUppercase(s) + AnsiLowercase(s) + Uppercase(s) + Lowercase(s) + Trim(s);
    i := Length(s); SetLength(s, 1);
    e := Sin(e) + Cos(e) + Sqrt(e) + Int(e) + Abs(e) + Pi; i := Round(e) + Trunc(e);
    e := StrToFloat(FloatToStr(e));
    s := Padl(s, 1) + Padr(s, 1) + Padz(s, 1) + Replicate(c, 1) + StringOfChar(c, 1);
    ok := Assigned(s);
    v := Unassigned; ok := VarIsEmpty(v); v := Null; ok := VarIsNull(v); w := VarType(v);
    RaiseLastException; RaiseException(erCustomError, s);
    i := Ord(ExceptionType); s := ExceptionParam; i := ExceptionProc; i := ExceptionPos;
    s := ExceptionToString(ExceptionType, s);
    i64 := StrToInt64(Int64ToStr(i64)); i := SizeOf(i);
    v := IDispatchInvoke(d, False, s, []);
    t := EncodeDate(w, w, w) + EncodeTime(w, w, w, w); ok := TryEncodeDate(w, w, w, t); ok := TryEncodeTime(w, w, w, w, t);
    DecodeDate(t, w, w, w); DecodeTime(t, w, w, w, w); w := DayOfWeek(t);
    t := Date + Time + Now; i64 := DateTimeToUnix(t); t := UnixToDateTime(i64);
    s := DateToStr(t); t := StrToDate(s); s := FormatDateTime(s, t);
  end;
  Print('loaded');
end.)");
    ASSERT_TRUE(r.compiled) << r.messages;
    EXPECT_TRUE(r.ok) << r.errorText;
    // The one line printed comes from after the skipped block, which shows that the script was
    // loaded and ran to its end.
    EXPECT_EQ(r.output, "loaded\n");
}
