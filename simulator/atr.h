#pragma once
// Reading an answer to reset (ISO/IEC 7816-3): where its historical bytes are.
#include <span>

#include "card_applet.h"

namespace tessaline::simulator {

// The historical bytes of atr; empty when the ATR is too short for what its format bytes
// announce.
ByteVector historicalBytes(std::span<const uint8_t> atr);

// Whether text is a well-formed ATR: TS 3B or 3F, interface bytes and historical bytes as
// announced, and a check byte TCK that XORs T0..TCK to zero when a protocol other than
// T=0 is indicated.
bool isWellFormedAtr(std::span<const uint8_t> atr);

} // namespace tessaline::simulator
