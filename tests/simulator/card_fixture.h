#pragma once
// The default card with a fixed challenge sequence, and hex exchanges with it.
#include <memory>
#include <string>

#include "simulator/card_profile.h"
#include "test_hex.h"

namespace tessaline::simulator::test {

struct DefaultCard {
    explicit DefaultCard(std::vector<uint8_t> challenges = {}) : random{std::move(challenges)} {
        CardOptions o;
        o.random = std::ref(random);
        card = makeDefaultCard(o);
        card->powerOn();
    }
    std::string send(const std::string& apdu) { return toHex(card->transmit(hex(apdu))); }

    FixedRandom random;
    std::unique_ptr<Card> card;
};

} // namespace tessaline::simulator::test
