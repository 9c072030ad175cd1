// The printer routines from scripts against a fake printer library, named through the
// TESSALINE_PRINTER_LIBRARY setting.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "../cardaccess/card_script_session.h"
#include "fake_printer.h"

namespace tessaline::hostlib {
namespace {

using testing::RecordingSink;
using Entry = RecordingSink::Entry;

constexpr uint32_t kBlack = 0x000000, kRed = 0x0000FF, kBlue = 0xFF0000, kTeal = 0x808000;

struct PrinterTest : ::testing::Test {
    static void SetUpTestSuite() { ::setenv("TESSALINE_PRINTER_LIBRARY", FAKE_IOMEM, 1); }
    void SetUp() override {
        fake_ = dlopen(FAKE_IOMEM, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(fake_, nullptr) << dlerror();
        auto get = reinterpret_cast<FakePrinterRecord* (*)()>(dlsym(fake_, "fake_printer_record"));
        ASSERT_NE(get, nullptr);
        record = get();
        *record = FakePrinterRecord{};
        s = std::make_unique<testing::CardScriptSession>();
    }
    void TearDown() override {
        s.reset();
        dlclose(fake_);
    }
    std::string written() const {
        return std::string(reinterpret_cast<const char*>(record->written), record->writtenLength);
    }

    std::unique_ptr<testing::CardScriptSession> s;
    FakePrinterRecord* record = nullptr;

private:
    void* fake_ = nullptr;
};

TEST_F(PrinterTest, OpeningTwiceKeepsOneConnection) {
    EXPECT_EQ(
        s->run(
            "begin WriteLn(BoolToStr(EvolisOpen('Card printer')) + BoolToStr(EvolisOpen('Card printer')));\n"
            "WriteLn(BoolToStr(EvolisClose) + BoolToStr(EvolisClose)); end."),
        "TRUETRUE\nTRUETRUE\n");
    EXPECT_EQ(record->opens, 1);
    EXPECT_EQ(record->closes, 1);
}

TEST_F(PrinterTest, ACommandIsFramedByEscapeAndCarriageReturn) {
    EXPECT_EQ(
        s->run(
            "var R: string;\nbegin EvolisOpen('P'); WriteLn(BoolToStr(EvolisCommand('Rfv', R)) + ' ' + R);\n"
            "EvolisCommand('Xnone', R); end."),
        "\nCommand: Rfv\nResponse: 01.07.12 (8 bytes)\nTRUE 01.07.12\n\nCommand: Xnone\nResponse:  (0 "
        "bytes)\n");
    EXPECT_EQ(written(), "\x1BXnone\r");
    EXPECT_EQ(record->readSize, 601u);
    EXPECT_EQ(s->sink.entries[2], (Entry{"Rfv", kBlue, 1, true}));
    EXPECT_EQ(s->sink.entries[4], (Entry{"01.07.12", kTeal, 1, false}));
    EXPECT_EQ(s->sink.entries[5], (Entry{" (8 bytes)", kBlack, 0, true}));
}

TEST_F(PrinterTest, CommandBytesOnTheWire) {
    s->run("var R: string;\nbegin DisablePrinterLogging; EvolisOpen('P'); EvolisCommand('Rfv', R); end.");
    EXPECT_EQ(written(), "\x1B\x52\x66\x76\x0D");
    EXPECT_EQ(s->sink.text(), "");
}

// The count the library reports is never believed beyond the buffer.
TEST_F(PrinterTest, AnOverlongReadCountIsClampedToTheBuffer) {
    EXPECT_EQ(
        s->run("var R: string;\nbegin DisablePrinterLogging; EvolisOpen('P'); EvolisCommand('Xbig', R);\n"
               "WriteLn(IntToStr(Length(R))); end."),
        "601\n");
}

TEST_F(PrinterTest, FailuresAreExplainedWithErrorLogging) {
    EXPECT_EQ(
        s->run("var R: string;\nbegin DisablePrinterLogging; R := 'old';\n"
               "WriteLn(BoolToStr(EvolisCommand('Rfv', R)) + '[' + R + ']');\n"
               "WriteLn(BoolToStr(EvolisOpen('offline'))); EvolisOpen('P');\n"
               "WriteLn(BoolToStr(EvolisCommand('Xw', R))); WriteLn(BoolToStr(EvolisCommand('Xr', R)));\n"
               "DisableErrorLogging; WriteLn(BoolToStr(EvolisCommand('Xr', R))); end."),
        "FALSE[]\nUnable to open connection to printer.\nFALSE\nFailed to send command to printer.\nFALSE\n"
        "Failed to receive response from printer.\nFALSE\nFALSE\n");
    const Entry openFailed{"Unable to open connection to printer.", kRed, 0, true};
    EXPECT_NE(std::find(s->sink.entries.begin(), s->sink.entries.end(), openFailed), s->sink.entries.end());
    record->refuseClose = 1;
    EXPECT_EQ(s->run("begin WriteLn(BoolToStr(EvolisClose)); end."),
              "Unable to close connection to printer.\nFALSE\n");
}

// The connection outlives the run that opened it.
TEST_F(PrinterTest, TheConnectionStaysOpenAcrossRuns) {
    s->run("begin EvolisOpen('P'); end.");
    EXPECT_EQ(
        s->run(
            "var R: string;\nbegin DisablePrinterLogging; WriteLn(BoolToStr(EvolisCommand('x', R))); end."),
        "TRUE\n");
    EXPECT_EQ(record->opens, 1);
}

TEST(PrinterWithoutLibrary, EveryRoutineSaysTheLibraryIsMissing) {
    ::setenv("TESSALINE_PRINTER_LIBRARY", "/no/such/libiomem.so", 1);
    testing::CardScriptSession s;
    ::setenv("TESSALINE_PRINTER_LIBRARY", FAKE_IOMEM, 1);
    EXPECT_EQ(s.run("var R: string;\nbegin WriteLn(BoolToStr(EvolisOpen('P')) + BoolToStr(EvolisClose) +\n"
                    "BoolToStr(EvolisCommand('Rfv', R))); end."),
              "Evolis printer library iomem.dll not found or invalid.\n"
              "Evolis printer library iomem.dll not found or invalid.\n"
              "Evolis printer library iomem.dll not found or invalid.\nFALSEFALSEFALSE\n");
}

} // namespace
} // namespace tessaline::hostlib
