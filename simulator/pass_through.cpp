/*
 * Unwraps the card command from a reader's pass-through APDU and wraps the card's reply for the
 * way back; an APDU without data is refused, so a returned command has a first byte.
 */
#include "pass_through.h"

#include "command_apdu.h"

namespace tessaline::simulator {

std::optional<std::span<const uint8_t>> passThroughCommand(std::span<const uint8_t> apdu, PassThrough kind) {
    auto c = CommandApdu::parse(apdu);
    if (!c || c->cla != 0xFF || c->ins != uint8_t(kind) || c->p1 != 0 || c->p2 != 0 || c->data.empty())
        return std::nullopt;
    return c->data;
}

ByteVector passThroughAnswer(std::span<const uint8_t> cardBytes) {
    return withStatus(cardBytes, kSwOk);
}

ByteVector passThroughNoAnswer() {
    return statusOnly(0x6401);
}

} // namespace tessaline::simulator
