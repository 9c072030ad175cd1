#include "card_profile.h"

#include <string_view>

#include "atr.h"
#include "iso_applet.h"

namespace tessaline::simulator {

namespace {

ByteVector textBytes(std::string_view s) { return ByteVector(s.begin(), s.end()); }

} // namespace

// The ATR a PC/SC contactless reader builds for an ISO/IEC 14443-4 card whose ATS has the
// single historical byte 80.
ByteVector defaultAtr() { return {0x3B, 0x81, 0x80, 0x01, 0x80, 0x80}; }

ByteVector defaultUid() { return {0x04, 0x52, 0x6F, 0x8A, 0x21, 0x38, 0x80}; }

std::unique_ptr<Card> makeDefaultCard(const CardOptions& options) {
    ByteVector atr = options.atr.empty() ? defaultAtr() : options.atr;
    ByteVector uid = options.uid.empty() ? defaultUid() : options.uid;
    auto card = std::make_unique<Card>(atr, uid);

    auto iso = std::make_unique<IsoApplet>(uid, historicalBytes(atr), options.random);
    iso->addFile({0x0001, 1, textBytes("Tessaline emulated card, EF 0001")});
    iso->addFile({0x0002, 2, ByteVector(64, 0x00)});
    card->addApplet(std::move(iso));
    return card;
}

} // namespace tessaline::simulator
