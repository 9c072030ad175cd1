#include "simulator/iso_applet.h"

#include <gtest/gtest.h>

#include "simulator/card.h"
#include "simulator/card_profile.h"
#include "simulator/reader_data_applet.h"
#include "test_hex.h"

namespace tessaline::simulator {
namespace {

using test::hex;
using test::toHex;

// A card with the reader's GET DATA and the ISO applet: EF 0001 "ABCDEFGH" (SFI 1), EF 0002 four zero bytes.
struct IsoCard {
    IsoCard() : card(hex("3B 81 80 01 80 80"), hex("04 11 22 33 44 55 66")) {
        card.addApplet(std::make_unique<ReaderDataApplet>(card.uid(), hex("80")));
        auto iso = std::make_unique<IsoApplet>(std::ref(random));
        iso->addFile({0x0001, 1, hex("41 42 43 44 45 46 47 48")});
        iso->addFile({0x0002, 0, hex("00 00 00 00")});
        iso->addApplication(hex("A0 00 00 00 03 10 10"));
        card.addApplet(std::move(iso));
        card.powerOn();
    }
    std::string send(const char* apdu) { return toHex(card.transmit(hex(apdu))); }

    test::FixedRandom random{hex("01 02 03 04 05 06 07 08 09")};
    Card card;
};

struct Exchange {
    const char* name;
    std::vector<const char*> steps; // command, expected response, command, ...
};

class IsoApdus : public ::testing::TestWithParam<Exchange> {};

TEST_P(IsoApdus, Answer) {
    IsoCard c;
    const auto& steps = GetParam().steps;
    for (size_t i = 0; i + 1 < steps.size(); i += 2)
        EXPECT_EQ(c.send(steps[i]), steps[i + 1]) << steps[i];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IsoApdus,
    ::testing::Values(
        Exchange{
            "GetDataUid",
            {"FF CA 00 00 00", "04 11 22 33 44 55 66 90 00", "FF CA 00 00", "04 11 22 33 44 55 66 90 00"}},
        Exchange{"GetDataUidLeTooShort", {"FF CA 00 00 04", "6C 07"}},
        Exchange{"GetDataHistoricalBytes", {"FF CA 01 00 00", "80 90 00"}},
        Exchange{"GetDataOtherP1", {"FF CA 02 00 00", "6B 00"}},
        Exchange{"SelectAndRead",
                 {"00 A4 00 0C 02 00 01", "90 00", "00 B0 00 00 04", "41 42 43 44 90 00", "00 B0 00 06 00",
                  "47 48 62 82", "00 B0 00 08 02", "62 82", "00 B0 00 09 01", "6B 00"}},
        Exchange{"ReadWithoutSelection", {"00 B0 00 00 04", "69 86"}},
        Exchange{"ReadByShortFileId", {"00 B0 81 02 03", "43 44 45 90 00", "00 B0 00 00 01", "41 90 00"}},
        Exchange{"UnknownShortFileId", {"00 B0 83 00 01", "6A 82"}},
        Exchange{"SelectUnknownFile", {"00 A4 00 0C 02 12 34", "6A 82", "00 A4 00 0C 01 12", "67 00"}},
        Exchange{
            "SelectMasterFileDeselects",
            {"00 A4 00 0C 02 00 01", "90 00", "00 A4 00 0C 02 3F 00", "90 00", "00 B0 00 00 01", "69 86"}},
        Exchange{"SelectApplication",
                 {"00 A4 04 00 07 A0 00 00 00 03 10 10 00", "90 00", "00 A4 04 00 07 A0 00 00 00 04 10 10 00",
                  "6A 82"}},
        Exchange{"UpdateThenRead",
                 {"00 A4 00 0C 02 00 02", "90 00", "00 D6 00 01 02 AA BB", "90 00", "00 B0 00 00 04",
                  "00 AA BB 00 90 00", "00 D6 00 03 02 CC DD", "6A 84", "00 B0 00 00 04",
                  "00 AA BB 00 90 00"}},
        Exchange{"GetChallenge", {"00 84 00 00 08", "01 02 03 04 05 06 07 08 90 00", "00 84 00 00", "67 00"}},
        Exchange{"UnknownInstruction", {"00 20 00 00", "6D 00"}},
        Exchange{"MalformedLength", {"00 A4 00 0C 05 3F 00", "67 00"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Card, AnswersNothingWhileUnpoweredAndResetsAppletsOnPowerChanges) {
    IsoCard c;
    EXPECT_EQ(c.send("00 A4 00 0C 02 00 01"), "90 00");
    c.card.powerOff();
    EXPECT_FALSE(c.card.powered());
    EXPECT_EQ(c.send("00 B0 00 00 01"), "");
    c.card.powerOn();
    EXPECT_EQ(c.send("00 B0 00 00 01"), "69 86");
    EXPECT_EQ(c.send("00 A4 00 0C 02 00 01"), "90 00");
    c.card.reset();
    EXPECT_EQ(c.send("00 B0 00 00 01"), "69 86");
    EXPECT_EQ(c.send("00 A4"), "67 00");
}

TEST(DefaultCard, HasTheDocumentedAtrAndUid) {
    auto card = makeDefaultCard();
    card->powerOn();
    EXPECT_EQ(toHex(card->atr()), "3B 81 80 01 80 80");
    EXPECT_EQ(toHex(card->transmit(hex("FF CA 00 00 00"))), "04 52 6F 8A 21 38 80 90 00");
    CardOptions o;
    o.atr = hex("3B 02 14 50");
    o.uid = hex("01 02 03 04");
    auto other = makeDefaultCard(o);
    other->powerOn();
    EXPECT_EQ(toHex(other->atr()), "3B 02 14 50");
    EXPECT_EQ(toHex(other->transmit(hex("FF CA 00 00 00"))), "01 02 03 04 90 00");
    EXPECT_EQ(toHex(other->transmit(hex("FF CA 01 00 00"))), "14 50 90 00");
}

struct FamilyCase {
    const char* name;
    const char* list;
    std::vector<const char*> answers; // EF 0001 select, DESFire GetKeySettings, ULC READ, MFP 76
};

class CardFamilies : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(CardFamilies, OnlyTheChosenFamiliesAnswer) {
    CardOptions o;
    o.families = *parseCardFamilies(GetParam().list);
    auto card = makeDefaultCard(o);
    card->powerOn();
    const char* commands[] = {"00 A4 00 0C 02 00 01", "90 45 00 00 00", "FF EF 00 00 02 30 00",
                              "FF FE 00 00 03 76 40 40"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(toHex(card->transmit(hex(commands[i]))), GetParam().answers[i]) << commands[i];
    EXPECT_EQ(toHex(card->transmit(hex("FF CA 00 00 00"))), "04 52 6F 8A 21 38 80 90 00");
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CardFamilies,
    ::testing::Values(FamilyCase{"All",
                                 "all",
                                 {"90 00", "0F 01 91 00",
                                  "04 52 6F B1 8A 21 38 80 13 48 00 00 00 00 00 00 90 00", "09 90 00"}},
                      FamilyCase{"DesfireOnly", "desfire", {"6D 00", "0F 01 91 00", "6D 00", "6D 00"}},
                      FamilyCase{"IsoAndUltralightC",
                                 "iso,ultralight-c",
                                 {"90 00", "6D 00", "04 52 6F B1 8A 21 38 80 13 48 00 00 00 00 00 00 90 00",
                                  "6D 00"}},
                      FamilyCase{"MifarePlusOnly", "mifare-plus", {"6D 00", "6D 00", "6D 00", "09 90 00"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CardFamilies, UnknownNamesAndEmptyListsAreRefused) {
    EXPECT_EQ(parseCardFamilies("desfire,mifare-plus"), uint8_t(kFamilyDesfire | kFamilyMifarePlus));
    EXPECT_FALSE(parseCardFamilies(""));
    EXPECT_FALSE(parseCardFamilies("desfire,"));
    EXPECT_FALSE(parseCardFamilies("ntag"));
    EXPECT_FALSE(parseCardFamilies("DESFire"));
}

} // namespace
} // namespace tessaline::simulator
