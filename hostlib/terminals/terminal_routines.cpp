#include "terminal_routines.h"

#include "hostlib/registration/host_args.h"
#include "printer_access.h"
#include "serial_ports.h"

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
    {"function EvolisOpen(PrinterName:string):boolean;", evolisOpen},
    {"function EvolisClose:boolean;", evolisClose},
    {"function EvolisCommand(Command:string;var Response:string):boolean;", evolisCommand},
};

} // namespace

std::span<const HostRoutine> terminalRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib
