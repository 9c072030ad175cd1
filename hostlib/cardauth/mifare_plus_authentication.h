#pragma once
// The reader's side of the MIFARE Plus AES authentication through the reader
// pass-through (FF EF in security levels 1 and 2, FF FE in level 3): 76 and the key number
// (low byte first) get the status and E(RndB); 72 and E(RndA || RndB') (' = rotated left
// by one byte) get the status and E(RndA'). Every cryptogram is AES-128 CBC from a zero
// initial value, as the cards compute it. No session key is derived.
#include "card_exchange.h"

namespace tessaline::hostlib::cardauth {

enum class MfpPassThrough : uint8_t { Level1 = 0xEF, Level3 = 0xFE };

struct MfpReply {
    bool ok = false; // the card access succeeded and something came back
    Bytes data;      // the response after its first byte (the MIFARE Plus status)
};

// FF I 00 00 m <command>; a status other than 90 goes to the diagnostics, the exchange
// succeeds whatever the status. A command of more than 255 bytes is refused unsent.
MfpReply mfpExchange(AuthSession& s, MfpPassThrough instruction, ByteView command);

bool authenticateMifarePlus(AuthSession& s, MfpPassThrough instruction, ByteView key, uint16_t keyNo);

} // namespace tessaline::hostlib::cardauth
