#pragma once
// The reader's side of the DESFire mutual authentications.
//
// Native (0A), DES / two-key triple DES: the card sends E(RndB); the reader answers with
// RndA || RndB' (' = rotated left by one byte) in DESFire send chaining; the card answers
// E(RndA'). Every message starts from a zero initial value. The key is brought to 16 bytes
// (an 8-byte key gets eight zero bytes, so it is not single DES); halves that are equal
// make the session key single DES.
//
// AES (AA): the same exchange in AES-128 CBC with the initial value carried along: the
// card's cryptogram E(RndB), then the last block of the reader's answer.
//
// Decrypted challenges keep every byte: nothing is taken for padding, so a RndB that ends
// in 80 authenticates like any other.
#include <optional>

#include "card_exchange.h"

namespace tessaline::hostlib::cardauth {

// The session key on success, nothing on any failure.
std::optional<Bytes> authenticateDesfireNative(AuthSession& s, ByteView key, uint8_t keyNo);
std::optional<Bytes> authenticateDesfireAes(AuthSession& s, ByteView key, uint8_t keyNo);

} // namespace tessaline::hostlib::cardauth
