// The recently used files in the window: files opened, saved under a new name and run are
// listed; the pop-up opens, removes and clears entries; AMRUList follows the list; the
// most recent existing file is reopened at startup.
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "window_fixture.h"

namespace tessaline::shell::testing {
namespace {

QString stored(int n) {
    QSettings s(QStringLiteral("Morvane"), QStringLiteral("Tessaline"));
    return s.value(QStringLiteral("MRU%1").arg(n)).toString();
}

class RecentFilesWindowTest : public WindowTest {
protected:
    std::vector<std::string> listed() { return window->recentFiles().entries(); }
    RecentFilesPopup& popup() { return window->recentFilesPopup(); }
    void clickRow(int row, bool glyph) {
        QListWidget& l = popup().list();
        const QRect r = l.visualItemRect(l.item(row));
        const QPoint at =
            glyph ? QPoint(l.viewport()->width() - 10, r.center().y()) : QPoint(40, r.center().y());
        QTest::mouseClick(l.viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(RecentFilesWindowTest, OpenSaveAsAndRunAddFiles) {
    EXPECT_FALSE(enabled(CommandId::AMRUList));
    const QString a = writeFile("a.pass", "begin end.\n");
    const QString b = writeFile("b.pass", "begin\n  WriteLn('b');\nend.\n");
    ASSERT_TRUE(docs().OpenFile(a));
    EXPECT_TRUE(enabled(CommandId::AMRUList));
    EXPECT_EQ(listed(), std::vector<std::string>{a.toStdString()});
    EXPECT_EQ(stored(1), a);
    ASSERT_TRUE(docs().OpenFile(b));
    EXPECT_EQ(listed(), (std::vector<std::string>{b.toStdString(), a.toStdString()}));

    // Saved under a name that was asked for.
    trigger(CommandId::ANew);
    type("begin end.\n");
    const QString c = dir.filePath("c.pass");
    dialogs.saveAnswers.push_back({c, 0});
    trigger(CommandId::ASave);
    EXPECT_EQ(listed().front(), c.toStdString());
    // A plain save of a named file changes nothing.
    type("x");
    trigger(CommandId::ASave);
    EXPECT_EQ(listed().front(), c.toStdString());

    // The run's file after it compiled; a failed compile adds nothing.
    docs().ActivateDocumentByName(a);
    trigger(CommandId::ARun);
    EXPECT_EQ(listed().front(), a.toStdString());
    docs().ActivateDocumentByName(b);
    editor().setText("begin oops end.\n");
    trigger(CommandId::ARun);
    EXPECT_EQ(listed().front(), a.toStdString());
    EXPECT_EQ(stored(1), a);
    EXPECT_EQ(stored(2), c);
    EXPECT_EQ(stored(3), b);
}

TEST_F(RecentFilesWindowTest, PopupOpensRemovesAndClears) {
    const QString a = writeFile("a.pass", "begin end.\n");
    const QString b = writeFile("b.pass", "begin end.\n");
    const QString gone = dir.filePath("gone.pass");
    window->recentFiles().AddRecentFile(gone.toStdString(), true);
    window->recentFiles().AddRecentFile(b.toStdString(), true);
    window->recentFiles().AddRecentFile(a.toStdString(), true);
    ASSERT_TRUE(enabled(CommandId::AMRUList));
    ASSERT_TRUE(docs().OpenFile(b));
    trigger(CommandId::AMRUList);
    ASSERT_TRUE(waitFor([&] { return popup().isVisible(); }, 2000));
    QListWidget& rows = popup().list();
    ASSERT_EQ(rows.count(), 3);
    EXPECT_EQ(rows.item(0)->text(), b); // opened just now, so first
    EXPECT_TRUE(popup().isOpenFile(b));
    EXPECT_FALSE(popup().isOpenFile(a));
    EXPECT_EQ(rows.visualItemRect(rows.item(0)).height(), RecentFilesPopup::kRowHeight);

    // A missing file is not opened and the pop-up stays.
    const int tabs = docs().count();
    clickRow(2, false);
    EXPECT_TRUE(popup().isVisible());
    EXPECT_EQ(docs().count(), tabs);
    // Its close glyph removes it.
    clickRow(2, true);
    EXPECT_EQ(rows.count(), 2);
    EXPECT_EQ(stored(3), "");
    // An existing file opens and the pop-up closes.
    clickRow(1, false);
    EXPECT_FALSE(popup().isVisible());
    EXPECT_EQ(docs().current()->fileName, a);
    EXPECT_EQ(listed().front(), a.toStdString());

    // Removing the last entries closes the pop-up and disables the command.
    trigger(CommandId::AMRUList);
    ASSERT_TRUE(waitFor([&] { return popup().isVisible(); }, 2000));
    clickRow(0, true);
    EXPECT_TRUE(popup().isVisible());
    clickRow(0, true);
    EXPECT_FALSE(popup().isVisible());
    EXPECT_FALSE(enabled(CommandId::AMRUList));
    EXPECT_EQ(stored(1), "");
}

TEST_F(RecentFilesWindowTest, LoadAllAndClearList) {
    const QString a = writeFile("a.pass", "begin end.\n");
    const QString b = writeFile("b.pass", "begin end.\n");
    window->recentFiles().AddRecentFile(a.toStdString(), true);
    window->recentFiles().AddRecentFile(b.toStdString(), true);
    trigger(CommandId::AMRUList);
    ASSERT_TRUE(waitFor([&] { return popup().isVisible(); }, 2000));
    popup().loadAllButton().click();
    EXPECT_FALSE(popup().isVisible());
    ASSERT_EQ(docs().count(), 2); // the empty first tab took the first file
    EXPECT_EQ(docs().page(0)->fileName, b);
    EXPECT_EQ(docs().page(1)->fileName, a);

    trigger(CommandId::AMRUList);
    ASSERT_TRUE(waitFor([&] { return popup().isVisible(); }, 2000));
    popup().clearButton().click();
    EXPECT_FALSE(popup().isVisible());
    EXPECT_EQ(window->recentFiles().RecentFileCount(), 0);
    EXPECT_FALSE(enabled(CommandId::AMRUList));
    EXPECT_EQ(stored(1), "");
    EXPECT_EQ(stored(2), "");
}

TEST_F(RecentFilesWindowTest, StartupReopensTheMostRecentExistingFile) {
    const QString a = writeFile("a.pass", "begin end.\n");
    window->recentFiles().AddRecentFile(a.toStdString(), true);
    window->recentFiles().AddRecentFile(dir.filePath("gone.pass").toStdString(), true);
    window.reset();
    window = std::make_unique<MainWindow>(prompts, &dialogs);
    EXPECT_EQ(window->recentFiles().RecentFileCount(), 2);
    EXPECT_TRUE(enabled(CommandId::AMRUList));
    window->openMostRecentFile();
    EXPECT_EQ(docs().count(), 1);
    EXPECT_EQ(docs().current()->fileName, a);
    // Not over changes in the first tab.
    window.reset();
    window = std::make_unique<MainWindow>(prompts, &dialogs);
    type("typed");
    window->openMostRecentFile();
    EXPECT_TRUE(docs().current()->fileName.isEmpty());
}

} // namespace
} // namespace tessaline::shell::testing
