#pragma once
// What a transport sees of an emulated card: contacts powered or not, the answer to reset,
// and command APDUs in, responses out. The vpcd test peer and the in-process simulated
// reader both drive a card through this interface only.
#include <span>

#include "card_applet.h"

namespace tessaline::simulator {

class CardPort {
public:
    virtual ~CardPort() = default;
    virtual void powerOn() = 0;
    virtual void powerOff() = 0;
    // A warm reset: the card stays powered, every session state ends.
    virtual void reset() = 0;
    virtual bool powered() const = 0;
    virtual const ByteVector& atr() const = 0;
    // The response (data and status word) to a command APDU; empty when the card is not
    // powered and so cannot answer.
    virtual ByteVector transmit(std::span<const uint8_t> command) = 0;
};

} // namespace tessaline::simulator
