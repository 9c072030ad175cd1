// The authentication routines from scripts against the emulated card in the card test bed
// (pcscd, the vpcd reader, vpcd_card): logging through the card access, the diagnostic
// lines, session keys the card really uses, and cards that are not what the routine expects.
#include <gtest/gtest.h>

#include "tests/cardbed/script_bed.h"

namespace tessaline::cardbed {
namespace {

using Entry = hostlib::testing::RecordingSink::Entry;

struct CardAuthentication : ::testing::Test {
    EmulatedCard card{0};
    ScriptBed bed;
};

TEST_F(CardAuthentication, NativeCommandsAreLoggedLikeEveryTransmission) {
    EXPECT_EQ(bed.run("var R: TVariantArray; St: Byte;\n"
                      "begin WriteLn(TestBool(DF_NativeAPDU('60', R, St)) + ' ' + IntToStr(St) + ' ' + "
                      "TestBytes(R)); end."),
              "Card connected; protocol: T=1\n"
              "APDU: 90 60 00 00 00\nDataOut: 04 01 01 01 00 18 05 91 AF (9 bytes)\n\n"
              "T 175 04010101001805\n");
}

TEST_F(CardAuthentication, AWrongNativeKeyIsReportedTwiceAndEmptiesTheSessionKey) {
    EXPECT_EQ(
        bed.run("var R, SK: TVariantArray; St: Byte;\n"
                "begin DisableAPDULogging; DF_NativeAPDU('5A 02 00 00', R, St); SK := MakeBytes('x');\n"
                "WriteLn(TestBool(DF_AuthenticateNative(MakeBytes('0123456789abcdef'), 0, SK)) + ' ' + "
                "TestBytes(SK));\n"
                "end."),
        "DESFire error: 0xAE (Authentication error)\nDESFire error: 0xAE (Authentication error)\nF -\n");
    const auto& e = bed.sink.entries;
    ASSERT_GE(e.size(), 3u);
    EXPECT_EQ(e[0], (Entry{"DESFire error: ", 0, 0, false}));
    EXPECT_EQ(e[1], (Entry{"0xAE", 0x0000FF, 1, false}));
    EXPECT_EQ(e[2], (Entry{" (Authentication error)", 0, 0, true}));
}

// The AES session key checks the CMAC the card appends; the single-DES one has equal halves.
TEST_F(CardAuthentication, SessionKeysAreTheCards) {
    EXPECT_EQ(
        bed.run("var R, SK, C: TVariantArray; St: Byte;\n"
                "begin DisableAPDULogging; DF_NativeAPDU('5A 01 00 00', R, St);\n"
                "if DF_AuthenticateAES(HexStringToBuffer('00112233445566778899AABBCCDDEEFF'), 1, SK) then\n"
                "begin\n"
                "  C := HexStringToBuffer('BD 00 000000 040000');\n"
                "  DF_NativeAPDU(BufferToHexString(C), R, St);\n"
                "  C := CalcCMACAES(SK, FillBuffer(16, 0), C);\n"
                "  WriteLn(TestBytes(ExtractBuffer(R, 0, 4)) + ' ' + "
                "TestBool(CompareBuffers(ExtractBuffer(R, 4, 8),\n"
                "    CalcCMACDESFire(SK, C, HexStringToBuffer('54657373 00')))));\n"
                "end;\n"
                "DF_NativeAPDU('5A 02 00 00', R, St);\n"
                "if DF_AuthenticateDES(HexStringToBuffer('0102030405060708 0102030405060708'), 1, SK) then\n"
                "  WriteLn(TestBool(CompareBuffers(ExtractBuffer(SK, 0, 8), ExtractBuffer(SK, 8, 8))));\n"
                "end."),
        "54657373 T\nT\n");
}

TEST_F(CardAuthentication, UltralightCAndMifarePlus) {
    EXPECT_EQ(
        bed.run(
            "var K: TVariantArray;\n"
            "begin DisableAPDULogging; K := HexStringToBuffer('49454D4B41455242214E4143554F5946');\n"
            "WriteLn(TestBool(ULC_AuthenticateDES(K)) + TestBool(ULC_AuthenticateDES(FillBuffer(16, 0))));\n"
            "K := FillBuffer(16, $FF);\n"
            "WriteLn(TestBool(MFP_SL1_AuthenticateAES(K, $4000)) + TestBool(MFP_SL3_AuthenticateAES(K, "
            "$9004)));\n"
            "WriteLn(TestBool(MFP_SL2_AuthenticateAES(FillBuffer(16, 0), $4001)));\n"
            "end."),
        "TF\nTT\nMIFARE Plus error: 0x06 (Authentication error (Access condition is not fulfilled))\nF\n");
}

// A card of one family only: the others' routines fail on its answers (the MIFARE Plus
// exchange takes the first byte of 6D 00 for a status, twice, as the card answers both
// steps so).
TEST(CardAuthenticationFamilies, OtherFamiliesFail) {
    EmulatedCard card(0, {"--card", "desfire"});
    ScriptBed bed;
    EXPECT_EQ(
        bed.run(
            "begin DisableAPDULogging;\n"
            "WriteLn(TestBool(ULC_AuthenticateDES(HexStringToBuffer('49454D4B41455242214E4143554F5946'))));\n"
            "WriteLn(TestBool(MFP_SL1_AuthenticateAES(FillBuffer(16, $FF), $4000)));\n"
            "end."),
        "F\nMIFARE Plus error: 0x6D ()\nMIFARE Plus error: 0x6D ()\nF\n");
}

TEST(CardAuthenticationFamilies, ARemovedCardFailsWithTheCardAccessLine) {
    EmulatedCard card(0);
    ScriptBed bed;
    ASSERT_TRUE(card.remove());
    const std::string out =
        bed.run("var SK: TVariantArray;\n"
                "begin DisableAPDULogging;\n"
                "WriteLn(TestBool(DF_AuthenticateAES(FillBuffer(16, 0), 0, SK)) + ' ' + TestBytes(SK));\n"
                "end.");
    EXPECT_TRUE(out.starts_with("ConnectCard failed with error code: 0x")) << out;
    EXPECT_TRUE(out.ends_with("F -\n")) << out;
}

} // namespace
} // namespace tessaline::cardbed
