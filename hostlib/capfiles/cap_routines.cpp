#include "cap_routines.h"

#include "ber_value.h"
#include "cap_file.h"
#include "hostlib/registration/host_args.h"

namespace tessaline::hostlib {

namespace {

using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;

Bytes bytesOf(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

bool getBERValue(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    std::string data = a.Buffer(0), tags = a.Buffer(1);
    a.ResultBuffer(GetBERValue(bytesOf(data), bytesOf(tags)));
    return true;
}

// JCOPData is empty unless the whole file passed; the AIDs keep what was found before a
// failure further on.
bool processAppletCapFile(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    std::string path = a.String(0);
    a.SetBuffer(1, "");
    a.SetString(2, "");
    a.SetString(3, "");
    CapLoadFile cap = ProcessAppletCapFile(path);
    a.SetBuffer(1, cap.loadFile);
    a.SetString(2, cap.packageAid);
    a.SetString(3, cap.appletAid);
    a.ResultBool(cap.ok);
    return true;
}

constexpr HostRoutine kRoutines[] = {
    {"function GetBERValue(Data:TVariantArray;TagList:TVariantArray):TVariantArray", getBERValue},
    {"function ProcessAppletCapFile(FileName:string;var JCOPData:TVariantArray;var "
     "PackageAID,AppletAID:string):boolean;",
     processAppletCapFile},
};

} // namespace

std::span<const HostRoutine> capRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib
