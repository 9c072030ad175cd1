// The one table of the built-in routines: VM name (as the compiler writes it into the
// compiled script) and handler. Every handler runs inside `mapped`, so errors of the
// standard library surface as the run-time errors they carry.
#include "engine/builtins/builtins.h"

#include <string_view>

#include "engine/builtins/handlers.h"
#include "engine/builtins/host_call.h"
#include "engine/classes/interface_call.h"

namespace tessaline::engine {

namespace {

using namespace builtins;

struct BuiltinRoutine {
    std::string_view name;
    TPSProcHandler handler;
    // Only reads its by-value arguments (TPSExternalProcRec::readsArguments).
    bool readsArguments = false;
    const DirectRule* direct = nullptr; // its rule on plain values, if any
};

constexpr BuiltinRoutine kBuiltinRoutines[] = {
    {"INTTOSTR", mapped<intToStr>, true, &intToStrRule},
    {"STRTOINT", mapped<strToInt>, true, &strToIntRule},
    {"STRTOINTDEF", mapped<strToIntDef>, true},
    {"COPY", mapped<copy>, true, &copyRule},
    {"POS", mapped<pos>, true, &posRule},
    {"DELETE", mapped<deleteChars>},
    {"INSERT", mapped<insert>},
    {"GETARRAYLENGTH", mapped<getArrayLength>},
    {"SETARRAYLENGTH", mapped<setArrayLength>},
    {"STRGET", mapped<strGet>, true},
    {"STRGET2", mapped<strGet>, true},
    {"STRSET", mapped<strSet>},
    {"ANSIUPPERCASE", mapped<ansiUppercase>, true, &ansiUppercaseRule},
    {"ANSILOWERCASE", mapped<ansiLowercase>, true, &ansiLowercaseRule},
    {"UPPERCASE", mapped<uppercase>, true, &uppercaseRule},
    {"LOWERCASE", mapped<lowercase>, true, &lowercaseRule},
    {"TRIM", mapped<trim>, true, &trimRule},
    {"LENGTH", mapped<length>, true, &lengthRule},
    {"SETLENGTH", mapped<setLength>},
    {"SIN", mapped<sin>},
    {"COS", mapped<cos>},
    {"SQRT", mapped<sqrt>},
    {"INT", mapped<intPart>},
    {"ABS", mapped<abs>},
    {"ROUND", mapped<round>},
    {"TRUNC", mapped<trunc>},
    {"PI", mapped<pi>},
    {"STRTOFLOAT", mapped<strToFloat>, true},
    {"FLOATTOSTR", mapped<floatToStr>},
    {"PADL", mapped<padl>, true},
    {"PADR", mapped<padr>, true},
    {"PADZ", mapped<padz>, true},
    {"REPLICATE", mapped<replicate>},
    {"STRINGOFCHAR", mapped<replicate>},
    {"!ASSIGNED", mapped<assigned>},
    {"UNASSIGNED", mapped<unassigned>},
    {"VARISEMPTY", mapped<varIsEmpty>},
    {"NULL", mapped<null>},
    {"VARISNULL", mapped<varIsNull>},
    {"VARTYPE", mapped<varType>},
    {"RAISELASTEXCEPTION", mapped<raiseLastException>},
    {"RAISEEXCEPTION", mapped<raiseException>},
    {"EXCEPTIONTYPE", mapped<exceptionType>},
    {"EXCEPTIONPARAM", mapped<exceptionParam>},
    {"EXCEPTIONPROC", mapped<exceptionProc>},
    {"EXCEPTIONPOS", mapped<exceptionPos>},
    {"EXCEPTIONTOSTRING", mapped<exceptionToString>},
    {"STRTOINT64", mapped<strToInt64>, true},
    {"INT64TOSTR", mapped<int64ToStr>},
    {"SIZEOF", mapped<sizeOf>},
    {"IDISPATCHINVOKE", mapped<iDispatchInvoke>},
};

} // namespace

void RegisterBuiltinRoutines(TPSExec& exec) {
    for (const BuiltinRoutine& r : kBuiltinRoutines)
        exec.RegisterFunction(r.name, r.handler, nullptr, 0, nullptr, r.readsArguments, r.direct);
    // Methods of registered interfaces ("intf:" imports) are bound with the built-ins.
    InstallInterfaceImport(exec);
}

} // namespace tessaline::engine
