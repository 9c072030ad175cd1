#pragma once
// The card's side of the DESFire mutual authentication, in its three forms:
//   Legacy (native 0A, DES / two-key triple DES): every message starts from a zero
//     initial value; the card enciphers its own blocks and reads the reader's message in
//     DESFire send chaining (the reader deciphers when it sends);
//   Iso (1A, DES / two-key triple DES) and Aes (AA): standard CBC, the initial value
//     carried from one message to the next (the card's challenge cryptogram, then the
//     last block of the reader's answer).
// Card: E(RndB). Reader: cryptogram of RndA || RndB rotated left by one byte. Card: checks
// RndB, answers E(RndA rotated left by one byte); both derive the session key.
#include <cstdint>
#include <optional>
#include <span>

#include "card_applet.h"
#include "random_source.h"
#include "rotation.h"

namespace tessaline::simulator {

enum class DesfireAuthMode : uint8_t { Legacy, Iso, Aes };

class DesfireAuthentication {
public:
    DesfireAuthentication(DesfireAuthMode mode, ByteVector key) : mode_(mode), key_(std::move(key)) {}

    DesfireAuthMode mode() const { return mode_; }
    size_t blockSize() const { return mode_ == DesfireAuthMode::Aes ? 16 : 8; }
    // Draws RndB and returns its cryptogram, the card's first answer.
    ByteVector challenge(const RandomSource& random);
    // The reader's answer: the card's final cryptogram when it proves RndB, nothing when it
    // does not (or has the wrong length).
    std::optional<ByteVector> verify(std::span<const uint8_t> answer);
    // After a successful verify: the session key both sides derive.
    const ByteVector& sessionKey() const { return sessionKey_; }

private:
    ByteVector encrypt(std::span<const uint8_t> iv, std::span<const uint8_t> data) const;
    ByteVector decryptAnswer(std::span<const uint8_t> answer) const;

    DesfireAuthMode mode_;
    ByteVector key_;
    ByteVector rndB_;
    ByteVector iv_;
    ByteVector sessionKey_;
};

// The session key of a DESFire authentication: RndA 0-3, RndB 0-3, then RndA and RndB
// bytes 4-7 (triple DES), the first 8 bytes again (single DES: key halves equal), or
// bytes 12-15 (AES).
ByteVector desfireSessionKey(DesfireAuthMode mode, std::span<const uint8_t> key,
                             std::span<const uint8_t> rndA, std::span<const uint8_t> rndB);

} // namespace tessaline::simulator
