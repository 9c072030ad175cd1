// String and integer-text built-ins: thin adapters from the VM stack to the standard
// library's string routines.
#include "engine/builtins/handlers.h"
#include "engine/builtins/host_call.h"
#include "engine/stdlib/number_text.h"
#include "engine/stdlib/string_routines.h"

namespace tessaline::engine::builtins {

namespace sl = tessaline::engine::stdlib;

using Shape = DirectRule::Shape;
const DirectRule intToStrRule{.shape = Shape::Int64ToText, .int64ToText = sl::Int64ToStr};
const DirectRule strToIntRule{.shape = Shape::TextToInt, .textToInt = sl::StrToInt};
const DirectRule copyRule{.shape = Shape::TextIntIntToText, .textIntIntToText = sl::Copy};
const DirectRule posRule{.shape = Shape::TextTextToInt, .textTextToInt = sl::Pos};
const DirectRule lengthRule{.shape = Shape::TextToInt, .textToInt = sl::Length};
const DirectRule ansiUppercaseRule{.shape = Shape::TextToText, .textToText = sl::AnsiUppercase};
const DirectRule ansiLowercaseRule{.shape = Shape::TextToText, .textToText = sl::AnsiLowercase};
const DirectRule uppercaseRule{.shape = Shape::TextToText, .textToText = sl::Uppercase};
const DirectRule lowercaseRule{.shape = Shape::TextToText, .textToText = sl::Lowercase};
const DirectRule trimRule{.shape = Shape::TextToText, .textToText = sl::Trim};

// function inttostr(i: Int64): string; (Int64, so that no integer value loses digits)
bool intToStr(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetAnsiString(kResult, sl::Int64ToStr(stack.GetInt64(fnArg(1))));
    return true;
}

// function strtoint(s: string): Longint;
bool strToInt(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    std::string scratch;
    stack.SetInt(kResult, sl::StrToInt(stack.GetAnsiStringView(fnArg(1), scratch)));
    return true;
}

// function strtointdef(s: string; def: Longint): Longint;
bool strToIntDef(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetInt(kResult, sl::StrToIntDef(stack.GetAnsiString(fnArg(1)), stack.GetInt(fnArg(2))));
    return true;
}

// function StrToInt64(s: string): int64;
bool strToInt64(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetInt64(kResult, sl::StrToInt64(stack.GetAnsiString(fnArg(1))));
    return true;
}

// function Int64ToStr(i: Int64): string;
bool int64ToStr(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetAnsiString(kResult, sl::Int64ToStr(stack.GetInt64(fnArg(1))));
    return true;
}

// function copy(s: string; ifrom, icount: Longint): string;
bool copy(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    std::string scratch;
    const std::string_view s = stack.GetAnsiStringView(fnArg(1), scratch);
    stack.SetAnsiString(kResult, sl::Copy(s, stack.GetInt(fnArg(2)), stack.GetInt(fnArg(3))));
    return true;
}

// function pos(substr, s: string): Longint;
bool pos(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    std::string scratch1, scratch2;
    const std::string_view substr = stack.GetAnsiStringView(fnArg(1), scratch1);
    stack.SetInt(kResult, sl::Pos(substr, stack.GetAnsiStringView(fnArg(2), scratch2)));
    return true;
}

// procedure delete(var s: string; ifrom, icount: Longint);
bool deleteChars(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    std::string* s = stringVar(stack, procArg(1));
    if (!s) return false;
    sl::Delete(*s, stack.GetInt(procArg(2)), stack.GetInt(procArg(3)));
    return true;
}

// procedure insert(s: string; var s2: string; ipos: Longint);
bool insert(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    std::string* s2 = stringVar(stack, procArg(2));
    if (!s2) return false;
    const std::string s = stack.GetAnsiString(procArg(1));
    checkStringLength(static_cast<int64_t>(s.size() + s2->size()));
    sl::Insert(s, *s2, stack.GetInt(procArg(3)));
    return true;
}

// Function StrGet(var S : String; I : Integer) : Char;  (and StrGet2 with S by value)
bool strGet(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    std::string scratch;
    const std::string_view s = stack.GetAnsiStringView(fnArg(1), scratch);
    stack.SetInt(kResult, static_cast<uint8_t>(sl::StrGet(s, stack.GetInt(fnArg(2)))));
    return true;
}

// procedure StrSet(c : Char; I : Integer; var s : String);
bool strSet(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    std::string* s = stringVar(stack, procArg(3));
    if (!s) return false;
    sl::StrSet(static_cast<char>(stack.GetInt(procArg(1))), stack.GetInt(procArg(2)), *s);
    return true;
}

namespace {

// A function of one string returning a string.
template <std::string (*F)(std::string_view)> bool stringToString(TPSStack& stack) {
    std::string scratch;
    stack.SetAnsiString(kResult, F(stack.GetAnsiStringView(fnArg(1), scratch)));
    return true;
}

// Function X(s : string; I : longInt) : string; for the padding routines.
template <std::string (*F)(std::string_view, sl::LongInt)> bool pad(TPSStack& stack) {
    const std::string s = stack.GetAnsiString(fnArg(1));
    const sl::LongInt len = stack.GetInt(fnArg(2));
    checkStringLength(len);
    stack.SetAnsiString(kResult, F(s, len));
    return true;
}

} // namespace

bool ansiUppercase(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    return stringToString<sl::AnsiUppercase>(stack);
}
bool ansiLowercase(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    return stringToString<sl::AnsiLowercase>(stack);
}
bool uppercase(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    return stringToString<sl::Uppercase>(stack);
}
bool lowercase(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    return stringToString<sl::Lowercase>(stack);
}
bool trim(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    return stringToString<sl::Trim>(stack);
}

// Function Length(s : String) : Longint;
bool length(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    std::string scratch;
    stack.SetInt(kResult, sl::Length(stack.GetAnsiStringView(fnArg(1), scratch)));
    return true;
}

// procedure SetLength(var S: String; L: Longint);
bool setLength(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    std::string* s = stringVar(stack, procArg(1));
    if (!s) return false;
    const sl::LongInt len = stack.GetInt(procArg(2));
    checkStringLength(len);
    sl::SetLength(*s, len);
    return true;
}

bool padl(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    return pad<sl::Padl>(stack);
}
bool padr(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    return pad<sl::Padr>(stack);
}
bool padz(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    return pad<sl::Padz>(stack);
}

// Function Replicate(c : char;I : longInt) : string;  (and StringOfChar)
bool replicate(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    const auto c = static_cast<char>(stack.GetInt(fnArg(1)));
    const sl::LongInt count = stack.GetInt(fnArg(2));
    checkStringLength(count);
    stack.SetAnsiString(kResult, sl::Replicate(c, count));
    return true;
}

} // namespace tessaline::engine::builtins
