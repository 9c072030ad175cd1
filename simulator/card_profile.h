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
#include "iso_applet.h"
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

// The Ultralight C's key and the user data written from page 4 on (whole pages).
struct UltralightCContents {
    ByteVector key;
    ByteVector userData;
    bool operator==(const UltralightCContents&) const = default;
};

// Everything a card holds: each family it answers as is present with its contents. The
// reader's GET DATA answers for every card.
struct CardContents {
    ByteVector atr;
    ByteVector uid;
    std::optional<std::vector<IsoFile>> isoFiles;
    std::optional<DesfireCardData> desfire;
    std::optional<UltralightCContents> ultralightC;
    std::optional<std::map<uint16_t, ByteVector>> mifarePlusKeys;
    bool operator==(const CardContents&) const = default;
};

// The default card's contents with the options' ATR, UID and families.
CardContents defaultCardContents(const CardOptions& options = {});
std::unique_ptr<Card> makeCard(const CardContents& contents, const RandomSource& random);

ByteVector defaultAtr();
ByteVector defaultUid();

// The contents of the default card's families.
DesfireCardData defaultDesfireData();
ByteVector defaultUltralightCKey();
std::map<uint16_t, ByteVector> defaultMifarePlusKeys();

std::unique_ptr<Card> makeDefaultCard(const CardOptions& options = {});

} // namespace tessaline::simulator
