#include "ctapi_routines.h"

#include "ctapi_access.h"
#include "hostlib/errortexts/error_texts.h"
#include "hostlib/registration/host_args.h"

namespace tessaline::hostlib {

namespace {

using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;

uint16_t word(const HostArgs& a, int n) {
    return static_cast<uint16_t>(a.UInt(n));
}
uint8_t byte(const HostArgs& a, int n) {
    return static_cast<uint8_t>(a.UInt(n));
}

bool loadCtapi(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    a.ResultBool(ctapi::LoadCTAPI(hostOf(p), a.String(0)));
    return true;
}

bool ctInit(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    a.ResultInt(ctapi::CT_Init(hostOf(p), word(a, 0), word(a, 1)));
    return true;
}

bool ctClose(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    a.ResultInt(ctapi::CT_Close(hostOf(p), word(a, 0)));
    return true;
}

// The addresses are the script's variables: what the library writes back reaches them.
bool ctData(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    uint8_t dad = byte(a, 1), sad = byte(a, 2);
    std::string response;
    const int8_t rc = ctapi::CT_Data(hostOf(p), word(a, 0), dad, sad, a.Buffer(3), response);
    a.SetUInt(1, dad);
    a.SetUInt(2, sad);
    a.SetBuffer(4, response);
    a.ResultInt(rc);
    return true;
}

bool ctApdu(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    std::string response;
    uint16_t sw12 = 0;
    const bool ok = ctapi::CT_APDU(hostOf(p), byte(a, 0), a.String(1), response, sw12);
    a.SetBuffer(2, response);
    a.SetUInt(3, sw12);
    a.ResultBool(ok);
    return true;
}

bool ctapiErrorToString(TPSExec&, TPSExternalProcRec&, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    a.ResultString(CTAPIErrorToString(static_cast<int8_t>(a.Int(0))));
    return true;
}

// In registration order.
constexpr HostRoutine kRoutines[] = {
    {"function LoadCTAPI(DLLName: string):boolean;", loadCtapi},
    {"function CT_Init(CardTerminalNumber: Word; PortNumber: Word):ShortInt", ctInit},
    {"function CT_Data(CardTerminalNumber: Word; var DestAddress: byte; var SourceAddress: byte; "
     "Command: TVariantArray; var Response: TVariantArray):ShortInt",
     ctData},
    {"function CT_Close(CardTerminalNumber: Word):ShortInt", ctClose},
    {"function CT_APDU(DestAddress: byte; sCommand: string; var Response: TVariantArray; var "
     "SW12:Word):boolean;",
     ctApdu},
    {"function CTAPIErrorToString(ErrorCode:ShortInt):string;", ctapiErrorToString},
};

} // namespace

std::span<const HostRoutine> ctapiRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib
