// Files, folders and starting files.
#include "execute_file.h"
#include "file_system.h"
#include "folders.h"
#include "hostlib/registration/host_args.h"
#include "system_handlers.h"

namespace tessaline::hostlib::sysfn {

using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;

namespace {

constexpr uint32_t kRed = 0x0000FF;

// "<Routine> failed with error: <reason>" as one red line, while error logging is on.
void logFailure(HostContext& host, std::string_view routine, const std::string& reason) {
    if (!host.card.errorLogging) return;
    host.console.ConsoleAppend(std::string(routine) + " failed with error: " + reason, kRed, 0, true);
}

template <bool (*Test)(std::string_view)>
bool pathTest(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    a.ResultBool(Test(a.String(0)));
    return true;
}

} // namespace

bool fileExists(TPSExec& e, TPSExternalProcRec& p, TPSStack& g, TPSStack& s) {
    return pathTest<hostlib::fileExists>(e, p, g, s);
}

bool directoryExists(TPSExec& e, TPSExternalProcRec& p, TPSStack& g, TPSStack& s) {
    return pathTest<hostlib::directoryExists>(e, p, g, s);
}

bool deleteFile(TPSExec& e, TPSExternalProcRec& p, TPSStack& g, TPSStack& s) {
    return pathTest<hostlib::deleteFile>(e, p, g, s);
}

bool createDirectory(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    std::string error;
    bool ok = hostlib::createDirectory(a.String(0), error);
    if (!ok) logFailure(hostOf(p), "CreateDirectory", error);
    a.ResultBool(ok);
    return true;
}

bool changeDirectory(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    std::string error;
    bool ok = hostlib::changeDirectory(a.String(0), error);
    if (!ok) logFailure(hostOf(p), "ChangeDirectory", error);
    a.ResultBool(ok);
    return true;
}

bool renameFile(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    a.ResultBool(hostlib::renameFile(a.String(0), a.String(1)));
    return true;
}

bool getFolderPath(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    a.ResultString(folderPath(a.Int(0)));
    return true;
}

bool executeFile(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    a.ResultBool(hostlib::executeFile(a.String(0), a.String(1)));
    return true;
}

} // namespace tessaline::hostlib::sysfn
