// The main window's commands as the user meets them: captions, tool tips with shortcuts,
// menus, initial states, and the states a run and the documents give.
#include <map>

#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

#include "window_fixture.h"

namespace tessaline::shell::testing {
namespace {

using C = CommandId;

TEST_F(WindowTest, TitleMenusAndToolTips) {
    // The version follows the V with no space, and TESSALINE_VERSION must be a string literal for
    // QStringLiteral to accept it.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tessaline V") + QStringLiteral(TESSALINE_VERSION));
    QStringList menus;
    for (QAction* a : window->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"File", "Edit", "Search", "Run", "Settings", "Help"}));
    EXPECT_EQ(window->action(C::ARun)->toolTip(), "Run script (F9)");
    EXPECT_EQ(window->action(C::AFind)->toolTip(), "Find in editor (Ctrl+F)");
    EXPECT_EQ(window->action(C::ASaveAll)->toolTip(), "Save all open scripts (Ctrl+Shift+S)");
    EXPECT_EQ(window->action(C::ACloseAllOthers)->toolTip(),
              "Close all scripts except the current one (Ctrl+Alt+F4)");
    // A command without a shortcut shows its bare hint, with no empty brackets.
    EXPECT_EQ(window->action(C::AClearLog)->toolTip(), "Clear script output");
    EXPECT_EQ(window->action(C::AStop)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F2));
    EXPECT_EQ(window->action(C::AInfo)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));

    // The File menu is taken by position, which relies on the menu order compared above.
    QMenu* file = window->menuBar()->actions().first()->menu();
    QStringList items;
    // Separators have no text of their own here, so a dash stands for them and the grouping is
    // compared together with the order.
    for (QAction* a : file->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"&New empty script", "&New script skeleton", "&Open...", "&Save",
                                  "Save &as...", "Sa&ve all", "-", "&Recently used files", "-",
                                  "&Close script", "Clos&e all scripts", "Close all &but current script", "-",
                                  "&Print...", "-", "E&xit"}));
    // The tool bar is found by its object name, so renaming that object breaks the lookup even if
    // the bar looks the same.
    auto* tools = window->findChild<QToolBar*>("MainToolBar");
    ASSERT_TRUE(tools);
    EXPECT_EQ(tools->actions().first(), window->action(C::ANew));
}

TEST_F(WindowTest, InitialStates) {
    EXPECT_FALSE(enabled(C::AStop));
    // The fixture removes the stored MRU entries before it builds the window, so the list is empty
    // here whatever an earlier test left.
    EXPECT_FALSE(enabled(C::AMRUList));
    EXPECT_FALSE(enabled(C::ASave));
    EXPECT_FALSE(enabled(C::ASelectAll)); // the empty first document
    EXPECT_FALSE(enabled(C::ACloseAllOthers));
    EXPECT_TRUE(enabled(C::ARun));
    EXPECT_EQ(docs().current()->caption, "New 1");
    // Panel 0 shows the caret's line and column counted from 1, panel 1 the typing mode and panel
    // 3 the caption after two blanks. Panel 2 belongs to the modified state, tested further down.
    EXPECT_EQ(window->statusPanel(0)->text(), "1:1");
    EXPECT_EQ(window->statusPanel(1)->text(), "Insert");
    EXPECT_EQ(window->statusPanel(3)->text(), "  New 1");
    EXPECT_EQ(window->logTabs().currentIndex(), 0);
}

// Every command's hint as the tool tip shows it, and the same shortcut text in the menus.
TEST_F(WindowTest, EveryHintShowsItsShortcut) {
    // The texts are written out in full instead of being built from the command table, so a
    // changed hint or shortcut there shows up as a difference.
    const std::map<C, QString> expected = {
        {C::ANew, "New empty script (Ctrl+N)"},
        {C::ANewSkel, "New script skeleton (Ctrl+Alt+N)"},
        {C::AOpen, "Open script file (Ctrl+O)"},
        {C::ASave, "Save script to file (Ctrl+S)"},
        {C::ASaveAs, "Save script with a new name (F12)"},
        {C::ASaveAll, "Save all open scripts (Ctrl+Shift+S)"},
        {C::AMRUList, "Recently used files"},
        {C::AClose, "Close current script (Ctrl+F4)"},
        {C::ACloseAll, "Close all scripts (Ctrl+Shift+F4)"},
        {C::ACloseAllOthers, "Close all scripts except the current one (Ctrl+Alt+F4)"},
        {C::APrint, "Print script (Ctrl+P)"},
        {C::AExit, "Exit application (Alt+F4)"},
        {C::AUndo, "Undo last change (Ctrl+Z)"},
        {C::ARedo, "Redo last undone change (Ctrl+Y)"},
        {C::ACopy, "Copy selected text to clipboard (Ctrl+C)"},
        {C::APaste, "Paste text from clipboard into selection (Ctrl+V)"},
        {C::ACut, "Cut selected text to clipboard (Ctrl+X)"},
        {C::ASelectAll, "Select all (Ctrl+A)"},
        {C::AIncIndent, "Increase indent (Ctrl+I)"},
        {C::ADecIndent, "Decrease indent (Ctrl+U)"},
        {C::AFind, "Find in editor (Ctrl+F)"},
        {C::AFindNext, "Find next occurence of the search text (F3)"},
        {C::AReplace, "Replace text (Ctrl+R)"},
        {C::ARun, "Run script (F9)"},
        {C::AStop, "Stop script execution (Ctrl+F2)"},
        {C::ACompile, "Check the script's syntax (Ctrl+F9)"},
        {C::AClearLog, "Clear script output"},
        {C::ACopyLog, "Copy script output to clipboard"},
        {C::ASaveLog, "Save script output to file"},
        {C::APrintLog, "Print script output"},
        {C::AClearSearch, "Clear messages"},
        {C::ACopySearch, "Copy messages to clipboard"},
        {C::ASaveSearch, "Save messages to file"},
        {C::APrintSearch, "Print messages"},
        {C::AFont, "Change font"},
        {C::AHelp, "Show help (F1)"},
        {C::AInfo, "Show info about Tessaline (Shift+F1)"},
        {C::AFormatText, " (Ctrl+Alt+F)"}, // no hint: the command is a shortcut only
        {C::ACopyFormatted, " (Ctrl+Alt+C)"},
    };
    // The loop runs over the command table, not over the map, so a command added to the table
    // without an expected text fails the test.
    for (const CommandInfo& c : kCommands) {
        SCOPED_TRACE(std::string(c.name));
        QAction* a = window->action(c.id);
        const auto it = expected.find(c.id);
        // Stops the test before the iterator is dereferenced below, which would be undefined for a
        // missing entry.
        ASSERT_NE(it, expected.end()) << "no expected hint";
        EXPECT_EQ(a->toolTip(), it->second);
        // The menu's shortcut text is compared with the end of the tool tip, so the two cannot
        // drift apart. For ARun the action gives "F9" and the hint must end in " (F9)"; for
        // AClearLog it gives nothing and the hint must not end in a bracket.
        const QString menuText = a->shortcut().toString(QKeySequence::NativeText);
        if (menuText.isEmpty())
            EXPECT_FALSE(it->second.endsWith(')'));
        else
            EXPECT_TRUE(it->second.endsWith(" (" + menuText + ")")) << menuText.toStdString();
    }
}

TEST_F(WindowTest, DocumentStateDrivesTheFileCommands) {
    // The helper lets the event loop run after inserting, so pending updates of the actions are
    // done before the checks.
    type("begin end.");
    EXPECT_TRUE(enabled(C::ASave));
    EXPECT_TRUE(enabled(C::ASelectAll));
    EXPECT_TRUE(enabled(C::AUndo));
    EXPECT_EQ(window->statusPanel(2)->text(), "Modified");
    // The commands follow the current tab from here on: ASave looks at the new, unmodified
    // document, while ASaveAll still counts the modified one behind it.
    trigger(C::ANew);
    EXPECT_EQ(docs().current()->caption, "New 2");
    EXPECT_FALSE(enabled(C::ASave));   // the new current tab is not modified
    EXPECT_TRUE(enabled(C::ASaveAll)); // the first one is
    EXPECT_TRUE(enabled(C::ACloseAllOthers));
    editor().insert("\n");
    // A selected line break is enough to enable copying, although the same text counts as empty
    // for ASelectAll below.
    editor().selectAll();
    EXPECT_TRUE(enabled(C::ACopy));
    editor().setText("\n");
    EXPECT_FALSE(enabled(C::ASelectAll)); // one line break is an empty document
}

TEST_F(WindowTest, RunningStateHoldsWhileTheUserWorks) {
    editor().setText("var i: Integer;\nbegin\n  i := 0;\n  while True do i := i + 1;\nend.\n");
    // Clearing the flag makes the modified state checked after the run the work of the typing
    // during it, not of this setText.
    docs().current()->editor()->setModified(false);
    bool checkedDuringRun = false;
    // The timer is set before the run starts because trigger(C::ARun) returns only when the script
    // has ended. It fires from the events handled during the run, and the window as context object
    // drops it if the window is destroyed first.
    QTimer::singleShot(100, window.get(), [&] {
        // The user types, selects and the clipboard changes while the script loops.
        editor().insert("x");
        editor().selectAll();
        QApplication::clipboard()->setText("clip");
        // Delivers what the edit, the selection and the clipboard change have queued. Handlers for
        // these normally enable commands such as copy and paste, and the loop below checks that
        // they do not do so during a run.
        QApplication::processEvents();
        EXPECT_TRUE(window->runner().running());
        // AStop is the one command expected to be enabled, and it is checked separately; ANewSkel
        // is left out, so its state during a run is not fixed here.
        for (const CommandInfo& c : kCommands)
            if (c.id != C::AStop && c.id != C::ANewSkel) {
                EXPECT_FALSE(enabled(c.id)) << c.name;
            }
        EXPECT_TRUE(enabled(C::AStop));
        // The tab bar is off, so the user cannot switch documents with it, but the editor still
        // takes input.
        EXPECT_FALSE(window->scriptTabs().tabBar()->isEnabled());
        EXPECT_TRUE(editor().isEnabled());
        checkedDuringRun = true;
        // The script loops without end, so this must stay the last step: without it the call that
        // started the run would not come back.
        trigger(C::AStop);
    });
    trigger(C::ARun);
    // Shows that the timer's checks really ran; had the script ended early, they would have been
    // skipped without a failure.
    EXPECT_TRUE(checkedDuringRun);
    EXPECT_FALSE(enabled(C::AStop));
    EXPECT_TRUE(enabled(C::ARun));
    EXPECT_TRUE(window->scriptTabs().tabBar()->isEnabled());
    // The text typed during the run is kept, and so is its modified state.
    EXPECT_TRUE(docs().current()->isModified());
    EXPECT_TRUE(enabled(C::ASave));
    EXPECT_FALSE(enabled(C::ACloseAllOthers)); // one tab
    // The line breaks around the console's text are trimmed, so the cancel message must be its
    // entire content.
    EXPECT_EQ(window->console().toPlainText().trimmed(), "Script execution cancelled by user");
}

TEST_F(WindowTest, HelpAndMakerTexts) {
    trigger(C::AHelp);
    // The index below needs this entry; the size also shows that opening the window has logged no
    // prompt before.
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(prompts.log[0].kind, "information");
    EXPECT_TRUE(
        prompts.log[0].text.starts_with("<b>Using Tessaline requires <u>basic</u> knowledge about Pascal."));
    // The opening words and the number of lines are compared, so the wording further down can
    // change without touching this test.
    EXPECT_EQ(splitPromptLines(prompts.log[0].text).size(), 8u);
    // The second prompt is appended after the help text, hence back() here instead of index 0.
    window->showMaker(hostlib::kMakerText);
    EXPECT_EQ(prompts.log.back().text, "Tessaline was made by Edvin Tolland.");
}

} // namespace
} // namespace tessaline::shell::testing
