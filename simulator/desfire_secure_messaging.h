#pragma once
// DESFire EV1 secure messaging in plain communication mode, after an AES (AA) or ISO (1A)
// authentication: both sides run a CMAC chain under the session key from an all-zero
// initial value. Each command (code and data) moves the chain on without being sent; each
// successful answer carries the first 8 bytes of the CMAC of its data and the status byte
// 00, which moves the chain on again.
#include <span>
#include <variant>

#include "card_applet.h"
#include "crypto/aes.h"
#include "crypto/des.h"
#include "desfire_auth.h"

namespace tessaline::simulator {

class DesfireSecureMessaging {
public:
    // mode is Iso (two-key triple-DES session key) or Aes.
    DesfireSecureMessaging(DesfireAuthMode mode, std::span<const uint8_t> sessionKey);

    void command(std::span<const uint8_t> codeAndData);
    // The 8 MAC bytes an answer with data and status 00 carries.
    ByteVector answerMac(std::span<const uint8_t> data);

private:
    ByteVector mac(std::span<const uint8_t> message);

    std::variant<crypto::AesKey, crypto::TripleDesKey> key_;
    ByteVector chain_;
};

} // namespace tessaline::simulator
