#include "card_auth_routines.h"

#include "console_diagnostics.h"
#include "desfire_authentication.h"
#include "desfire_native.h"
#include "hostlib/buffers/hex_text.h"
#include "hostlib/cardaccess/card_access.h"
#include "hostlib/registration/host_args.h"
#include "mifare_plus_authentication.h"
#include "ultralight_c_authentication.h"

namespace tessaline::hostlib {

namespace {

using cardauth::AuthSession;
using cardauth::Bytes;
using cardauth::CardReply;
using engine::TPSExec;
using engine::TPSExternalProcRec;
using engine::TPSStack;

// The card access's Transmit, with its logging, as the authentications' exchange.
class CardAccessExchange : public cardauth::CardExchange {
public:
    explicit CardAccessExchange(HostContext& host) : host_(host) {}
    CardReply transmit(cardauth::ByteView command) override {
        std::string response;
        const uint32_t code = cardaccess::Transmit(
            host_, {reinterpret_cast<const char*>(command.data()), command.size()}, response);
        return {static_cast<int32_t>(code), Bytes(response.begin(), response.end())};
    }

private:
    HostContext& host_;
};

// One routine call's session: the selected card, and the console lines while error logging is on.
struct HostSession {
    explicit HostSession(HostContext& host)
        : exchange(host),
          diagnostics(host.console), session{exchange, host.card.errorLogging ? &diagnostics : nullptr} {}
    CardAccessExchange exchange;
    cardauth::ConsoleDiagnostics diagnostics;
    AuthSession session;
};

Bytes bytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
std::string_view textOf(const Bytes& b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

bool nativeApdu(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    HostSession h(hostOf(p));
    const cardauth::NativeReply r =
        cardauth::desfireNative(h.session, bytesOf(GroupedHexToBytes(a.String(0))));
    a.SetBuffer(1, textOf(r.response));
    a.SetUInt(2, r.status);
    a.ResultBool(r.answered);
    return true;
}

template <std::optional<Bytes> (*Authenticate)(AuthSession&, cardauth::ByteView, uint8_t)>
bool desfireAuthentication(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    a.SetBuffer(2, {});
    HostSession h(hostOf(p));
    const auto sessionKey = Authenticate(h.session, bytesOf(a.Buffer(0)), static_cast<uint8_t>(a.UInt(1)));
    if (sessionKey) a.SetBuffer(2, textOf(*sessionKey));
    a.ResultBool(sessionKey.has_value());
    return true;
}

bool ultralightC(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    HostSession h(hostOf(p));
    a.ResultBool(cardauth::authenticateUltralightC(h.session, bytesOf(a.Buffer(0))));
    return true;
}

template <cardauth::MfpPassThrough Instruction>
bool mifarePlus(TPSExec&, TPSExternalProcRec& p, TPSStack&, TPSStack& s) {
    auto a = HostArgs::function(s);
    HostSession h(hostOf(p));
    a.ResultBool(cardauth::authenticateMifarePlus(h.session, Instruction, bytesOf(a.Buffer(0)),
                                                  static_cast<uint16_t>(a.UInt(1))));
    return true;
}

// In registration order. DF_AuthenticateDES is a second name of DF_AuthenticateNative.
constexpr HostRoutine kRoutines[] = {
    {"function DF_NativeAPDU(Command:string;var Response:TVariantArray;var Status:Byte):Boolean", nativeApdu},
    {"function DF_AuthenticateDES(Key:TVariantArray;KeyNo:Byte;var SessionKey:TVariantArray):Boolean;",
     desfireAuthentication<cardauth::authenticateDesfireNative>},
    {"function DF_AuthenticateNative(Key:TVariantArray;KeyNo:Byte;var SessionKey:TVariantArray):Boolean;",
     desfireAuthentication<cardauth::authenticateDesfireNative>},
    {"function DF_AuthenticateAES(Key:TVariantArray;KeyNo:Byte;var SessionKey:TVariantArray):Boolean;",
     desfireAuthentication<cardauth::authenticateDesfireAes>},
    {"function ULC_AuthenticateDES(Key:TVariantArray):Boolean;", ultralightC},
    {"function MFP_SL1_AuthenticateAES(Key:TVariantArray;KeyNo:Word):Boolean;",
     mifarePlus<cardauth::MfpPassThrough::Level1>},
    {"function MFP_SL2_AuthenticateAES(Key:TVariantArray;KeyNo:Word):Boolean;",
     mifarePlus<cardauth::MfpPassThrough::Level1>},
    {"function MFP_SL3_AuthenticateAES(Key:TVariantArray;KeyNo:Word):Boolean;",
     mifarePlus<cardauth::MfpPassThrough::Level3>},
};

} // namespace

std::span<const HostRoutine> cardAuthRoutines() {
    return kRoutines;
}

} // namespace tessaline::hostlib
