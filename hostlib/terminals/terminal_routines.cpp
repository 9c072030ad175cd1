#include "terminal_routines.h"

#include "engine/vm/convert.h"
#include "engine/vm/errors.h"
#include "engine/vm/type_records.h"
#include "hostlib/registration/host_args.h"
#include "printer_access.h"
#include "serial_ports.h"
#include "terminal_discovery.h"

namespace tessaline::hostlib {

namespace {

using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;

bool getEH500Ports(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    const std::vector<uint8_t> ports = terminals::terminalSerialPorts(terminals::sysfsRoot());
    HostArgs::function(s).ResultBuffer({reinterpret_cast<const char*>(ports.data()), ports.size()});
    return true;
}

bool findEH200(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::procedure(s);
    terminals::FindEH200(hostOf(p), a.Int(0), a.Int(1));
    return true;
}

bool getEH200Count(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    HostArgs::function(s).ResultInt(static_cast<int32_t>(hostOf(p).eh200Terminals.size()));
    return true;
}

std::string bytesOf(std::span<const uint8_t> b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// The TEH200Info record's fields in declaration order: Name, IP, MAC, Port,
// ProtocolVersion, Protocols. Each is written through a scratch value of its own type, so
// the record's strings and buffers are managed as the VM manages them.
void writeInfo(engine::ValueRef record, const terminals::TTerminalInfo& info) {
    if (record.type->baseType() != engine::BaseType::Record)
        engine::throwVm(engine::ExecError::ErTypeMismatch);
    const auto* rec = static_cast<const engine::TPSTypeRec_Record*>(record.type);
    if (rec->fieldTypes().size() != 6) engine::throwVm(engine::ExecError::ErTypeMismatch);
    TPSStack scratch;
    auto store = [&](size_t i, auto set) {
        scratch.push(rec->fieldTypes()[i]);
        set();
        engine::assignValue({record.data + rec->realOffset(i), rec->fieldTypes()[i]}, scratch.GetItem(-1));
        scratch.pop();
    };
    std::string protocols;
    if (info.protocols & 1) protocols += '\x10';
    if (info.protocols & 2) protocols += '\x11';
    store(0, [&] { scratch.SetAnsiString(-1, info.name); });
    store(1, [&] { scratch.SetBuffer(-1, bytesOf(info.ip)); });
    store(2, [&] { scratch.SetBuffer(-1, bytesOf(info.mac)); });
    store(3, [&] { scratch.SetInt(-1, info.port); });
    store(4, [&] { scratch.SetBuffer(-1, bytesOf(info.protocolVersion)); });
    store(5, [&] { scratch.SetBuffer(-1, protocols); });
}

// Outside the list: an empty record (empty name and buffers, port 0).
bool getEH200Info(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    const auto& found = hostOf(p).eh200Terminals;
    const int32_t index = a.Int(0);
    if (index >= 0 && static_cast<size_t>(index) < found.size()) writeInfo(a.resultItem(), found[index]);
    return true;
}

bool evolisOpen(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    a.ResultBool(terminals::EvolisOpen(hostOf(p), a.String(0)));
    return true;
}

bool evolisClose(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    HostArgs::function(s).ResultBool(terminals::EvolisClose(hostOf(p)));
    return true;
}

bool evolisCommand(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    std::string response;
    const bool ok = terminals::EvolisCommand(hostOf(p), a.String(0), response);
    a.SetString(1, response);
    a.ResultBool(ok);
    return true;
}

// In registration order.
constexpr HostRoutine kRoutines[] = {
    {"function GetEH500Ports:TVariantArray;", getEH500Ports},
    {"procedure FindEH200(MinDeviceCount,TimeOut:Longint);", findEH200},
    {"function GetEH200Count:integer;", getEH200Count},
    {"function GetEH200Info(Index:integer):TEH200Info;", getEH200Info},
    {"function EvolisOpen(PrinterName:string):boolean;", evolisOpen},
    {"function EvolisClose:boolean;", evolisClose},
    {"function EvolisCommand(Command:string;var Response:string):boolean;", evolisCommand},
};

} // namespace

std::span<const HostRoutine> terminalRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib
