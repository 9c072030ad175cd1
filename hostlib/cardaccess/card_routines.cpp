#include "card_routines.h"

#include <algorithm>

#include "card_access.h"
#include "hostlib/buffers/hex_text.h"
#include "hostlib/buffers/hex_text.h"
#include "hostlib/registration/host_args.h"

namespace tessaline::hostlib {

namespace {

using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;
using Settings = CardAccessSettings;

int32_t asLongInt(uint32_t code) {
    return static_cast<int32_t>(code);
}

bool setResponseBufferSize(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    hostOf(p).card.responseBufferSize = std::clamp(
        HostArgs::procedure(s).Int(0), Settings::kMinResponseBufferSize, Settings::kMaxResponseBufferSize);
    return true;
}

template <bool Settings::*Flag, bool On> bool setFlag(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack&) {
    hostOf(p).card.*Flag = On;
    return true;
}

bool getCardATR(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    HostArgs::function(s).ResultBuffer(cardaccess::RunATR(hostOf(p)));
    return true;
}

bool getCardATRasString(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    const std::string& atr = cardaccess::RunATR(hostOf(p));
    HostArgs::function(s).ResultString(
        BufferToHexString({reinterpret_cast<const uint8_t*>(atr.data()), atr.size()}));
    return true;
}

bool getCardProtocol(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    HostArgs::function(s).ResultString(cardaccess::GetCardProtocol(hostOf(p)));
    return true;
}

template <uint32_t (*Op)(HostContext&)>
bool connection(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    HostArgs::function(s).ResultInt(asLongInt(Op(hostOf(p))));
    return true;
}

bool apdu(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    std::string response;
    uint16_t sw12;
    a.ResultInt(asLongInt(cardaccess::TransmitAsStringSW(hostOf(p), a.String(0), response, sw12)));
    return true;
}

// Transmit and TransmitAsString: the command as a buffer or as grouped hex text.
template <bool Text> bool transmit(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    std::string response;
    const uint32_t rc = Text ? cardaccess::TransmitAsString(hostOf(p), a.String(0), response)
                             : cardaccess::Transmit(hostOf(p), a.Buffer(0), response);
    a.SetBuffer(1, response);
    a.ResultInt(asLongInt(rc));
    return true;
}

template <bool Text> bool transmitSW(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    std::string response;
    uint16_t sw12 = 0;
    const uint32_t rc = Text ? cardaccess::TransmitAsStringSW(hostOf(p), a.String(0), response, sw12)
                             : cardaccess::TransmitSW(hostOf(p), a.Buffer(0), response, sw12);
    a.SetBuffer(1, response);
    a.SetUInt(2, sw12);
    a.ResultInt(asLongInt(rc));
    return true;
}

template <bool Text> bool ioctl(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    std::string dataOut;
    const std::string dataIn = Text ? GroupedHexToBytes(a.String(1)) : a.Buffer(1);
    const uint32_t rc = cardaccess::IOCTL(hostOf(p), a.UInt(0), dataIn, dataOut);
    a.SetBuffer(2, dataOut);
    a.ResultInt(asLongInt(rc));
    return true;
}

template <bool (*Wait)(HostContext&, int32_t)>
bool waitFor(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    a.ResultBool(Wait(hostOf(p), a.Int(0)));
    return true;
}

// In registration order; other modules' routines come between these in the full list.
constexpr HostRoutine kRoutines[] = {
    {"procedure SetResponseBufferSize(Value:integer);", setResponseBufferSize},
    {"procedure EnableAPDULogging;", setFlag<&Settings::apduLogging, true>},
    {"procedure DisableAPDULogging;", setFlag<&Settings::apduLogging, false>},
    {"procedure EnableErrorLogging;", setFlag<&Settings::errorLogging, true>},
    {"procedure DisableErrorLogging;", setFlag<&Settings::errorLogging, false>},
    {"procedure EnablePrinterLogging;", setFlag<&Settings::printerLogging, true>},
    {"procedure DisablePrinterLogging;", setFlag<&Settings::printerLogging, false>},
    {"procedure EnableImplicitConnect;", setFlag<&Settings::implicitConnect, true>},
    {"procedure DisableImplicitConnect;", setFlag<&Settings::implicitConnect, false>},
    {"function ConnectCard: LongInt;", connection<cardaccess::ConnectCard>},
    {"function ConnectReader: LongInt;", connection<cardaccess::ConnectReader>},
    {"function Disconnect: LongInt;", connection<cardaccess::Disconnect>},
    {"function APDU(APDU:string): LongInt;", apdu},
    {"function Transmit(DataIn: TVariantArray; var DataOut:TVariantArray): LongInt;", transmit<false>},
    {"function TransmitAsString(DataIn: string; var DataOut:TVariantArray): LongInt;", transmit<true>},
    {"function TransmitSW(DataIn: TVariantArray; var DataOut:TVariantArray; var SW12:Word): LongInt;",
     transmitSW<false>},
    {"function TransmitAsStringSW(DataIn: string; var DataOut:TVariantArray; var SW12:Word): LongInt;",
     transmitSW<true>},
    {"function IOCTL(IOCtlCode:DWORD; DataIn: TVariantArray; var DataOut:TVariantArray): LongInt;",
     ioctl<false>},
    {"function IOCTLasString(IOCtlCode:DWORD; DataIn: string; var DataOut:TVariantArray): LongInt;",
     ioctl<true>},
    {"function GetCardATR:TVariantArray;", getCardATR},
    {"function GetCardProtocol:string;", getCardProtocol},
    {"function GetCardATRasString:string;", getCardATRasString},
    {"function WaitForCard(TimeOut:integer):boolean;", waitFor<cardaccess::WaitForCard>},
    {"function WaitForNoCard(TimeOut:integer):boolean;", waitFor<cardaccess::WaitForNoCard>},
};

} // namespace

std::span<const HostRoutine> cardAccessRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib
