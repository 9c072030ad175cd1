// Card profiles: the profile shipped beside the samples describes exactly the built-in
// default card, a small profile of one's own gives its card, and every kind of mistake
// gives one line naming the file, the line and the field.
#include <gtest/gtest.h>

#include <fstream>

#include "simulator/card_profile.h"
#include "simulator/profile_reader.h"

namespace tessaline::simulator {
namespace {

// The parser returns a variant holding either the card contents or an error text. Reducing it to
// one string lets the table of mistakes compare plain text, and a profile that parses gives "no
// error", so a mistake that goes unnoticed shows up as a readable difference.
std::string profileError(std::string_view text) {
    auto r = parseCardProfile(text, "p.json");
    auto* e = std::get_if<std::string>(&r);
    return e ? *e : "no error";
}

TEST(CardProfile, TheShippedProfileIsTheDefaultCard) {
    auto r = readCardProfile(SHIPPED_PROFILE);
    // The streamed text is evaluated only when the assertion fails, and then the variant does hold
    // the string. The assertion has to stop the test, because std::get<CardContents> on an error
    // would throw.
    ASSERT_TRUE(std::holds_alternative<CardContents>(r)) << std::get<std::string>(r);
    // Compares the whole contents, so changing the shipped file or the built-in card without the
    // other fails here.
    EXPECT_TRUE(std::get<CardContents>(r) == defaultCardContents());
}

TEST(CardProfile, AProfileOfOnesOwnMakesItsCard) {
    auto r = parseCardProfile(R"({
      "atr": "3B 80 80 01 01",
      "uid": "01020304",
      "iso": { "files": [ { "fid": "2F00", "sfi": 5, "data": "CAFE" } ] }
    })",
                              "own.json");
    ASSERT_TRUE(std::holds_alternative<CardContents>(r)) << std::get<std::string>(r);
    const CardContents& c = std::get<CardContents>(r);
    // The profile names only "iso". The other families must stay out instead of being filled in
    // from the default card.
    EXPECT_FALSE(c.desfire || c.ultralightC || c.mifarePlusKeys);
    auto card = makeCard(c, osRandomSource());
    card->powerOn();
    EXPECT_EQ(card->atr(), (ByteVector{0x3B, 0x80, 0x80, 0x01, 0x01}));
    // Asks for the UID. The answer is the four bytes of the profile followed by the status 90 00.
    const uint8_t uid[] = {0xFF, 0xCA, 0x00, 0x00, 0x00};
    EXPECT_EQ(card->transmit(uid), (ByteVector{1, 2, 3, 4, 0x90, 0x00}));
    // READ BINARY with the top bit of P1 set addresses a file by its short identifier: 0x85 & 0x1F
    // is 5, the "sfi" given above. The last byte asks for two bytes, the whole of CAFE.
    const uint8_t readSfi5[] = {0x00, 0xB0, 0x85, 0x00, 0x02};
    EXPECT_EQ(card->transmit(readSfi5), (ByteVector{0xCA, 0xFE, 0x90, 0x00}));
    // No DESFire family: its commands are unknown instructions.
    const uint8_t getVersion[] = {0x90, 0x60, 0x00, 0x00, 0x00};
    EXPECT_EQ(card->transmit(getVersion), (ByteVector{0x6D, 0x00}));
}

TEST(CardProfile, EachMistakeNamesTheLineAndTheField) {
    const std::string head = "{\n\"atr\": \"3B 81 80 01 80 80\",\n\"uid\": \"04526F8A213880\",\n";
    // Messages are compared whole. A field is given as its path from the top of the profile with
    // indexes counted from zero, so iso.files[1].fid belongs to the second file. Pure syntax
    // errors carry a line but no field.
    struct Case {
        std::string text, message;
    } cases[] = {
        {"{\n\"atr\": \"3B00\",\n", "card profile p.json, line 3: a member name in quotes expected"},
        {"{\"atr\": \"3B00\" \"uid\": 1}", "card profile p.json, line 1: ',' or '}' expected"},
        {"{\n\n\"atr\": \"3B 0\"}",
         "card profile p.json, line 3: field \"atr\": an odd number of hexadecimal digits"},
        {"{\"atr\": \"3BXX\"}", "card profile p.json, line 1: field \"atr\": 'X' is not a hexadecimal digit"},
        {"{\"atr\": \"3B00\"}", "card profile p.json, line 1: field \"uid\": missing"},
        {"{\"atr\": \"0000\", \"uid\": \"01020304\"}",
         "card profile p.json, line 1: field \"atr\": 2 to 33 bytes starting with 3B or 3F expected"},
        {head + "\"colour\": \"red\"}", "card profile p.json, line 4: field \"colour\": unknown field"},
        {head + "\"iso\": {\"files\": [{\"fid\": \"0001\", \"sfi\": 31, \"size\": 4}]}}",
         "card profile p.json, line 4: field \"iso.files[0].sfi\": a whole number from 1 to 30 expected"},
        {head + "\"iso\": {\"files\": [{\"fid\": \"0001\", \"text\": \"a\", \"size\": 4}]}}",
         "card profile p.json, line 4: field \"iso.files[0]\": exactly one of \"text\", \"data\" and \"size\" expected"},
        {head +
             "\"iso\": {\"files\": [{\"fid\": \"0001\", \"size\": 1},\n{\"fid\": \"0001\", \"size\": 1}]}}",
         "card profile p.json, line 5: field \"iso.files[1].fid\": a second file with this identifier"},
        {head + "\"desfire\": {\"picc\": {\"keyType\": \"RSA\", \"keys\": []}}}",
         "card profile p.json, line 4: field \"desfire.picc.keyType\": \"AES\", \"2K3DES\" or \"DES\" expected"},
        {head + "\"desfire\": {\"picc\": {\"keyType\": \"AES\",\n\"keys\": [{\"value\": \"00\"}]}}}",
         "card profile p.json, line 5: field \"desfire.picc.keys[0].value\": 16 bytes expected, 1 given"},
        {head + "\"desfire\": {\"picc\": {\"keyType\": \"AES\", \"keys\": [{\"value\": \"" +
             std::string(32, '0') +
             "\"}]},\n\"applications\": [{\"aid\": \"000000\", \"keyType\": \"AES\", \"keys\": []}]}}",
         "card profile p.json, line 5: field \"desfire.applications[0].aid\": 000000 is the PICC level"},
        {head + "\"ultralightC\": {\"key\": \"" + std::string(32, '0') + "\", \"text\": \"abc\"}}",
         "card profile p.json, line 4: field \"ultralightC\": user data of whole 4-byte pages, at most 144 bytes, "
         "expected"},
        {head + "\"mifarePlus\": {\"keys\": [{\"first\": \"4001\", \"last\": \"4000\", \"value\": \"00\"}]}}",
         "card profile p.json, line 4: field \"mifarePlus.keys[0].last\": below \"first\""},
        {"[1, 2]", "card profile p.json, line 1: field \"(the profile)\": an object { ... } expected"},
    };
    // A failed expectation does not end the loop, so one run reports every case that differs, each
    // with its profile text.
    for (const Case& c : cases)
        EXPECT_EQ(profileError(c.text), c.message) << c.text;
}

TEST(CardProfile, AnUnreadableFileIsNamed) {
    auto r = readCardProfile("/nonexistent/card.json");
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    // No line or field appears because nothing was parsed. The ending is the system's text for a
    // missing file, so the path must not exist on the machine running the test.
    EXPECT_EQ(std::get<std::string>(r),
              "cannot read the card profile /nonexistent/card.json: No such file or directory");
}

} // namespace
} // namespace tessaline::simulator
