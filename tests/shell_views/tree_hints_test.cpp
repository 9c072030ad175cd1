// The reference tree shows an entry's hint only while the pointer is on its icon or
// label: not beside it in the row, not in the indentation, never for a category.
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include "shell/reference/tree_hints.h"
#include "window_fixture.h"

namespace tessaline::shell::testing {
namespace {

class TreeHintsTest : public WindowTest {
protected:
    QTreeWidget& tree() { return window->functionPanel().tree(); }
    TreeHints& hints() { return *tree().findChild<TreeHints*>(); }
    // The first entry with this text, scrolled into view.
    QModelIndex entry(const char* text) {
        const auto found = tree().findItems(QString::fromLatin1(text), Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty()) return {};
        tree().scrollToItem(found.front());
        QApplication::processEvents();
        return tree().indexFromItem(found.front());
    }
    void askForHint(const QPoint& at) {
        QHelpEvent e(QEvent::ToolTip, at, tree().viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree().viewport(), &e);
        QApplication::processEvents();
    }
};

TEST_F(TreeHintsTest, OnlyOverTheIconOrLabel) {
    window->resize(1400, 800);
    window->functionPanel().setMinimumWidth(600); // room beside the entry in its row
    QApplication::processEvents();
    const QModelIndex constant = entry("SCARD_S_SUCCESS");
    ASSERT_TRUE(constant.isValid());
    const QString hint = constant.data(Qt::ToolTipRole).toString();
    ASSERT_FALSE(hint.isEmpty());
    const QRect label = hints().labelRect(constant), row = tree().visualRect(constant);
    ASSERT_LT(label.right() + 20, tree().viewport()->width()) << "the row needs room beside the label";
    const int y = label.center().y();
    struct Case {
        const char* where;
        QPoint at;
        bool hinted;
    };
    const Case cases[] = {
        {"on the label", QPoint(label.right() - 3, y), true},
        {"on the icon", QPoint(row.left() + 8, y), true},
        {"beside the label", QPoint(label.right() + 12, y), false},
        {"in the indentation", QPoint(row.left() - 4, y), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hints().hintAt(c.at), c.hinted ? hint : QString()) << c.where;
        QToolTip::hideText(); // a hint goes after a short delay
        ASSERT_TRUE(waitFor([] { return !QToolTip::isVisible(); }, 2000));
        askForHint(c.at);
        EXPECT_EQ(QToolTip::isVisible(), c.hinted) << c.where;
        if (c.hinted) {
            EXPECT_EQ(QToolTip::text(), hint) << c.where;
        }
    }
    QToolTip::hideText();
}

TEST_F(TreeHintsTest, MovingOntoAnotherEntryCancelsTheHint) {
    const QModelIndex first = entry("SCARD_S_SUCCESS");
    ASSERT_TRUE(first.isValid());
    const QRect label = hints().labelRect(first);
    askForHint(label.center());
    ASSERT_TRUE(QToolTip::isVisible());
    const QModelIndex category = first.parent();
    QTest::mouseMove(tree().viewport(), hints().labelRect(category).center());
    EXPECT_TRUE(waitFor([] { return !QToolTip::isVisible(); }, 2000));
    // A category has no hint.
    askForHint(hints().labelRect(category).center());
    EXPECT_FALSE(QToolTip::isVisible());
}

} // namespace
} // namespace tessaline::shell::testing
