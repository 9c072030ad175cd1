// The reader panel's rows: the selection across list changes.
#include <gtest/gtest.h>

#include "shell/core/reader_rows.h"

namespace tessaline::shell {
namespace {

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
