#pragma once
// The emulator's default card, as simulator/README.md documents it: its ATR, UID, files,
// applications and keys. It answers as an ISO/IEC 7816-4 card, a DESFire EV1 card, and,
// through the reader pass-through, an Ultralight C and a MIFARE Plus card, so that every
// card sample runs against it.
#include <map>
#include <memory>
#include <optional>
#include <string_view>

#include "card.h"
#include "desfire_model.h"
#include "random_source.h"

namespace tessaline::simulator {

// The card families the default card answers as; the reader's own GET DATA answers for
// every card.
enum CardFamily : uint8_t {
    kFamilyIso = 1,         // ISO/IEC 7816-4 files and GET CHALLENGE
    kFamilyDesfire = 2,     // DESFire EV1 native commands
    kFamilyUltralightC = 4, // Ultralight C through the pass-through
    kFamilyMifarePlus = 8,  // MIFARE Plus through the pass-through
    kAllFamilies = 15,
};

// The family set a comma-separated list of names ("iso", "desfire", "ultralight-c",
// "mifare-plus", "all") stands for; nothing for an unknown name or an empty list.
std::optional<uint8_t> parseCardFamilies(std::string_view list);

struct CardOptions {
    ByteVector atr; // empty: the default ATR
    ByteVector uid; // empty: the default UID
    uint8_t families = kAllFamilies;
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
