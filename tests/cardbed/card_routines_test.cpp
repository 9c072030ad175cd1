// The card routines from scripts against the emulated card: the exact console runs, the
// results, implicit connection, reader switching, waiting and the end of a run.
#include <gtest/gtest.h>

#include "script_bed.h"

namespace tessaline::cardbed {
namespace {

using namespace std::chrono_literals;
using Entry = hostlib::testing::RecordingSink::Entry;

// Colours are laid out as 0x00BBGGRR, red in the lowest byte: kRed is 0x0000FF, and kTeal sets
// blue and green to 0x80 each.
constexpr uint32_t kBlack = 0, kRed = 0x0000FF, kBlue = 0xFF0000, kTeal = 0x808000;
constexpr uint8_t kBold = 1;

// gtest builds a new fixture for each test. Members are constructed in the order they are
// declared, so the card has been put in reader 0 before the bed comes up; destruction runs
// backwards, so the bed is gone before the card leaves. Keep this order.
struct CardRoutines : ::testing::Test {
    EmulatedCard card{0};
    ScriptBed bed;
};

TEST_F(CardRoutines, AnExchangeIsLoggedRunByRun) {
    // The first transmission connects the card by itself, hence the leading protocol line, and the
    // later ones reuse that connection. The second command is spaced unevenly in the script, yet
    // the log prints it in regular byte pairs. The last byte of each 00 B0 command is the length
    // asked for: 01 brings one byte and 09 nine. 36864 is 0x9000 in decimal, so SW holds the
    // status word and R only the data.
    EXPECT_EQ(bed.run("var R: TVariantArray; SW: Word;\n"
                      "begin\n"
                      "  TransmitAsStringSW('00 A4 00 00 02 3F 00', R, SW);\n"
                      "  TransmitAsStringSW('00A4000002 0001', R, SW);\n"
                      "  TransmitAsStringSW('00 B0 00 00 01', R, SW);\n"
                      "  TransmitAsStringSW('00 B0 00 00 09', R, SW);\n"
                      "  WriteLn(TestBytes(R) + ' ' + IntToStr(SW));\n"
                      "end."),
              "Card connected; protocol: T=1\n"
              "APDU: 00 A4 00 00 02 3F 00\nSW12: 9000 (OK)\n\n"
              "APDU: 00 A4 00 00 02 00 01\nSW12: 9000 (OK)\n\n"
              "APDU: 00 B0 00 00 01\nSW12: 9000 (OK)\nDataOut: 54 (1 byte)\n\n"
              "APDU: 00 B0 00 00 09\nSW12: 9000 (OK)\nDataOut: 54 65 73 73 61 6C 69 6E 65 (9 bytes)\n\n"
              "54657373616C696E65 36864\n");
    const auto& e = bed.sink.entries;
    // Asserted rather than expected, because the indexing below would run past the end of a
    // shorter log.
    ASSERT_GE(e.size(), 12u);
    // The last field of an entry tells whether the run ends its line: the label leaves the line
    // open and the value after it closes it. An empty text that ends its line, as in e[6], is the
    // blank line between exchanges.
    EXPECT_EQ(e[0], (Entry{"Card connected; protocol: ", kBlack, 0, false}));
    EXPECT_EQ(e[1], (Entry{"T=1", kTeal, kBold, true}));
    EXPECT_EQ(e[2], (Entry{"APDU: ", kBlack, 0, false}));
    EXPECT_EQ(e[3], (Entry{"00 A4 00 00 02 3F 00", kBlue, kBold, true}));
    EXPECT_EQ(e[4], (Entry{"SW12: ", kBlack, 0, false}));
    EXPECT_EQ(e[5], (Entry{"9000 (OK)", kTeal, kBold, true}));
    EXPECT_EQ(e[6], (Entry{"", kBlack, 0, true}));
    // The one-byte DataOut line.
    auto dataOut = std::find(e.begin(), e.end(), Entry{"DataOut: ", kBlack, 0, false});
    // The search stops at the first DataOut label, which belongs to the one-byte answer; the
    // nine-byte one comes later in the log. The next two runs are read by offset from this
    // iterator, so a miss has to end the test here.
    ASSERT_NE(dataOut, e.end());
    EXPECT_EQ(dataOut[1], (Entry{"54", kTeal, kBold, false}));
    EXPECT_EQ(dataOut[2], (Entry{" (1 byte)", kBlack, 0, true}));
}

TEST_F(CardRoutines, TransmitKeepsTheStatusWordInTheResponse) {
    // Without an SW parameter the two status bytes stay at the end of R, and the log shows them as
    // DataOut instead of an SW12 line. The second call returns 00000000 although the card answered
    // 6A82: the result covers the transmission, not the card's verdict. No connect line appears,
    // since the card was connected while logging was off and is still connected when it is turned
    // on.
    EXPECT_EQ(
        bed.run(
            "var R: TVariantArray;\n"
            "begin DisableAPDULogging;\n"
            "  WriteLn(TestHex(Transmit(MakeBytes(#$00#$A4#$00#$00#$02#$3F#$00), R)) + ' ' + TestBytes(R));\n"
            "  WriteLn(TestHex(TransmitAsString('00 A4 00 00 02 99 99', R)) + ' ' + TestBytes(R));\n"
            "  EnableAPDULogging; TransmitAsString('00 A4 00 00 02 3F 00', R);\n"
            "end."),
        "00000000 9000\n00000000 6A82\nAPDU: 00 A4 00 00 02 3F 00\nDataOut: 90 00 (2 bytes)\n\n");
}

TEST_F(CardRoutines, StatusWordWithoutData) {
    // A refusal by the card is still a successful transmission, so the result is zero; the run
    // below shows that 6A82 reaches the user through the log.
    EXPECT_EQ(bed.run("begin DisableAPDULogging; WriteLn(TestHex(APDU('00 A4 00 00 02 77 77'))); end."),
              "00000000\n");
    EXPECT_EQ(bed.run("begin APDU('00 A4 00 00 02 77 77'); end."),
              "Card connected; protocol: T=1\nAPDU: 00 A4 00 00 02 77 77\n"
              "SW12: 6A82 (Wrong parameter. File not found.)\n\n");
}

TEST_F(CardRoutines, WithoutImplicitConnectATransmissionHasNoProtocol) {
    // SW starts at 7 so that the 0 printed at the end proves the failed call overwrote it. The
    // result is the same error code the log shows, 0x57.
    EXPECT_EQ(
        bed.run(
            "var R: TVariantArray; SW: Word;\n"
            "begin DisableImplicitConnect; SW := 7;\n"
            "  WriteLn(TestHex(TransmitAsStringSW('00 A4 00 00 02 3F 00', R, SW)) + ' ' + IntToStr(SW)); end."),
        "APDU: 00 A4 00 00 02 3F 00\n"
        "Transmit failed with error code: 0x00000057 (The parameter is incorrect.)\n\n"
        "00000057 0\n");
    const auto& e = bed.sink.entries;
    // Nothing was connected, so there are no protocol runs in front: entries 0 and 1 are the APDU
    // line and the failure begins at 2. Only the code itself is red and bold.
    EXPECT_EQ(e[2], (Entry{"Transmit failed with error code: ", kBlack, 0, false}));
    EXPECT_EQ(e[3], (Entry{"0x00000057", kRed, kBold, false}));
    EXPECT_EQ(e[4], (Entry{" (The parameter is incorrect.)", kBlack, 0, true}));
}

TEST_F(CardRoutines, ConnectingTwiceAndDisconnecting) {
    // Both routines may be repeated: a second ConnectCard or Disconnect logs its line again and
    // returns zero instead of an error. The protocol is asked for before, during and after a
    // connection to show that it follows the current state.
    EXPECT_EQ(bed.run("begin\n"
                      "  WriteLn(GetCardProtocol);\n"
                      "  WriteLn(TestHex(ConnectCard)); WriteLn(TestHex(ConnectCard));\n"
                      "  WriteLn(GetCardProtocol);\n"
                      "  WriteLn(TestHex(Disconnect)); WriteLn(TestHex(Disconnect));\n"
                      "  WriteLn(TestHex(ConnectReader)); WriteLn(GetCardProtocol); Disconnect;\n"
                      "end."),
              "Not connected\n"
              "Card connected; protocol: T=1\n00000000\nCard connected; protocol: T=1\n00000000\n"
              "T=1\n"
              "Card disconnected\n00000000\nCard disconnected\n00000000\n"
              // pcsc-lite reports the card's protocol for a direct connection too.
              "Smart card reader connected.\n00000000\nT=1\nCard disconnected\n");
}

TEST_F(CardRoutines, RunAtrIsTheSnapshotOfTheRunStart) {
    // The script connects nothing and no connect line is printed, so both forms of the ATR are
    // available without a connection of the script's own.
    EXPECT_EQ(bed.run("begin WriteLn(GetCardATRasString + ' / ' + TestBytes(GetCardATR)); end."),
              kDefaultAtr + " / 3B8180018080\n");
}

// The reader the script names is the one every routine uses; an unknown name is no reader.
TEST_F(CardRoutines, ReaderNameSwitchesReadersDuringTheRun) {
    // The second card has an ATR of its own and stays in reader 1 until the test ends, next to the
    // fixture's card in reader 0.
    EmulatedCard second(1, {"--atr", "3B8A800145737361696C696E6500"});
    // With logging off the successful connection prints only its result, but the message of the
    // failed one still comes through. 80100009 is the PC/SC code for an unknown reader.
    EXPECT_EQ(bed.run("begin DisableAPDULogging;\n"
                      "  WriteLn(ReaderName);\n"
                      "  ReaderName := 'Virtual PCD 00 01'; WriteLn(TestHex(ConnectCard));\n"
                      "  ReaderName := 'No Such Reader'; WriteLn(TestHex(ConnectCard));\n"
                      "end."),
              kReader0 + "\n00000000\nConnectCard failed: No smart card reader selected.\n80100009\n");
    // The run connected the second reader and then switched away: its end released it anyway.
    ASSERT_NE(bed.readers.FindReader(kReader1), nullptr);
    EXPECT_FALSE(bed.readers.FindReader(kReader1)->Connected());
    EXPECT_FALSE(bed.readers.FindReader(kReader0)->Connected());
}

TEST_F(CardRoutines, EveryRunReleasesTheCard) {
    bed.run("begin ConnectCard; end.");
    EXPECT_FALSE(bed.readers.FindReader(kReader0)->Connected());
    // Another program may take the card exclusively now.
    readers::TPCSCRaw other;
    ASSERT_EQ(other.Load(), 0);
    SCARDCONTEXT context;
    ASSERT_EQ(other.EstablishContext(SCARD_SCOPE_SYSTEM, context), 0u);
    SCARDHANDLE handle;
    DWORD protocol;
    // PC/SC refuses exclusive access while another connection to the card is open, so success here
    // shows the release from the service's side and not just in the reader object's own state.
    EXPECT_EQ(
        other.Connect(context, kReader0.c_str(), SCARD_SHARE_EXCLUSIVE, SCARD_PROTOCOL_T1, handle, protocol),
        0u);
    other.ReleaseContext(context);
}

TEST_F(CardRoutines, ResponseLongerThanTheBufferFails) {
    // C8 asks for 200 bytes, which the buffer holds at first. After it is cut to 100 the same
    // command fails, and the values left in R and SW by the first call must not survive: R prints
    // as a dash and SW as 0.
    EXPECT_EQ(
        bed.run(
            "var R: TVariantArray; SW: Word;\n"
            "begin DisableAPDULogging;\n"
            "  WriteLn(TestHex(TransmitAsStringSW('00 84 00 00 C8', R, SW)) + ' ' + IntToStr(TestLength(R)));\n"
            "  SetResponseBufferSize(100); EnableAPDULogging;\n"
            "  WriteLn(TestHex(TransmitAsStringSW('00 84 00 00 C8', R, SW)) + ' ' + TestBytes(R) + ' ' + IntToStr(SW));\n"
            "end."),
        "00000000 200\n"
        "APDU: 00 84 00 00 C8\n"
        "Transmit failed with error code: 0x80100008 (The data buffer to receive returned data is too small "
        "for the returned data.)\n\n"
        "80100008 - 0\n");
}

// pcsc-lite's virtual reader knows no control codes; the failure comes back as PC/SC says.
TEST_F(CardRoutines, ReaderControlThroughADirectConnection) {
    // The control call makes its own connection, to the reader and not to the card, as the first
    // line shows. The code is given in decimal and logged in hexadecimal: 3500 is 0x0DAC.
    EXPECT_EQ(bed.run("var R: TVariantArray;\n"
                      "begin WriteLn(TestHex(IOCTLasString(3500, '01 00', R)) + ' ' + TestBytes(R)); end."),
              "Smart card reader connected.\n"
              "IOCTL: Code = 0x0DAC; DataIn = 01 00\n"
              "IOCTL failed with error code: 0x8010001F (An unexpected card error has occurred.)\n\n"
              "8010001F -\n");
}

TEST_F(CardRoutines, WaitingReturnsAtOnceWhenTheStateIsThere) {
    // A timeout of 0 leaves no time to wait, so each call answers for the present moment: T
    // because a card is there, F because the reader is not empty.
    EXPECT_EQ(bed.run("begin WriteLn(TestBool(WaitForCard(0)) + TestBool(WaitForNoCard(0))); end."), "TF\n");
}

TEST(CardRoutinesWaiting, WaitForCardSeesACardInsertedLater) {
    // The emulator starts with its card taken out, which is why this test does not use the
    // fixture.
    EmulatedCard card(0, {}, true);
    ScriptBed bed;
    // The delay lets the script make its first check, which must still find no card, before the
    // card goes in during the second wait.
    std::thread inserter([&] {
        std::this_thread::sleep_for(300ms);
        card.insert();
    });
    const auto start = std::chrono::steady_clock::now();
    // The run started without a card: its ATR stays empty.
    EXPECT_EQ(bed.run("begin DisableAPDULogging; WriteLn(TestBool(WaitForCard(0)));\n"
                      "  WriteLn(TestBool(WaitForCard(10000)) + ' [' + GetCardATRasString + ']');\n"
                      "  WriteLn(TestBool(WaitForNoCard(50)));\n"
                      "end."),
              "F\nT []\nF\n");
    // The thread uses the card by reference, so it has to end before the card is destroyed.
    inserter.join();
    // The limit lies well below the script's 10 second timeout, so passing means that the
    // insertion ended the wait.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(CardRoutinesWaiting, WaitingStopsWhenTheScriptIsStopped) {
    EmulatedCard card(0, {}, true);
    ScriptBed bed;
    // The stop command, given again and again until the run has ended (a run clears the
    // flag as it starts).
    std::atomic<bool> finished{false};
    std::thread stopper([&] {
        while (!finished) {
            std::this_thread::sleep_for(20ms);
            bed.host.cancelRequested = true;
        }
    });
    const auto start = std::chrono::steady_clock::now();
    bed.run("begin WaitForCard(20000); end.");
    // This must be set before the join, or the stopper would loop for ever.
    finished = true;
    stopper.join();
    // The script asks for 20 seconds, so ending within 3 can only come from the stop request.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
}

} // namespace
} // namespace tessaline::cardbed
