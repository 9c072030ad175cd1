#include "console_routines.h"

#include <string>
#include <vector>

#include "engine/classes/host_object.h"
#include "engine/stdlib/tstrings.h"
#include "engine/vm/errors.h"
#include "engine/vm/exec.h"
#include "hostlib/registration/host_args.h"

namespace tessaline::hostlib {

namespace {

using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;

Console& consoleOf(const TPSExternalProcRec& proc) {
    return hostOf(proc).console;
}

// The span borrows the string's bytes, so the string must live until the Console call returns. A
// temporary in the same call expression lasts long enough.
std::span<const uint8_t> asBytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

bool clearConsole(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack&) {
    consoleOf(p).ClearConsole();
    return true;
}

template <void (Console::*Op)(std::string_view)>
bool writeText(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    (consoleOf(p).*Op)(HostArgs::procedure(s).String(0));
    return true;
}

[[noreturn]] void stringListError(std::string_view routine, std::string_view why) {
    engine::throwVm(engine::ExecError::erException,
                    std::string(routine) + ": the string list " + std::string(why));
}

// The lines of the string list a script passed. nil or a freed list stops the script with
// an exception naming the routine.
std::vector<std::string> stringListArg(engine::ValueRef v, std::string_view routine) {
    if (v.type->baseType() != engine::BaseType::Class) engine::throwVm(engine::ExecError::ErTypeMismatch);
    const auto* cell = engine::as<engine::ObjectCell*>(v.data);
    if (!cell) stringListError(routine, "is nil");
    const auto* wrapper = dynamic_cast<const engine::HostObject*>(cell->object.get());
    const auto* list = wrapper ? dynamic_cast<const engine::stdlib::TStrings*>(wrapper->native()) : nullptr;
    if (!list) stringListError(routine, "has been freed");
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(list->Count()));
    for (engine::stdlib::LongInt i = 0; i < list->Count(); ++i)
        lines.push_back(list->Get(i));
    return lines;
}

bool writeStrings(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    consoleOf(p).WriteStrings(stringListArg(HostArgs::procedure(s).item(0), "WriteStrings"));
    return true;
}

bool setFontColor(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    consoleOf(p).SetFontColor(HostArgs::procedure(s).UInt(0));
    return true;
}

// TFontStyles is a one-byte set: bit 0 bold, 1 italic, 2 underline, 3 strike-out.
bool setFontStyle(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    engine::ValueRef v = HostArgs::procedure(s).item(0);
    if (v.type->baseType() != engine::BaseType::Set) engine::throwVm(engine::ExecError::ErTypeMismatch);
    consoleOf(p).SetFontStyle(v.data[0]);
    return true;
}

bool hexDump(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    consoleOf(p).HexDump(asBytes(HostArgs::procedure(s).Buffer(0)));
    return true;
}

bool hexDumpEx(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::procedure(s);
    consoleOf(p).HexDumpEx(asBytes(a.Buffer(0)), a.Int(1), a.Int(2));
    return true;
}

bool dumpBufferF(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::procedure(s);
    consoleOf(p).DumpBufferF(a.String(0), asBytes(a.Buffer(1)), a.Int(2), a.UInt(3));
    return true;
}

// In registration order; other modules' routines come between these in the full list.
constexpr HostRoutine kRoutines[] = {
    {"procedure ClearConsole;", clearConsole},
    {"procedure Write(s: string);", writeText<&Console::Write>},
    {"procedure WriteLn(s: string);", writeText<&Console::WriteLn>},
    {"procedure WriteF(s: string);", writeText<&Console::WriteF>},
    {"procedure WriteLnF(s: string);", writeText<&Console::WriteLnF>},
    {"procedure WriteStrings(SL: TStringList);", writeStrings},
    {"procedure SetFontColor(Color: TColor);", setFontColor},
    {"procedure SetFontStyle(Styles: TFontStyles);", setFontStyle},
    {"procedure HexDump(Buffer: TVariantArray);", hexDump},
    {"procedure HexDumpEx(Buffer: TVariantArray; Offset, Len: Integer);", hexDumpEx},
    {"procedure DumpBuffer(Buffer: TVariantArray);", hexDump},
    {"procedure DumpBufferF(Caption: string; Buffer: TVariantArray; Width: Integer; Color: TColor);",
     dumpBufferF},
};

} // namespace

std::span<const HostRoutine> consoleRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib
