#pragma once
// A DESFire native command wrapped in an ISO/IEC 7816-4 APDU: 90, code, 00, 00, then Lc
// and the data when there is any, then Le = 00.
#include <optional>

#include "card_exchange.h"

namespace tessaline::hostlib::cardauth {

// Lc is one byte: a native command carries at most 255 data bytes.
constexpr size_t kMaxNativeData = 255;

struct NativeReply {
    bool answered = false; // the card answered with SW1 = 91
    uint8_t status = 0xFF; // SW2, the DESFire status; FF when not answered
    Bytes response;        // without SW1 SW2 when answered, else what the card access returned
};

// The APDU for native command bytes (code, then data); nothing for an empty command or
// one with more than kMaxNativeData data bytes.
std::optional<Bytes> nativeCommandApdu(ByteView command);

// Sends the native command; a status other than 00 and AF goes to the diagnostics. A
// command that cannot be wrapped is refused without sending anything.
NativeReply desfireNative(AuthSession& s, ByteView command);

} // namespace tessaline::hostlib::cardauth
