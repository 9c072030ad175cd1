// What the reader list shows: versions, vendor prefixes and the Part's entry texts.
#include <gtest/gtest.h>

#include "readers/pcsc_reader.h"
#include "readers/reader_texts.h"

namespace tessaline::readers {
namespace {

TEST(ReaderInfo, FirmwareVersionFromBcdDigits) {
    EXPECT_EQ(FirmwareFromIFDVersion(0x01230456), (Version{1, 23, 0, 456}));
    EXPECT_EQ(FirmwareFromIFDVersion(0x99999999), (Version{99, 99, 0, 9999}));
    EXPECT_EQ(FirmwareFromIFDVersion(0), (Version{0, 0, 0, 0}));
}

TEST(ReaderInfo, VendorPrefixes) {
    auto scm = SplitVendorPrefix("SCM Microsystems Inc. SCL011 Contactless Reader");
    ASSERT_TRUE(scm);
    EXPECT_EQ(scm->vendor, "SCM Microsystems");
    EXPECT_EQ(scm->device, "SCL011 Contactless Reader");
    auto arygon = SplitVendorPrefix("ARYGON  ADRA ");
    ASSERT_TRUE(arygon);
    EXPECT_EQ(arygon->vendor, "Arygon");
    EXPECT_EQ(arygon->device, "ADRA");
    EXPECT_FALSE(SplitVendorPrefix("Virtual PCD 00 00"));
    EXPECT_FALSE(SplitVendorPrefix("SCM Microsystems"));
}

TEST(ReaderTexts, UnknownReaderShowsItsListText) {
    EXPECT_EQ(ReaderTitle(nullptr, "Gone Reader 00 00"), "Gone Reader 00 00");
    EXPECT_EQ(ReaderVendor(nullptr), "");
    EXPECT_EQ(ReaderDetails(nullptr), "Driver: unknown, Firmware: unknown");
    auto state = ReaderStateText(nullptr);
    EXPECT_EQ(state.text, "no card present");
    EXPECT_EQ(state.color, (Rgb{80, 80, 80}));
}

TEST(ReaderTexts, HexBytes) {
    EXPECT_EQ(HexBytes(std::string("\x3B\x81\x80\x01", 4)), "3B 81 80 01");
    EXPECT_EQ(HexBytes(""), "");
}

} // namespace
} // namespace tessaline::readers
