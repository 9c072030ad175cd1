// The "Functions" panel: the tree as built, its icons on expanding, the search box turning
// it into the result list and back, insertion by double-click; and the dictionary's hints,
// parameter hints and completion spelling in the editor.
#include <QListWidget>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include "shell/reference/reference_icons.h"
#include "window_fixture.h"

namespace tessaline::shell::testing {
namespace {

// An item view acts on a double-click only over the item the first click pressed.
void doubleClick(QWidget* viewport, const QRect& item) {
    const QPoint at(item.left() + 30, item.center().y()); // on the label, inside the view
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
}

// Adds access to the panel and lookup of tree nodes by their label, so the tests do not depend on
// the position of a category.
class ReferencePanelTest : public WindowTest {
protected:
    FunctionPanel& panel() { return window->functionPanel(); }
    // Compares the whole label, including case, and returns null when no top-level node has it.
    QTreeWidgetItem* topItem(const char* text) {
        for (int i = 0; i < panel().tree().topLevelItemCount(); ++i)
            if (panel().tree().topLevelItem(i)->text(0) == QLatin1String(text)) return panel().tree().topLevelItem(i);
        return nullptr;
    }
    // A null parent ends the loop at once and gives null, so the result of topItem() can be passed
    // in unchecked and one assertion on the final node is enough.
    static QTreeWidgetItem* childItem(QTreeWidgetItem* parent, const char* text) {
        for (int i = 0; parent && i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == QLatin1String(text)) return parent->child(i);
        return nullptr;
    }
};

TEST_F(ReferencePanelTest, TreeAsBuilt) {
    QTreeWidget& tree = panel().tree();
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    QTreeWidgetItem* functions = topItem("Functions");
    ASSERT_NE(functions, nullptr);
    EXPECT_TRUE(functions->isExpanded());
    EXPECT_TRUE(functions->font(0).bold());
    EXPECT_TRUE(topItem("Constants")->isExpanded());
    EXPECT_TRUE(topItem("Types")->isExpanded());
    QTreeWidgetItem* tess = childItem(functions, "Tessaline");
    ASSERT_NE(tess, nullptr);
    EXPECT_FALSE(tess->isExpanded());
    EXPECT_TRUE(childItem(functions, "Smart card access")->isExpanded());
    EXPECT_EQ(tess->child(0)->text(0), "GetTessalineVersion (var Major, Minor, Release, Build: Integer);");
    EXPECT_FALSE(tess->child(0)->font(0).bold());
    // Hints: a routine's description, nothing for a category.
    EXPECT_TRUE(tess->child(3)->toolTip(0).contains("Writes text to the script output window followed by a line break"));
    EXPECT_TRUE(tess->toolTip(0).isEmpty());
    // The icon follows the expansion.
    EXPECT_EQ(tess->icon(0).cacheKey(), referenceIcon(ReferenceIcon::CategoryClosed).cacheKey());
    tess->setExpanded(true);
    // QIcon::cacheKey() is equal for copies of one icon and differs between icons built
    // separately, so this holds only if referenceIcon() hands out the same icon each time.
    EXPECT_EQ(tess->icon(0).cacheKey(), referenceIcon(ReferenceIcon::CategoryOpen).cacheKey());
    tess->setExpanded(false);
    EXPECT_EQ(tess->icon(0).cacheKey(), referenceIcon(ReferenceIcon::CategoryClosed).cacheKey());
}

TEST_F(ReferencePanelTest, SearchShowsTheListAndClearingTheTree) {
    components::QxEdit& box = panel().searchBox();
    EXPECT_EQ(box.emptyText(), "Search for functions");
    EXPECT_TRUE(box.showSerchImage());
    EXPECT_FALSE(panel().showsResults());
    box.setFocus();
    // Typed in capitals, because the panel is expected to keep the query in lower case.
    QTest::keyClicks(&box, "DUMP");
    EXPECT_TRUE(panel().showsResults());
    EXPECT_EQ(panel().query(), "dump");
    QListWidget& list = panel().resultList();
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    EXPECT_EQ(texts, (QStringList{"DumpBuffer (Buffer: TBuffer);",
                                  "DumpBufferF (Caption: string; Buffer: TBuffer; Width: Integer; Color: TColor);"}));
    // Descriptions are searched too.
    box.setText("Script Output Window");
    texts.clear();
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    // Only membership is checked here, since the hints of other routines may contain the phrase
    // too.
    EXPECT_TRUE(texts.contains("ClearConsole;"));
    EXPECT_TRUE(texts.contains("WriteLn (s: string);"));
    // A blank query shows the tree again.
    box.setText("   ");
    EXPECT_FALSE(panel().showsResults());
    box.clear();
    EXPECT_FALSE(panel().showsResults());
    // A query nothing contains leaves an empty list.
    box.setText("zzzqqq");
    EXPECT_TRUE(panel().showsResults());
    EXPECT_EQ(list.count(), 0);
}

TEST_F(ReferencePanelTest, SearchBoxUndoesOneEditAtATime) {
    components::QxEdit& box = panel().searchBox();
    box.setFocus();
    QTest::keyClicks(&box, "ab");
    // Each typed character is an undo step of its own, so one undo takes back the b and leaves the
    // a.
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box.text(), "a");
    EXPECT_EQ(panel().query(), "a");
    QTest::keyClick(&box, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(box.text(), "ab");
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    // Typing after an undo starts a new branch: the text goes from "a" to "ac", and the undone b
    // can no longer be redone.
    QTest::keyClicks(&box, "c");
    EXPECT_EQ(box.text(), "ac");
    QTest::keyClick(&box, Qt::Key_Y, Qt::ControlModifier); // the redo was dropped
    EXPECT_EQ(box.text(), "ac");
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
    // Two undos take back the c and then the a. The empty query also brings the tree back.
    EXPECT_EQ(box.text(), "");
    EXPECT_FALSE(panel().showsResults());
    // With a length limit a selected character is replaced.
    box.setMaxLength(3);
    box.setText("abc");
    // The text already has the full three characters, but replacing the selected b does not make
    // it longer, so "abc" becomes "adc". The e that follows has no selection to replace and is
    // refused.
    box.setSelection(1, 1);
    QTest::keyClicks(&box, "d");
    EXPECT_EQ(box.text(), "adc");
    QTest::keyClicks(&box, "e");
    EXPECT_EQ(box.text(), "adc");
}

TEST_F(ReferencePanelTest, ResultRowsAreDrawnWithTheirColours) {
    // A fixed size leaves room for the rows whose pixels are read below.
    panel().resize(300, 400);
    panel().searchBox().setText("timeout");
    QListWidget& list = panel().resultList();
    ASSERT_GE(list.count(), 1);
    list.setCurrentRow(0);
    QApplication::processEvents();
    // The picture covers the viewport, and visualItemRect() uses viewport coordinates, so row
    // positions can be used as pixel positions.
    const QImage shot = list.viewport()->grab().toImage();
    const QRect first = list.visualItemRect(list.item(0));
    EXPECT_EQ(first.height(), 28);
    // Two pixels in from the top right corner shows the row's background: tinted for the current
    // row, white for the one after it.
    EXPECT_EQ(QColor(shot.pixel(first.right() - 2, first.top() + 2)), QColor(232, 232, 255));
    if (list.count() > 1) {
        const QRect second = list.visualItemRect(list.item(1));
        EXPECT_EQ(QColor(shot.pixel(second.right() - 2, second.top() + 2)), QColor(Qt::white));
    }
    // Some text is black, the description line below it grey.
    bool black = false, grey = false;
    // The row is 28 pixels high, with the name in the upper 14 and the description in the lower
    // 14. One pixel of the exact colour is enough, since smoothed glyph edges are blends.
    for (int y = first.top(); y < first.top() + 14; ++y)
        for (int x = first.left() + 20; x < first.right(); ++x)
            black |= QColor(shot.pixel(x, y)) == QColor(Qt::black);
    for (int y = first.top() + 14; y <= first.bottom(); ++y)
        for (int x = first.left() + 32; x < first.right(); ++x)
            grey |= QColor(shot.pixel(x, y)) == QColor(96, 96, 96);
    EXPECT_TRUE(black);
    EXPECT_TRUE(grey);
}

TEST_F(ReferencePanelTest, DoubleClickInsertsTheName) {
    editor().setText("x := ;\n");
    // "x := " is five characters long, so the cursor stands right before the semicolon.
    editor().setCursorPosition(0, 5);
    panel().searchBox().setText("pcscerrortostr");
    QListWidget& list = panel().resultList();
    // The routine is listed under three categories, which gives three rows with the same name; the
    // middle one is used.
    ASSERT_EQ(list.count(), 3);
    QApplication::processEvents();
    const QRect r = list.visualItemRect(list.item(1));
    doubleClick(list.viewport(), r);
    // Only the name is inserted, without the parameters and result type that the row shows.
    EXPECT_EQ(editor().text(0), "x := PCSCErrorToString;\n");
    // From the tree, over a selection.
    panel().searchBox().clear();
    // Selects exactly the inserted name: it is 17 characters long, so it runs from column 5 to
    // column 22.
    editor().setSelection(0, 5, 0, 22);
    QTreeWidgetItem* tess = childItem(topItem("Functions"), "Tessaline");
    // The rows under a collapsed node have no rectangle to click on, so the category is opened and
    // the row scrolled into view first.
    tess->setExpanded(true);
    QTreeWidgetItem* clear = tess->child(1);
    panel().tree().scrollToItem(clear);
    QApplication::processEvents();
    doubleClick(panel().tree().viewport(), panel().tree().visualItemRect(clear));
    EXPECT_EQ(editor().text(0), "x := ClearConsole;\n");
    // A category inserts nothing.
    doubleClick(panel().tree().viewport(), panel().tree().visualItemRect(tess));
    EXPECT_EQ(editor().text(0), "x := ClearConsole;\n");
}

TEST_F(ReferencePanelTest, EditorHintsFromTheDictionary) {
    ScriptEditor& e = editor();
    e.setText("");
    e.setFocus();
    QTest::keyClicks(&e, "SetResponseBufferSize(");
    // The opening bracket after a known routine brings up its parameter hint, and the closing one
    // takes it away.
    EXPECT_TRUE(e.SendScintilla(QsciScintilla::SCI_CALLTIPACTIVE));
    QTest::keyClicks(&e, "264)");
    EXPECT_FALSE(e.SendScintilla(QsciScintilla::SCI_CALLTIPACTIVE));
    // An unknown routine gets no parameter hint.
    QTest::keyClicks(&e, ";");
    QTest::keyClick(&e, Qt::Key_Return);
    QTest::keyClicks(&e, "MyOwn (");
    EXPECT_FALSE(e.SendScintilla(QsciScintilla::SCI_CALLTIPACTIVE));

    // A word taken from the completion list is written as the dictionary writes it.
    e.setText("x := writeln");
    // The signal is emitted by hand, so no completion list has to be open. The 5 is the position
    // where the word starts, after "x := ".
    emit e.SCN_AUTOCCOMPLETED("writeln", 5, 0, 0);
    EXPECT_EQ(e.text(), "x := WriteLn");
    e.setText("x := myvar");
    emit e.SCN_AUTOCCOMPLETED("myvar", 5, 0, 0);
    EXPECT_EQ(e.text(), "x := myvar");
}

TEST_F(ReferencePanelTest, HintOverAWordInTheEditor) {
    ScriptEditor& e = editor();
    e.setText("begin\n  WriteLn('x');\nend.\n");
    // Lines and columns count from 0: "begin" and its line break take 6 positions, and column 4 of
    // the next line lies inside WriteLn, which gives position 10.
    const int writeLn = static_cast<int>(e.positionFromLineIndex(1, 4));
    emit e.SCN_DWELLSTART(writeLn, 10, 10);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains("followed by a line break"));
    emit e.SCN_DWELLEND(writeLn, 10, 10);
    // Qt hides a tooltip after a short delay, so the check has to wait for it. The result is not
    // needed, because the next line tests the same condition.
    waitFor([] { return !QToolTip::isVisible(); }, 1000);
    EXPECT_FALSE(QToolTip::isVisible());
    // A keyword has no hint.
    emit e.SCN_DWELLSTART(1, 10, 10);
    // Position 1 lies inside "begin", which is in the dictionary but has no description.
    EXPECT_FALSE(QToolTip::isVisible());
}

} // namespace
} // namespace tessaline::shell::testing
