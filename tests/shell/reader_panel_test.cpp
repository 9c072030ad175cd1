// The reader panel widget over the reader rows: selection, texts, colours.
#include "shell/readers/reader_panel.h"
#include "window_fixture.h"

namespace tessaline::shell::testing {
namespace {

// A row text callback is installed first, then the list of reader names is replaced several times
// to check that the selection follows the name and not the row number. The same panel is used
// throughout, so each step depends on the selection left by the one before.
TEST(ReaderPanelWidget, KeepsTheSelectionAndFallsBackToTheFirst) {
    ReaderPanel panel;
    panel.setRowTexts([](const std::string& n) {
        ReaderRowTexts t;
        t.title = n == "B" ? "Reader B" : n;
        t.state = n == "B" ? "card present, ATR = 3B 00" : "";
        t.stateColor = kCardPresentColor;
        return t;
    });
    EXPECT_EQ(panel.selectedReader(), "");
    panel.setReaderNames({"A", "B"});
    EXPECT_EQ(panel.currentRow(), 0);
    panel.setCurrentRow(1);
    EXPECT_EQ(panel.selectedReader(), "B");
    // B moves from row 1 to row 2, and the current row moves with it.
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
    // A leading bar hides the row, but a bar followed by 1 leaves it visible.
    panel.setReaderNames({"A", "|hidden", "|1shown"});
    EXPECT_FALSE(panel.isRowHidden(0));
    EXPECT_TRUE(panel.isRowHidden(1));
    EXPECT_FALSE(panel.isRowHidden(2));
    panel.setReaderNames({});
    EXPECT_EQ(panel.selectedReader(), "");
}

} // namespace
} // namespace tessaline::shell::testing
