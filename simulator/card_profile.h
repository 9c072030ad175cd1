#pragma once
// The emulator's default card, as simulator/README.md documents it: its ATR, UID, files,
// applications and keys. It answers as an ISO/IEC 7816-4 card, a DESFire EV1 card, and,
// through the reader pass-through, an Ultralight C and a MIFARE Plus card, so that every
// card sample runs against it.
#include <map>
#include <memory>

#include "card.h"
#include "desfire_model.h"
#include "random_source.h"

namespace tessaline::simulator {

struct CardOptions {
    ByteVector atr; // empty: the default ATR
    ByteVector uid; // empty: the default UID
    RandomSource random = osRandomSource();
};

ByteVector defaultAtr();
ByteVector defaultUid();

// The contents of the default card's families.
DesfireCardData defaultDesfireData();
ByteVector defaultUltralightCKey();
std::map<uint16_t, ByteVector> defaultMifarePlusKeys();

std::unique_ptr<Card> makeDefaultCard(const CardOptions& options = {});

} // namespace tessaline::simulator
