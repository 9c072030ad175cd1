#include "ultralight_c_authentication.h"

#include "auth_bytes.h"
#include "crypto/des.h"

namespace tessaline::hostlib::cardauth {

using crypto::Direction;

bool authenticateUltralightC(AuthSession& s, ByteView key) {
    if (key.size() != 16) return false;
    const uint8_t start[] = {0xFF, 0xEF, 0x00, 0x00, 0x02, 0x1A, 0x00};
    CardReply first = s.card.transmit(start);
    if (first.code != 0) return false;
    // The first byte is the card's answer code (an empty response counts as 00).
    if (first.bytes.empty() || first.bytes[0] != 0xAF) return false;
    const Bytes e = slice(first.bytes, 1, 8);
    const Bytes rndB = crypto::tripleDesCbc(Direction::Decrypt, key, {}, e);

    const Bytes rndA = freshChallenge(s, 8);
    const Bytes c = crypto::tripleDesCbc(Direction::Encrypt, key, e, concat(rndA, rotateLeft(rndB)));
    Bytes second{0xFF, 0xEF, 0x00, 0x00, uint8_t(1 + c.size()), 0xAF};
    second.insert(second.end(), c.begin(), c.end());
    CardReply last = s.card.transmit(second);
    if (last.code != 0 || last.bytes.empty() || last.bytes[0] != 0x00) return false;
    const Bytes rndA2 = rotateRight(
        crypto::tripleDesCbc(Direction::Decrypt, key, slice(c, c.size() - 8, 8), slice(last.bytes, 1, 8)));
    return crypto::constantTimeEqual(rndA2, rndA);
}

} // namespace tessaline::hostlib::cardauth
