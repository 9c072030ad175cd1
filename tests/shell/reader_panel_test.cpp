// The reader panel widget over the reader rows: selection, texts, colours.
#include "shell/readers/reader_panel.h"
#include "window_fixture.h"

namespace tessaline::shell::testing {
namespace {

TEST(ReaderPanelWidget, KeepsTheSelectionAndFallsBackToTheFirst) {
    ReaderPanel panel;
    std::map<std::string, ReaderInfo> readers;
    readers["B"] = ReaderInfo{"B", "Reader B", "Vendor", {}, {}, 2, std::string("\x3B\x00", 2)};
    panel.setFindReader([&](const std::string& n) -> const ReaderInfo* {
        auto it = readers.find(n);
        return it == readers.end() ? nullptr : &it->second;
    });
    EXPECT_EQ(panel.selectedReader(), "");
    panel.setReaderNames({"A", "B"});
    EXPECT_EQ(panel.currentRow(), 0);
    panel.setCurrentRow(1);
    EXPECT_EQ(panel.selectedReader(), "B");
    panel.setReaderNames({"C", "A", "B"});
    EXPECT_EQ(panel.currentRow(), 2);
    EXPECT_EQ(panel.selectedReader(), "B");
    const auto t = panel.rowTexts(2);
    EXPECT_EQ(t.title, "Reader B");
    EXPECT_EQ(t.state, "card present, ATR = 3B 00");
    EXPECT_EQ(t.stateColor, kCardPresentColor);
    panel.setReaderNames({"C", "A"});
    EXPECT_EQ(panel.currentRow(), 0);
    EXPECT_EQ(panel.selectedReader(), "C");
    panel.setReaderNames({});
    EXPECT_EQ(panel.selectedReader(), "");
}

} // namespace
} // namespace tessaline::shell::testing
