// The CT-API routines from scripts against the fake terminal library: the calls it gets,
// what scripts get back, and the console lines.
#include <string>

#include "ctapi_fixture.h"

namespace tessaline::hostlib {
namespace {

using testing::CtapiTest;
using testing::RecordingSink;
using Entry = RecordingSink::Entry;

constexpr uint32_t kBlack = 0x000000, kRed = 0x0000FF, kBlue = 0xFF0000, kPurple = 0x800080;
constexpr uint8_t kBold = 1;

TEST_F(CtapiTest, WithoutLoadCTAPIEveryRoutineGivesOne) {
    EXPECT_EQ(
        s.run("var R: TVariantArray; D, S: Byte; SW: Word;\n"
              "begin D := 1; S := 2;\n"
              "WriteLn(IntToStr(CT_Init(0, 1)));\n"
              "WriteLn(IntToStr(CT_Data(0, D, S, MakeBytes('ab'), R)) + ' ' + IntToStr(D) + TestBytes(R));\n"
              "WriteLn(BoolToStr(CT_APDU(CT_SLOT0, '00 A4 04 00', R, SW)) + ' ' + IntToStr(SW));\n"
              "WriteLn(IntToStr(CT_Close(0))); end."),
        "CT_Init failed with error code: 1 (CTAPI library not loaded)\n1\n"
        "CT_Data failed with error code: 1 (CTAPI library not loaded)\n\n1 1-\n"
        "CT_Data failed with error code: 1 (CTAPI library not loaded)\n\nFALSE 0\n"
        "CT_Close failed with error code: 1 (CTAPI library not loaded)\n1\n");
    EXPECT_EQ(s.sink.entries[0], (Entry{"CT_Init failed with error code: ", kBlack, 0, false}));
    EXPECT_EQ(s.sink.entries[1], (Entry{"1", kRed, kBold, false}));
    EXPECT_EQ(s.sink.entries[2], (Entry{" (CTAPI library not loaded)", kBlack, 0, true}));
}

TEST_F(CtapiTest, ALibraryWithoutAllThreeFunctionsDoesNotLoad) {
    EXPECT_EQ(s.run("begin WriteLn(BoolToStr(" + testing::loadCall(FAKE_CTAPI_INIT_ONLY) +
                    ")); WriteLn(IntToStr(CT_Init(0, 1))); end."),
              "LoadCTAPI failed\nFALSE\nCT_Init failed with error code: 2 (CTAPI not initialized)\n2\n");
    EXPECT_EQ(s.run("begin DisableErrorLogging; WriteLn(BoolToStr(LoadCTAPI('/no/such/libctapi.so')));\n"
                    "WriteLn(BoolToStr(CT_Init(0, 1) = 2)); end."),
              "FALSE\nTRUE\n");
}

TEST_F(CtapiTest, ApduGoesToTheCardFromTheHostOnTerminalZero) {
    EXPECT_EQ(
        runWithTerminal("CT_Init(0, 1); WriteLn(BoolToStr(CT_APDU(CT_SLOT0, '00 A4 04 00', R, SW)) + ' ' +\n"
                        "IntToStr(SW) + ' ' + TestBytes(R));",
                        "R: TVariantArray; SW: Word;"),
        "APDU: 00 A4 04 00\nNo response received\nSW12: 9000\n\nTRUE 36864 -\n");
    EXPECT_EQ(record->ctn, 0);
    EXPECT_EQ(record->dad, 0);
    EXPECT_EQ(record->sad, 2);
    EXPECT_EQ(record->lenc, 4);
    EXPECT_EQ(record->lenr, 65535);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->command), 4),
              std::string("\x00\xA4\x04\x00", 4));
    EXPECT_EQ(s.sink.entries[1], (Entry{"00 A4 04 00", kBlue, kBold, true}));
    EXPECT_EQ(s.sink.entries[4], (Entry{"9000", kPurple, kBold, true}));
}

// The command is packed hex; the response loses its status word; the lines come whatever
// the logging switches say.
TEST_F(CtapiTest, ApduResponseLinesAreWrittenWithLoggingOff) {
    EXPECT_EQ(runWithTerminal("DisableAPDULogging; DisableErrorLogging; CT_Init(0, 1);\n"
                              "CT_APDU(CT_SLOT0, '00A40400 05 A000000003', R, SW); WriteLn(TestBytes(R));\n"
                              "CT_APDU(CT_SLOT0, '0084000001', R, SW);",
                              "R: TVariantArray; SW: Word;"),
              "Response: 6F 07 84 05 A0 00 00 00 03 (9 bytes)\nSW12: 9000\n6F078405A000000003\n"
              "Response: 01 (1 byte)\nSW12: 9000\n");
    EXPECT_EQ(s.sink.entries[1], (Entry{"6F 07 84 05 A0 00 00 00 03", kBlue, kBold, false}));
    EXPECT_EQ(s.sink.entries[2], (Entry{" (9 bytes)", kBlack, 0, true}));
}

// The terminal exchanges the addresses on the way back, and the script's variables see it.
TEST_F(CtapiTest, DataKeepsTheStatusWordAndReturnsTheExchangedAddresses) {
    EXPECT_EQ(
        runWithTerminal("DisableAPDULogging; CT_Init(7, 2); D := CT_TERMINAL; S := CT_HOST;\n"
                        "rc := CT_Data(7, D, S, HexStringToBuffer('20 12 01 00 00'), R);\n"
                        "WriteLn(IntToStr(rc) + ' ' + IntToStr(D) + ' ' + IntToStr(S) + ' ' + TestBytes(R));",
                        "R: TVariantArray; D, S: Byte; rc: ShortInt;"),
        "Response: 3B 81 80 01 80 80 90 01 (8 bytes)\n0 2 1 3B81800180809001\n");
    EXPECT_EQ(record->ctn, 7);
    EXPECT_EQ(record->dad, 1);
    EXPECT_EQ(record->sad, 2);
    EXPECT_EQ(s.sink.entries[1], (Entry{"3B 81 80 01 80 80", kBlue, kBold, false}));
    EXPECT_EQ(s.sink.entries[2], (Entry{" 90 01", kPurple, kBold, false}));
    EXPECT_EQ(s.sink.entries[3], (Entry{" (8 bytes)", kBlack, 0, true}));
}

// Fewer than two bytes back: no status word, no response line.
TEST_F(CtapiTest, AOneByteResponseHasNoStatusWord) {
    EXPECT_EQ(runWithTerminal(
                  "DisableAPDULogging; CT_Init(0, 1); D := 0; S := 2;\n"
                  "WriteLn(IntToStr(CT_Data(0, D, S, HexStringToBuffer('EE 01'), R)) + ' ' + TestBytes(R));\n"
                  "SW := 7; WriteLn(BoolToStr(CT_APDU(0, 'EE01', R, SW)) + ' ' + IntToStr(SW) + ' ' +\n"
                  "TestBytes(R));",
                  "R: TVariantArray; D, S: Byte; SW: Word;"),
              "0 42\nTRUE 0 42\n");
}

TEST_F(CtapiTest, LibraryErrorsAreReturnedUnchangedAndExplained) {
    EXPECT_EQ(runWithTerminal(
                  "CT_Init(0, 1); WriteLn(BoolToStr(CT_Init(0, 1) = CT_ERR_INVALID));\n"
                  "WriteLn(IntToStr(CT_Init(1, 9)));\n"
                  "DisableAPDULogging; R := HexStringToBuffer('01');\n"
                  "WriteLn(IntToStr(CT_Data(0, D, S, HexStringToBuffer('EE 02 F8'), R)) + TestBytes(R));\n"
                  "WriteLn(BoolToStr(CT_APDU(0, 'EE 02 81', R, SW)));\n"
                  "WriteLn(IntToStr(CT_Close(0)) + IntToStr(CT_Close(0)));",
                  "R: TVariantArray; D, S: Byte; SW: Word;"),
              "CT_Init failed with error code: -1 (Invalid parameter)\nTRUE\n"
              "CT_Init failed with error code: -10 (Terminal disconnected or not powered)\n-10\n"
              "CT_Data failed with error code: -8 (Terminal busy)\n-8-\n"
              "CT_Data failed with error code: -127 (Process cancelled or access denied)\nFALSE\n"
              "CT_Close failed with error code: -1 (Invalid parameter)\n0-1\n");
    EXPECT_EQ(record->openTerminals, 0);
}

TEST_F(CtapiTest, ErrorLoggingOffIsSilentOnFailures) {
    EXPECT_EQ(runWithTerminal("DisableErrorLogging; DisableAPDULogging;\n"
                              "WriteLn(IntToStr(CT_Init(0, 0)) + ' ' + IntToStr(CT_Close(3)) + ' ' +\n"
                              "IntToStr(CT_Data(3, D, S, HexStringToBuffer('00'), R)));",
                              "R: TVariantArray; D, S: Byte;"),
              "-10 -1 -1\n");
}

// A response as long as the announced buffer size arrives whole.
TEST_F(CtapiTest, ResponsesUpToTheBufferSizeArriveWhole) {
    const std::string out =
        runWithTerminal("DisableAPDULogging; CT_Init(0, 1); CT_APDU(0, 'EE 03 FF FF', R, SW);\n"
                        "WriteLn(IntToStr(GetBufferLength(R)) + ' ' + IntToHex(SW, 4));",
                        "R: TVariantArray; SW: Word;");
    EXPECT_NE(out.find(" (65533 bytes)\nSW12: 9000\n65533 9000\n"), std::string::npos);
}

TEST_F(CtapiTest, ErrorTextsOfTheCodes) {
    EXPECT_EQ(s.run("begin WriteLn(CTAPIErrorToString(-10)); WriteLn(CTAPIErrorToString(CT_ERR_HTSI));\n"
                    "WriteLn('[' + CTAPIErrorToString(5) + ']'); end."),
              "Terminal disconnected or not powered\nUnknown error\n[]\n");
}

// Each run starts without a CT-API object and releases its library at the end.
TEST_F(CtapiTest, TheLibraryBelongsToOneRun) {
    runWithTerminal("CT_Init(0, 1);");
    EXPECT_EQ(s.host.ctapi, nullptr);
    EXPECT_EQ(s.run("begin DisableErrorLogging; WriteLn(IntToStr(CT_Init(0, 1))); end."), "1\n");
}

// A second LoadCTAPI replaces the first object, even with a library that does not load.
TEST_F(CtapiTest, LoadCTAPIReplacesTheCurrentLibrary) {
    EXPECT_EQ(
        runWithTerminal("DisableErrorLogging; WriteLn(IntToStr(CT_Init(0, 1)));\n"
                        "WriteLn(BoolToStr(LoadCTAPI('/no/such/lib.so')) + ' ' + IntToStr(CT_Init(1, 1)));"),
        "0\nFALSE 2\n");
}

} // namespace
} // namespace tessaline::hostlib
