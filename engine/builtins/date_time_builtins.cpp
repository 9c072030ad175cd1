// The date and time routines: one table gives each routine's declaration (compile time)
// and its handler (run time). TDateTime is a Double named TDATETIME in the compiled
// script, which makes the VM turn it into a date variant.
#include <string_view>

#include "engine/builtins/builtins.h"
#include "engine/builtins/host_call.h"
#include "engine/compiler/compiler.h"
#include "engine/stdlib/date_format.h"
#include "engine/stdlib/date_time.h"

namespace tessaline::engine {

namespace {

using namespace builtins;
namespace sl = tessaline::engine::stdlib;

// Reads a Word parameter. The stack value is narrowed to the library's Word before any range
// check, so the library judges the narrowed value and not the one the script passed.
sl::Word wordArg(TPSStack& stack, int64_t index) {
    return static_cast<sl::Word>(stack.GetUInt(index));
}
// Reads a date parameter as a real number. The item number comes from fnArg in functions and from
// procArg in procedures, and mixing them up reads the neighbouring item.
sl::TDateTime dateArg(TPSStack& stack, int64_t index) {
    return static_cast<sl::TDateTime>(stack.GetReal(index));
}

// Year, Month and Day lie at items -2, -3 and -4, below the result slot at -1. There is no success
// flag: a library error leaves as an exception before SetReal stores anything, and mapped turns it
// into a run-time error.
bool encodeDate(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetReal(kResult, sl::EncodeDate(wordArg(stack, fnArg(1)), wordArg(stack, fnArg(2)),
                                          wordArg(stack, fnArg(3))));
    return true;
}

bool encodeTime(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetReal(kResult, sl::EncodeTime(wordArg(stack, fnArg(1)), wordArg(stack, fnArg(2)),
                                          wordArg(stack, fnArg(3)), wordArg(stack, fnArg(4))));
    return true;
}

// The var argument keeps its value when the parts are invalid.
bool tryEncodeDate(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    // The library fills this local and not the script's variable, so a rejected date can't leak a
    // partial value into the var argument.
    sl::TDateTime d = 0;
    const bool ok =
        sl::TryEncodeDate(wordArg(stack, fnArg(1)), wordArg(stack, fnArg(2)), wordArg(stack, fnArg(3)), d);
    if (ok) stack.SetReal(fnArg(4), d);
    setBoolean(stack, kResult, ok);
    return true;
}

// Works like tryEncodeDate with one more part: four Words at items -2 to -5, then the var Time at
// item -6. A failure is reported as False in the result slot, and Time is left alone.
bool tryEncodeTime(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    sl::TDateTime t = 0;
    const bool ok = sl::TryEncodeTime(wordArg(stack, fnArg(1)), wordArg(stack, fnArg(2)),
                                      wordArg(stack, fnArg(3)), wordArg(stack, fnArg(4)), t);
    if (ok) stack.SetReal(fnArg(5), t);
    setBoolean(stack, kResult, ok);
    return true;
}

// A procedure has no result slot, so DateTime is the top item (-1) and the var parameters Year,
// Month and Day follow at -2, -3 and -4.
bool decodeDate(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    sl::Word y = 0, m = 0, d = 0;
    // All parts are decoded into locals first. If the library throws here, none of the script's
    // variables has been changed.
    sl::DecodeDate(dateArg(stack, procArg(1)), y, m, d);
    stack.SetUInt(procArg(2), y);
    stack.SetUInt(procArg(3), m);
    stack.SetUInt(procArg(4), d);
    return true;
}

bool decodeTime(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    sl::Word h = 0, n = 0, s = 0, ms = 0;
    sl::DecodeTime(dateArg(stack, procArg(1)), h, n, s, ms);
    stack.SetUInt(procArg(2), h);
    stack.SetUInt(procArg(3), n);
    stack.SetUInt(procArg(4), s);
    stack.SetUInt(procArg(5), ms);
    return true;
}

bool dayOfWeek(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetUInt(kResult, sl::DayOfWeek(dateArg(stack, fnArg(1))));
    return true;
}

// Without parameters the result slot is the only item this call touches; time and now work the
// same way.
bool date(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetReal(kResult, sl::Date());
    return true;
}

bool time(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetReal(kResult, sl::Time());
    return true;
}

bool now(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetReal(kResult, sl::Now());
    return true;
}

// The result is stored with SetInt64 to match the declared Int64; unixToDateTime likewise reads
// its argument with GetInt64.
bool dateTimeToUnix(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetInt64(kResult, sl::DateTimeToUnix(dateArg(stack, fnArg(1))));
    return true;
}

bool unixToDateTime(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetReal(kResult, sl::UnixToDateTime(stack.GetInt64(fnArg(1))));
    return true;
}

bool dateToStr(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetAnsiString(kResult, sl::DateToStr(dateArg(stack, fnArg(1))));
    return true;
}

bool strToDate(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetReal(kResult, sl::StrToDate(stack.GetAnsiString(fnArg(1))));
    return true;
}

// The format text is parameter 1 (item -2) and the date parameter 2 (item -3), as in the
// declaration.
bool formatDateTime(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& stack) {
    stack.SetAnsiString(kResult, sl::FormatDateTime(stack.GetAnsiString(fnArg(1)), dateArg(stack, fnArg(2))));
    return true;
}

// One row serves both phases: the compiler gets the declaration, the VM the name and handler.
struct DateTimeRoutine {
    std::string_view name; // the VM name: the declared name in upper case
    std::string_view declaration;
    TPSProcHandler handler;
};

// The declaration fixes where a handler finds its arguments. Reordering parameters, or changing a
// function into a procedure, moves the stack items, so the handler's fnArg or procArg numbers must
// change with it.
constexpr DateTimeRoutine kDateTimeRoutines[] = {
    {"ENCODEDATE", "function EncodeDate(Year, Month, Day: Word): TDateTime;", mapped<encodeDate>},
    {"ENCODETIME", "function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime;", mapped<encodeTime>},
    {"TRYENCODEDATE", "function TryEncodeDate(Year, Month, Day: Word; var Date: TDateTime): Boolean;",
     mapped<tryEncodeDate>},
    {"TRYENCODETIME", "function TryEncodeTime(Hour, Min, Sec, MSec: Word; var Time: TDateTime): Boolean;",
     mapped<tryEncodeTime>},
    {"DECODEDATE", "procedure DecodeDate(const DateTime: TDateTime; var Year, Month, Day: Word);",
     mapped<decodeDate>},
    {"DECODETIME", "procedure DecodeTime(const DateTime: TDateTime; var Hour, Min, Sec, MSec: Word);",
     mapped<decodeTime>},
    {"DAYOFWEEK", "function DayOfWeek(const DateTime: TDateTime): Word;", mapped<dayOfWeek>},
    {"DATE", "function Date: TDateTime;", mapped<date>},
    {"TIME", "function Time: TDateTime;", mapped<time>},
    {"NOW", "function Now: TDateTime;", mapped<now>},
    {"DATETIMETOUNIX", "function DateTimeToUnix(D: TDateTime): Int64;", mapped<dateTimeToUnix>},
    {"UNIXTODATETIME", "function UnixToDateTime(U: Int64): TDateTime;", mapped<unixToDateTime>},
    {"DATETOSTR", "function DateToStr(D: TDateTime): string;", mapped<dateToStr>},
    {"STRTODATE", "function StrToDate(const s: string): TDateTime;", mapped<strToDate>},
    {"FORMATDATETIME", "function FormatDateTime(const fmt: string; D: TDateTime): string;",
     mapped<formatDateTime>},
};

} // namespace

void DeclareDateTimeRoutines(TPSPascalCompiler& compiler) {
    compiler.AddType("TDateTime", BaseType::Double);
    // Parsed only for a script that names them.
    for (const DateTimeRoutine& r : kDateTimeRoutines)
        compiler.AddHostFunctionOnDemand(r.declaration);
}

// Binds the same rows that DeclareDateTimeRoutines declares, so a routine added to the table is
// both known to the compiler and callable at run time.
void RegisterDateTimeRoutines(TPSExec& exec) {
    for (const DateTimeRoutine& r : kDateTimeRoutines)
        exec.RegisterFunction(r.name, r.handler, nullptr, 0);
}

} // namespace tessaline::engine
