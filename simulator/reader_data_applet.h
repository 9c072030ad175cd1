#pragma once
// What a PC/SC contactless reader answers itself for any card in its field: GET DATA
// FF CA 00 00 (the UID) and FF CA 01 00 (the historical bytes of the ATR). Le shorter than
// the value gives 6C and the value's length.
#include "card_applet.h"

namespace tessaline::simulator {

class ReaderDataApplet : public CardApplet {
public:
    ReaderDataApplet(ByteVector uid, ByteVector historicalBytes)
        : uid_(std::move(uid)), historical_(std::move(historicalBytes)) {}
    std::optional<ByteVector> process(std::span<const uint8_t> command) override;

private:
    ByteVector uid_;
    ByteVector historical_;
};

} // namespace tessaline::simulator
