#pragma once
// The reader's side of the Ultralight C authentication through the reader pass-through
// FF EF: 1A 00 gets AF and E(RndB); AF and E(RndA || RndB') (' = rotated left by one byte)
// get 00 and E(RndA'). Two-key triple-DES CBC with the initial value chained: zero for
// E(RndB), then E(RndB), then the last block of the reader's cryptogram. The key must be
// exactly 16 bytes; any other length fails without card traffic.
#include "card_exchange.h"

namespace tessaline::hostlib::cardauth {

bool authenticateUltralightC(AuthSession& s, ByteView key);

} // namespace tessaline::hostlib::cardauth
