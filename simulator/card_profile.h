#pragma once
// The emulator's default card, as simulator/README.md documents it: its ATR, UID, files,
// applications and keys.
#include <memory>

#include "card.h"
#include "random_source.h"

namespace tessaline::simulator {

struct CardOptions {
    ByteVector atr;   // empty: the default ATR
    ByteVector uid;   // empty: the default UID
    RandomSource random = osRandomSource();
};

ByteVector defaultAtr();
ByteVector defaultUid();

std::unique_ptr<Card> makeDefaultCard(const CardOptions& options = {});

} // namespace tessaline::simulator
