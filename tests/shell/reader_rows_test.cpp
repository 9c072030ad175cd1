// The reader panel's rows: texts, state colours and the selection across list changes.
#include <gtest/gtest.h>

#include "shell/core/reader_rows.h"

namespace tessaline::shell {
namespace {

TEST(ReaderRows, TextsAndColours) {
    ReaderInfo r;
    r.name = "Virtual PCD 00 00";
    r.deviceName = "Virtual PCD";
    r.state = 3;
    r.atr = std::string("\x3B\x8F\x80\x01", 4);
    auto t = readerRowTexts(r.name, &r);
    EXPECT_EQ(t.title, "Virtual PCD");
    EXPECT_EQ(t.vendor, "");
    EXPECT_EQ(t.details, "Driver: unknown, Firmware: unknown");
    EXPECT_EQ(t.state, "card present, ATR = 3B 8F 80 01");
    EXPECT_EQ(t.stateColor, 0x008000u);

    r.state = 1; // a last known ATR is shown for states 1 and 2 as well
    EXPECT_EQ(readerRowTexts(r.name, &r).state, "card present, ATR = 3B 8F 80 01");
    r.state = 4;
    EXPECT_EQ(readerRowTexts(r.name, &r).state, "card error");
    EXPECT_EQ(readerRowTexts(r.name, &r).stateColor, 0x0000FFu);
    r.state = 5;
    EXPECT_EQ(readerRowTexts(r.name, &r).state, "no card present");
    EXPECT_EQ(readerRowTexts(r.name, &r).stateColor, 0x505050u);

    r.driverVersion = {1, 2, 0, 7};
    r.vendorName = "Vendor";
    t = readerRowTexts(r.name, &r);
    EXPECT_EQ(t.details, "Driver: V1.2.0.7, Firmware: unknown");
    EXPECT_EQ(t.vendor, "Vendor");

    const auto unknown = readerRowTexts("Gone", nullptr);
    EXPECT_EQ(unknown.title, "Gone");
    EXPECT_EQ(unknown.details, "");
    EXPECT_EQ(unknown.state, "");
}

TEST(ReaderRows, SelectionAcrossListChanges) {
    ReaderRows rows;
    EXPECT_EQ(rows.selectedName(), ""); // no readers: a run has an empty reader name
    rows.setNames({"A", "B"});
    EXPECT_EQ(rows.selectedName(), "A"); // first entry when none was selected
    rows.select(1);
    rows.setNames({"C", "A", "B"}); // plugging a reader in keeps the selection
    EXPECT_EQ(rows.selectedName(), "B");
    rows.setNames({"C", "A"}); // the selected reader gone: the first entry
    EXPECT_EQ(rows.selectedName(), "C");
    rows.setNames({});
    EXPECT_EQ(rows.selectedIndex(), -1);
    EXPECT_EQ(rows.selectedName(), "");
}

} // namespace
} // namespace tessaline::shell
