#pragma once
// The contactless reader's pass-through: FF EF 00 00 Lc <card command> sends the command
// to an ISO/IEC 14443-3 card (Ultralight C, MIFARE Plus in security level 1), FF FE 00 00
// the same over ISO/IEC 14443-4 (MIFARE Plus in security level 3). The reader answers
// with the card's bytes followed by 90 00, or 64 01 when the card gave no answer.
#include <cstdint>
#include <optional>
#include <span>

#include "card_applet.h"

namespace tessaline::simulator {

enum class PassThrough : uint8_t { Iso14443Part3 = 0xEF, Iso14443Part4 = 0xFE };

// The card command inside a pass-through APDU of that kind; nothing for any other APDU.
std::optional<std::span<const uint8_t>> passThroughCommand(std::span<const uint8_t> apdu, PassThrough kind);

ByteVector passThroughAnswer(std::span<const uint8_t> cardBytes);
ByteVector passThroughNoAnswer();

} // namespace tessaline::simulator
