/*
 * Describes a card as plain data and builds the running card from it. defaultCardContents() fills
 * a CardContents from the chosen families, and makeCard() turns each family present into an
 * applet, so a family left out of the data has no applet on the card. makeDefaultCard() chains the
 * two, while contents from elsewhere can go straight to makeCard(). The random source is handed
 * over separately and is not part of the contents, which can therefore be compared with ==.
 */
#include "card_profile.h"

#include <algorithm>
#include <string_view>

#include "atr.h"
#include "desfire_applet.h"
#include "iso_applet.h"
#include "mifare_plus_applet.h"
#include "reader_data_applet.h"
#include "ultralight_c_applet.h"

namespace tessaline::simulator {

namespace {

ByteVector textBytes(std::string_view s) {
    return ByteVector(s.begin(), s.end());
}

ByteVector counting(size_t n) {
    ByteVector v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i);
    return v;
}

ByteVector repeated(uint8_t b, size_t n) {
    return ByteVector(n, b);
}

// The Ultralight C with its key and its user data from page 4 on.
std::unique_ptr<UltralightCApplet> ultralightC(const UltralightCContents& contents,
                                               std::span<const uint8_t> uid, const RandomSource& random) {
    auto ulc = std::make_unique<UltralightCApplet>(contents.key, uid, random);
    // Only whole pages are written: 16 bytes fill pages 4 to 7, and with 18 the last two bytes are
    // dropped.
    const ByteVector& data = contents.userData;
    for (size_t page = 0; page < data.size() / 4; ++page)
        ulc->writePage(4 + page,
                       {data[4 * page], data[4 * page + 1], data[4 * page + 2], data[4 * page + 3]});
    return ulc;
}

} // namespace

// The ATR a PC/SC contactless reader builds for an ISO/IEC 14443-4 card whose ATS has the
// single historical byte 80.
ByteVector defaultAtr() {
    return {0x3B, 0x81, 0x80, 0x01, 0x80, 0x80};
}

// Seven bytes, the length DesfireApplet forces its UID to, so the applet's copy equals the card's
// UID.
ByteVector defaultUid() {
    return {0x04, 0x52, 0x6F, 0x8A, 0x21, 0x38, 0x80};
}

DesfireCardData defaultDesfireData() {
    DesfireCardData d;
    d.picc.aid = 0;
    d.picc.keyType = DesfireKeyType::TripleDes;
    d.picc.keys = {{repeated(0x00, 16), 0}};

    DesfireApplication aes;
    aes.aid = 0x000001;
    aes.keyType = DesfireKeyType::Aes;
    aes.keys = {
        {repeated(0x00, 16), 0},
        {{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF},
         1}};
    // The 80 counting bytes exceed one DESFire frame: sent whole without a MAC they take frames of
    // 59 and 21 bytes, while the 32-byte text fits in one.
    aes.files = {{0x00, 0x00, 0x1100, textBytes("Tessaline DESFire AES file 00 !!")},
                 {0x01, 0x00, 0xE000, counting(80)}};
    d.applications.push_back(aes);

    DesfireApplication des;
    des.aid = 0x000002;
    des.keyType = DesfireKeyType::TripleDes;
    // Key 1 repeats its first eight bytes, and two-key triple DES with equal halves gives the same
    // result as single DES.
    des.keys = {
        {{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}, 0},
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, 0},
        {repeated(0x00, 16), 0}};
    des.files = {{0x00, 0x00, 0x0000, textBytes("Tessaline DES file")}};
    d.applications.push_back(des);
    return d;
}

// The key Ultralight C cards leave the factory with ("BREAKMEIFYOUCAN!", each half
// byte-reversed).
ByteVector defaultUltralightCKey() {
    return {0x49, 0x45, 0x4D, 0x4B, 0x41, 0x45, 0x52, 0x42, 0x21, 0x4E, 0x41, 0x43, 0x55, 0x4F, 0x59, 0x46};
}

// Sector keys A and B (4000-403F) and the card keys 9000-9004, all sixteen FF bytes.
std::map<uint16_t, ByteVector> defaultMifarePlusKeys() {
    std::map<uint16_t, ByteVector> keys;
    // 64 key numbers: an A and a B key for each of 32 sectors.
    for (uint16_t k = 0x4000; k <= 0x403F; ++k)
        keys[k] = repeated(0xFF, 16);
    for (uint16_t k = 0x9000; k <= 0x9004; ++k)
        keys[k] = repeated(0xFF, 16);
    return keys;
}

CardContents defaultCardContents(const CardOptions& options) {
    CardContents c;
    c.atr = options.atr.empty() ? defaultAtr() : options.atr;
    c.uid = options.uid.empty() ? defaultUid() : options.uid;
    // The families are a bit set: 3 (1 | 2) gives ISO files and DESFire and leaves the other two
    // optionals empty.
    if (options.families & kFamilyIso)
        c.isoFiles = {{0x0001, 1, textBytes("Tessaline emulated card, EF 0001")},
                      {0x0002, 2, ByteVector(64, 0x00)}};
    if (options.families & kFamilyDesfire) c.desfire = defaultDesfireData();
    if (options.families & kFamilyUltralightC)
        c.ultralightC = UltralightCContents{defaultUltralightCKey(), textBytes("Tessaline ULC 01")};
    if (options.families & kFamilyMifarePlus) c.mifarePlusKeys = defaultMifarePlusKeys();
    return c;
}

std::unique_ptr<Card> makeCard(const CardContents& contents, const RandomSource& random) {
    auto card = std::make_unique<Card>(contents.atr, contents.uid);
    // Added first, so it is asked before the card families. Card::transmit() takes the first
    // answer, which makes the order of these addApplet() calls matter whenever two applets would
    // claim the same command.
    card->addApplet(std::make_unique<ReaderDataApplet>(contents.uid, historicalBytes(contents.atr)));
    if (contents.isoFiles) {
        auto iso = std::make_unique<IsoApplet>(random);
        for (const IsoFile& f : *contents.isoFiles)
            iso->addFile(f);
        card->addApplet(std::move(iso));
    }
    // The applet gets its own copy, so what it does to its data does not reach `contents`.
    if (contents.desfire)
        card->addApplet(std::make_unique<DesfireApplet>(*contents.desfire, contents.uid, random));
    if (contents.ultralightC) card->addApplet(ultralightC(*contents.ultralightC, contents.uid, random));
    if (contents.mifarePlusKeys)
        card->addApplet(std::make_unique<MifarePlusApplet>(*contents.mifarePlusKeys, random));
    return card;
}

std::unique_ptr<Card> makeDefaultCard(const CardOptions& options) {
    return makeCard(defaultCardContents(options), options.random);
}

// Names must match exactly, without spaces or capitals. "iso,desfire" gives 1 | 2 = 3, and a
// repeated name changes nothing.
std::optional<uint8_t> parseCardFamilies(std::string_view list) {
    static constexpr struct {
        std::string_view name;
        uint8_t families;
    } kNames[] = {{"iso", kFamilyIso},
                  {"desfire", kFamilyDesfire},
                  {"ultralight-c", kFamilyUltralightC},
                  {"mifare-plus", kFamilyMifarePlus},
                  {"all", kAllFamilies}};
    uint8_t families = 0;
    for (size_t start = 0;;) {
        const size_t comma = list.find(',', start);
        const std::string_view name =
            list.substr(start, comma == std::string_view::npos ? comma : comma - start);
        auto it =
            std::find_if(std::begin(kNames), std::end(kNames), [&](const auto& n) { return n.name == name; });
        if (it == std::end(kNames)) return std::nullopt;
        families |= it->families;
        if (comma == std::string_view::npos) break;
        // After a trailing comma start equals the list's size, which substr() allows; the empty
        // name then matches nothing, so "iso," is refused.
        start = comma + 1;
    }
    if (families == 0) return std::nullopt;
    return families;
}

} // namespace tessaline::simulator
