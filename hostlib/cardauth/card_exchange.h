#pragma once
// What the card authentications need from the card access: send command bytes to the
// selected card, get the result code and every response byte (the status word included).
// The host routines plug in the card access with its logging; tests plug in the card
// emulator directly.
#include <cstdint>
#include <functional>
#include <span>

#include "crypto/bytes.h"

namespace tessaline::hostlib::cardauth {

using crypto::Bytes;
using crypto::ByteView;

struct CardReply {
    int32_t code = 0; // 0 on success, else the card access's result code
    Bytes bytes;      // the response with SW1 SW2; empty on failure
};

class CardExchange {
public:
    virtual ~CardExchange() = default;
    virtual CardReply transmit(ByteView command) = 0;
};

// Where the diagnostic lines go when error logging is on.
class AuthDiagnostics {
public:
    virtual ~AuthDiagnostics() = default;
    // "DESFire error: 0xNN (text)" and "MIFARE Plus error: 0xNN (text)".
    virtual void desfireError(uint8_t status) = 0;
    virtual void mifarePlusError(uint8_t status) = 0;
};

// Fills a challenge with random bytes.
using ChallengeSource = std::function<void(std::span<uint8_t>)>;
ChallengeSource osChallengeSource();

// One authentication's surroundings: the card, the diagnostics (nullptr while error logging
// is off) and where the challenges RndA come from.
struct AuthSession {
    CardExchange& card;
    AuthDiagnostics* diagnostics = nullptr;
    ChallengeSource challenge = osChallengeSource();
};

} // namespace tessaline::hostlib::cardauth
