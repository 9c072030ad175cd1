#include "console_routines.h"

#include "engine/vm/exec.h"
#include "hostlib/registration/host_context.h"

namespace tessaline::hostlib {

namespace {

using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;

// Arguments of a procedure: parameter 1 is the top stack item, parameter 2 below it.
constexpr int64_t kArg1 = -1, kArg2 = -2, kArg3 = -3;

Console& consoleOf(const TPSExternalProcRec& proc) { return static_cast<HostContext*>(proc.tag1)->console; }

std::span<const uint8_t> asBytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

bool clearConsole(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack&) {
    consoleOf(p).ClearConsole();
    return true;
}

template <void (Console::*Op)(std::string_view)>
bool writeText(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    (consoleOf(p).*Op)(s.GetAnsiString(kArg1));
    return true;
}

bool hexDump(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    consoleOf(p).HexDump(asBytes(s.GetBuffer(kArg1)));
    return true;
}

bool hexDumpEx(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    consoleOf(p).HexDumpEx(asBytes(s.GetBuffer(kArg1)), s.GetInt(kArg2), s.GetInt(kArg3));
    return true;
}

constexpr HostRoutine kRoutines[] = {
    {"procedure ClearConsole;", clearConsole},
    {"procedure Write(s: string);", writeText<&Console::Write>},
    {"procedure WriteLn(s: string);", writeText<&Console::WriteLn>},
    {"procedure WriteF(s: string);", writeText<&Console::WriteF>},
    {"procedure WriteLnF(s: string);", writeText<&Console::WriteLnF>},
    {"procedure HexDump(Buffer: TVariantArray);", hexDump},
    {"procedure HexDumpEx(Buffer: TVariantArray; Offset, Len: Integer);", hexDumpEx},
    {"procedure DumpBuffer(Buffer: TVariantArray);", hexDump},
};

} // namespace

std::span<const HostRoutine> consoleRoutines() { return kRoutines; }

} // namespace tessaline::hostlib
