// Identity, operating system, environment, languages and the program's version.
#include <cstdlib>

#include "app_version.h"
#include "hostlib/registration/host_args.h"
#include "identity.h"
#include "language_ids.h"
#include "network_identity.h"
#include "os_version.h"
#include "system_handlers.h"

namespace tessaline::hostlib::sysfn {

using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;

bool getUserName(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    HostArgs::function(s).ResultString(userName());
    return true;
}

bool getComputerName(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    HostArgs::function(s).ResultString(computerName());
    return true;
}

bool getWindowsVersion(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::procedure(s);
    const OsVersion& v = osVersion();
    a.SetInt(0, v.major);
    a.SetInt(1, v.minor);
    a.SetInt(2, v.build & 0xFFFF);
    a.SetInt(3, 0);
    a.SetInt(4, 0);
    return true;
}

bool getWindowsVersionAsString(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    HostArgs::function(s).ResultString(osVersion().text);
    return true;
}

bool getMacAddress(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    HostArgs::function(s).ResultBuffer(macAddressOf(systemInterfaces()));
    return true;
}

bool getIPAddress(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    HostArgs::function(s).ResultBuffer(ipv4AddressesOf(systemInterfaces()));
    return true;
}

bool getEnvironmentVariable(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    const char* v = std::getenv(a.String(0).c_str());
    a.ResultString(v ? v : "");
    return true;
}

bool getSystemDefaultLangID(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    HostArgs::function(s).ResultInt(systemLanguageId());
    return true;
}

bool getUserDefaultLangID(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    HostArgs::function(s).ResultInt(userLanguageId());
    return true;
}

bool getTessalineVersion(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::procedure(s);
    AppVersion v = appVersion();
    a.SetInt(0, v.major);
    a.SetInt(1, v.minor);
    a.SetInt(2, v.release);
    a.SetInt(3, v.build);
    return true;
}

// Linux is none of the Windows releases the IsWin... tests ask about.
bool isWindowsRelease(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    HostArgs::function(s).ResultBool(false);
    return true;
}

bool isAdmin(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    HostArgs::function(s).ResultBool(hostlib::isAdmin());
    return true;
}

} // namespace tessaline::hostlib::sysfn
