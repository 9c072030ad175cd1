// Find and replace in the window: the dialog's options as it opens (a user's selection or
// the previous hit), Find, F3 forwards and backwards, Count, Replace and Replace all, and
// the dialog itself with its buttons and histories.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include "shell/console/search_hits_view.h"
#include "window_fixture.h"

namespace tessaline::shell::testing {
namespace {

class SearchTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        window->searchDialog = [this](QWidget*, SearchRequest& r) {
            opened.push_back(r);
            if (answers.empty()) return false;
            const Answer a = answers.front();
            answers.erase(answers.begin());
            pushHistory(r.findHistory, a.find);
            if (r.replace) pushHistory(r.replaceHistory, a.with);
            r.options.set(SearchOptions::kForward, a.forward);
            if (a.wholeWords) r.options.set(SearchOptions::kWholeWords, true);
            r.action = a.action;
            return true;
        };
    }
    struct Answer {
        Answer(std::string f, int a = 0, bool fw = true, std::string w = {}, bool whole = false)
            : find(std::move(f)), action(a), forward(fw), with(std::move(w)), wholeWords(whole) {}
        std::string find;
        int action;
        bool forward;
        std::string with;
        bool wholeWords;
    };
    std::string selected() { return editor().selectedText().toStdString(); }
    int selectedLine() {
        int l1, i1, l2, i2;
        editor().getSelection(&l1, &i1, &l2, &i2);
        return l1;
    }
    std::vector<SearchRequest> opened;
    std::vector<Answer> answers;
};

TEST_F(SearchTest, FindThenF3ContinuesPastTheHit) {
    editor().setText("Write(1);\nWrite(2);\n\tWrite(3);\n");
    editor().setCursorPosition(0, 0);
    answers.push_back(Answer{"write"});
    trigger(CommandId::AFind);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(opened[0].options.has(SearchOptions::kSelectedText));
    EXPECT_TRUE(opened[0].options.has(SearchOptions::kFromCursor));
    EXPECT_EQ(selected(), "Write");
    EXPECT_EQ(selectedLine(), 0);
    trigger(CommandId::AFindNext);
    EXPECT_EQ(selectedLine(), 1);
    trigger(CommandId::AFindNext);
    EXPECT_EQ(selectedLine(), 2);
    trigger(CommandId::AFindNext);
    EXPECT_EQ(prompts.log.back().text, "Finished searching the document.|The search item was not found.");

    // Backwards: the next dialog continues from the hit (global, from the cursor).
    answers.push_back(Answer{"write", 0, false});
    trigger(CommandId::AFind);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_FALSE(opened[1].options.has(SearchOptions::kSelectedText));
    EXPECT_EQ(selectedLine(), 1);
    trigger(CommandId::AFindNext);
    EXPECT_EQ(selectedLine(), 0);
    EXPECT_EQ(window->findHistory(), std::vector<std::string>{"write"});
}

TEST_F(SearchTest, AUserSelectionOpensTheDialogOnTheSelectedText) {
    editor().setText("x := 1; Write(x);\nWrite(2);\n");
    editor().setSelection(0, 8, 0, 13); // "Write", selected by the user
    answers.push_back(Answer{"x", 1});  // Count within the selection
    trigger(CommandId::AFind);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].options.has(SearchOptions::kSelectedText));
    EXPECT_FALSE(opened[0].options.has(SearchOptions::kFromCursor));
    EXPECT_EQ(prompts.log.back().text, "The search item was not found.");
    // The scope is not kept: without a selection the next dialog opens global.
    editor().setCursorPosition(0, 0);
    answers.push_back(Answer{"x", 1});
    trigger(CommandId::AFind);
    EXPECT_FALSE(opened[1].options.has(SearchOptions::kSelectedText));
    EXPECT_EQ(prompts.log.back().text, "2 occurences of the search item found.");
    answers.push_back(Answer{"x :=", 1});
    trigger(CommandId::AFind);
    EXPECT_EQ(prompts.log.back().text, "1 occurence of the search item found.");
    // Nothing found, and a cancelled dialog.
    answers.push_back(Answer{"absent"});
    trigger(CommandId::AFind);
    EXPECT_EQ(prompts.log.back().text, "The search item was not found.");
    const size_t shown = prompts.log.size();
    trigger(CommandId::AFind);
    EXPECT_EQ(prompts.log.size(), shown);
}

TEST_F(SearchTest, WholeWordsFindTabIndentedWords) {
    editor().setText("Writer;\n\tWrite(1);\n");
    editor().setCursorPosition(0, 0);
    answers.push_back(Answer{"Write", 0, true, "", true});
    trigger(CommandId::AFind);
    EXPECT_EQ(selected(), "Write");
    EXPECT_EQ(selectedLine(), 1);
}

TEST_F(SearchTest, ReplaceOnceAllAndInAllScripts) {
    editor().setText("a b a b a\n");
    editor().setCursorPosition(0, 0);
    answers.push_back(Answer{"a", 0, true, "xy"});
    trigger(CommandId::AReplace);
    EXPECT_EQ(editor().text(), "xy b a b a\n");
    EXPECT_EQ(selected(), "xy");
    answers.push_back(Answer{"a", 1, true, "A"});
    trigger(CommandId::AReplace);
    EXPECT_EQ(editor().text(), "xy b A b A\n");
    EXPECT_EQ(prompts.log.back().text, "2 occurences of the search item replaced.");
    // Replace all is one undo step.
    editor().undo();
    EXPECT_EQ(editor().text(), "xy b a b a\n");
    answers.push_back(Answer{"zz", 0, true, "q"});
    trigger(CommandId::AReplace);
    EXPECT_EQ(prompts.log.back().text, "The search item was not found.");

    trigger(CommandId::ANew);
    editor().setText("b\n");
    answers.push_back(Answer{"b", 2, true, "c"});
    trigger(CommandId::AReplace);
    EXPECT_EQ(prompts.log.back().text, "3 occurences of the search item replaced.");
    EXPECT_EQ(docs().page(0)->editor()->text(), "xy c a c a\n");
    EXPECT_EQ(editor().text(), "c\n");
}

TEST_F(SearchTest, FindAllListsTheHitsPerDocument) {
    editor().setText("a\nb\nWrite(1); Write(2);\nc\nd\ne\n\tWrite(3);\n");
    editor().setCursorPosition(0, 0);
    window->logTabs().setCurrentIndex(1);
    answers.push_back(Answer{"write", 2});
    trigger(CommandId::AFind);
    MessagesView& m = window->messages();
    ASSERT_EQ(m.count(), 3);
    EXPECT_EQ(m.item(0)->text(), "New 1 (3 hits)");
    EXPECT_EQ(m.item(1)->text(), "Line 3: Write(1); Write(2);");
    EXPECT_EQ(m.item(2)->text(), "Line 7: \tWrite(3);");
    EXPECT_EQ(m.item(1)->data(kHitColumnsRole).value<QList<int>>(), (QList<int>{1, 11}));
    EXPECT_EQ(window->logTabs().currentIndex(), 0);
    EXPECT_TRUE(enabled(CommandId::AClearSearch));

    // The heading's box collapses and expands its hits; only a press and release on it counts.
    QApplication::processEvents();
    const QRect heading = m.visualItemRect(m.item(0));
    QTest::mouseClick(m.viewport(), Qt::LeftButton, {}, QPoint(8, heading.center().y()));
    EXPECT_TRUE(m.isRowHidden(1));
    EXPECT_TRUE(m.isRowHidden(2));
    QTest::mouseClick(m.viewport(), Qt::LeftButton, {}, QPoint(8, heading.center().y()));
    EXPECT_FALSE(m.isRowHidden(1));
    QTest::mouseClick(m.viewport(), Qt::LeftButton, {}, QPoint(40, heading.center().y()));
    EXPECT_FALSE(m.isRowHidden(1));
    // Copying the heading alone gives its text.
    m.clearSelection();
    m.item(0)->setSelected(true);
    EXPECT_EQ(m.linesText(false), "New 1 (3 hits)");
    // Double-clicking a hit puts the caret at the start of its line.
    const QRect hit = m.visualItemRect(m.item(2));
    QTest::mouseClick(m.viewport(), Qt::LeftButton, {}, hit.center());
    QTest::mouseDClick(m.viewport(), Qt::LeftButton, {}, hit.center());
    int line = -1, index = -1;
    editor().getCursorPosition(&line, &index);
    EXPECT_EQ(line, 6);
    EXPECT_EQ(index, 0);

    // One hit reads "1 hit"; nothing found anywhere keeps the tab and says so.
    trigger(CommandId::ANew);
    editor().setText("Write\n");
    answers.push_back(Answer{"write(3)", 3});
    trigger(CommandId::AFind);
    EXPECT_EQ(m.item(m.count() - 1)->text(), "Line 7: \tWrite(3);");
    EXPECT_EQ(m.item(m.count() - 2)->text(), "New 1 (1 hit)");
    window->logTabs().setCurrentIndex(1);
    answers.push_back(Answer{"absent", 3});
    trigger(CommandId::AFind);
    EXPECT_EQ(prompts.log.back().text, "The search item was not found.");
    EXPECT_EQ(window->logTabs().currentIndex(), 1);
}

TEST_F(SearchTest, TheDialogsControlsAndHistory) {
    window->searchDialog = runSearchDialog;
    editor().setText("one two one\n");
    editor().setCursorPosition(0, 0);
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<SearchDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "Find text");
        EXPECT_EQ(d->button(0)->text(), "Find");
        EXPECT_EQ(d->button(1)->text(), "Count");
        EXPECT_FALSE(d->button(0)->isEnabled()); // no text yet
        QTest::keyClicks(d->findBox().lineEdit(), "one");
        EXPECT_TRUE(d->button(0)->isEnabled());
        checked = true;
        QTest::keyClick(d, Qt::Key_Return); // Enter presses Find
    });
    trigger(CommandId::AFind);
    EXPECT_TRUE(checked);
    EXPECT_EQ(window->findHistory(), std::vector<std::string>{"one"});
    EXPECT_EQ(selected(), "one");

    // The history fills the box; Escape cancels.
    checked = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<SearchDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->findBox().currentText(), "one");
        checked = true;
        QTest::keyClick(d, Qt::Key_Escape);
    });
    trigger(CommandId::AFind);
    EXPECT_TRUE(checked);
    EXPECT_EQ(selected(), "one");
}

} // namespace
} // namespace tessaline::shell::testing
