// Documents and tabs: opening, saving and closing with every question they ask.
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "window_fixture.h"

namespace tessaline::shell::testing {
namespace {

using C = CommandId;

// The tests put their answers in place before they trigger a command, because dialogs and
// questions are answered during the call. In prompts.answers 0 is the first button, 1 the second
// and 2 the third, or Yes, No and Cancel for the save question. An empty entry in
// dialogs.saveAnswers stands for a cancelled dialog.
class Documents : public WindowTest {
protected:
    // N tabs, each modified, captions "New 1" .. "New N".
    void modifiedTabs(int n) {
        // The window starts with one tab, so this fills "New 1" and the loop adds the other n - 1.
        type("a");
        for (int i = 1; i < n; ++i) {
            trigger(C::ANew);
            type("b");
        }
    }
    QStringList captions() {
        QStringList c;
        for (int i = 0; i < docs().count(); ++i)
            c << docs().page(i)->caption;
        return c;
    }
};

TEST_F(Documents, OpenReusesTheUntouchedFirstTabAndActivatesOpenFiles) {
    const QString a = writeFile("a.pass", "begin end.");
    ASSERT_TRUE(docs().OpenFile(a));
    // The empty, unmodified start tab takes the file, so no second tab appears.
    EXPECT_EQ(docs().count(), 1);
    EXPECT_EQ(docs().current()->caption, "a.pass");
    EXPECT_EQ(editor().text(), "begin end.");
    EXPECT_FALSE(docs().current()->isModified());
    trigger(C::AUndo); // loading is not an undo step
    EXPECT_EQ(editor().text(), "begin end.");
    trigger(C::ANew);
    ASSERT_TRUE(docs().OpenFile(a));
    // The new tab is the second one. Opening the same file again goes back to its existing tab and
    // adds no third.
    EXPECT_EQ(docs().count(), 2);
    EXPECT_EQ(docs().current()->fileName, a);
    // A name that differs in letter case is another file here.
    const QString upper = writeFile("A.pass", "x");
    docs().OpenFile(upper);
    EXPECT_EQ(docs().count(), 3);
    EXPECT_FALSE(docs().OpenFile(dir.filePath("missing.pass")));
    EXPECT_EQ(docs().count(), 3);
}

TEST_F(Documents, FileNamesAreShownAsPlainText) {
    const QString odd = writeFile("<b>R&D|x.pass", "begin end.");
    ASSERT_TRUE(docs().OpenFile(odd));
    EXPECT_EQ(window->statusPanel(3)->textFormat(), Qt::PlainText);
    EXPECT_EQ(window->statusPanel(3)->text(), "  " + odd);
    EXPECT_EQ(docs().current()->caption, "<b>R&D|x.pass");
    EXPECT_EQ(window->scriptTabs().tabText(0), "<b>R&&D|x.pass"); // "&" is no mnemonic here
    type("x");
    // No closes the tab without saving, so no save dialog has to be answered.
    prompts.answers = {1};
    trigger(C::AClose);
    // The save question holds the caption as one literal: no tag, no line break from it.
    ASSERT_EQ(prompts.questions().size(), 1u);
    const auto lines = splitPromptLines(prompts.questions()[0]);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(promptLiteral("<b>R&D|x.pass")), std::string::npos);
}

TEST_F(Documents, AFailedOpenChangesNothing) {
    // The name is not const because it may be replaced below by a file that cannot be read even by
    // root.
    QString locked = writeFile("locked.pass", "secret");
    chmod(locked.toLocal8Bit().constData(), 0);
    // Root reads any file: a file whose reading fails (this process's memory at offset 0)
    // stands in then.
    if (QFile(locked).open(QIODevice::ReadOnly)) locked = "/proc/self/mem";
    EXPECT_FALSE(docs().OpenFile(locked));
    EXPECT_EQ(docs().count(), 1);
    // The start tab must stay as it was: no file name, the old caption, and exactly one error
    // shown.
    EXPECT_TRUE(docs().current()->fileName.isEmpty());
    EXPECT_EQ(docs().current()->caption, "New 1");
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(prompts.log[0].kind, "error");
}

TEST_F(Documents, SaveAsProposesPassAndAsksAfterTheExtensionIsAdded) {
    const QString pas = writeFile("x.pas", "begin end.");
    docs().OpenFile(pas);
    const QString existing = writeFile("foo.pass", "old");
    // "foo" becomes foo.pass, which exists: the question names it, "No" opens the dialog
    // again, and the second choice is saved.
    dialogs.saveAnswers = {{dir.filePath("foo")}, {dir.filePath("bar")}};
    prompts.answers = {1};
    ASSERT_TRUE(docs().saveCurrent(true));
    EXPECT_EQ(dialogs.proposals.first(), dir.filePath("x.pass"));
    ASSERT_EQ(prompts.questions().size(), 1u);
    const auto& q = prompts.log.back().request;
    // The question shows the full path with the extension added, since that is the file which
    // would be overwritten.
    EXPECT_NE(q.text.find(existing.toStdString()), std::string::npos);
    EXPECT_EQ(q.buttons, kFirstButton | kSecondButton);
    // No is the default, so pressing Enter by habit does not replace the file.
    EXPECT_EQ(q.defaultButton, 1);
    EXPECT_EQ(q.captions[0], "&Yes");
    EXPECT_EQ(q.captions[1], "&No");
    EXPECT_EQ(readFile(existing), "old");
    EXPECT_EQ(readFile(dir.filePath("bar.pass")), "begin end.");
    EXPECT_EQ(docs().current()->caption, "bar.pass");
}

TEST_F(Documents, UnnamedDocumentProposesItsCaptionInTheSaveFolder) {
    trigger(C::ANew);
    trigger(C::ANew);
    type("begin end.");
    // The stored folder ends in a slash, and the proposal must still have just one between folder
    // and name.
    WriteSettingString("FileSaveFolder", dir.path() + "/");
    dialogs.saveAnswers = {{}}; // cancelled
    EXPECT_FALSE(docs().saveCurrent(false));
    EXPECT_EQ(dialogs.proposals.first(), dir.filePath("New 3.pass"));
    EXPECT_TRUE(docs().current()->isModified());
}

TEST_F(Documents, AFailedSaveKeepsTheOldFileAndTheDocumentModified) {
    const QString path = writeFile("keep.pass", "old text");
    // Runs one way of failing and checks what they have in common. The log is cleared first so
    // that exactly one error belongs to this attempt.
    auto expectFailedSave = [&](const char* how, const std::function<bool()>& save) {
        SCOPED_TRACE(how);
        prompts.log.clear();
        EXPECT_FALSE(save());
        EXPECT_EQ(readFile(path), "old text");
        // Hidden files are listed too, so a temporary file left behind by the failed save would be
        // found.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.pass"});
        EXPECT_TRUE(docs().current()->isModified());
        ASSERT_EQ(prompts.log.size(), 1u);
        EXPECT_EQ(prompts.log.back().kind, "error");
        EXPECT_TRUE(prompts.log.back().text.starts_with("Unable to save \""));
    };
    docs().OpenFile(path);
    // The typed text alone is longer than the 16 bytes allowed below, so the write cannot
    // complete.
    type("new text longer than the file may grow ");

    // The write itself fails half-way (the file-size limit holds for root too).
    expectFailedSave("write fails", [&] {
        struct rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        // Going over the file-size limit raises SIGXFSZ, which ends the process by default. When
        // it is ignored, the write call fails with an error, and that is the case wanted here.
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Lowers the soft limit and leaves the hard one, so the old value can be set again without
        // special rights.
        small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &small);
        const bool saved = docs().saveCurrent(false);
        // The limit holds for the whole process, so it is lifted before anything else writes to a
        // file, such as the test's own output.
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        return saved;
    });

    // The folder takes no new files (only where its mode is honoured).
    chmod(dir.path().toLocal8Bit().constData(), 0500);
    // Root may write in spite of the mode. The save would then succeed, so the case is left out.
    if (access(dir.path().toLocal8Bit().constData(), W_OK) != 0)
        expectFailedSave("folder read-only", [&] { return docs().saveCurrent(false); });
    // Gives the folder its write permission back, without which its files could not be removed
    // after the test.
    chmod(dir.path().toLocal8Bit().constData(), 0700);
}

TEST_F(Documents, AnUnwritableNameShowsTheErrorAndKeepsTheDocumentModified) {
    type("begin end.");
    // A plain file is used as if it were a folder, so creating "plain/x.pass" fails for root as
    // well.
    const QString plain = writeFile("plain", "a file, not a folder");
    dialogs.saveAnswers = {{plain + "/x"}};
    EXPECT_FALSE(docs().saveCurrent(false));
    ASSERT_EQ(prompts.log.size(), 1u);
    EXPECT_EQ(prompts.log[0].text,
              "Unable to save \"" + promptLiteral((plain + "/x.pass").toStdString()) + "\" ?");
    EXPECT_TRUE(docs().current()->isModified());
    EXPECT_EQ(docs().current()->fileName, plain + "/x.pass"); // the document keeps the new name
    // The document is still modified, so saving can be tried again.
    EXPECT_TRUE(enabled(C::ASave));
}

TEST_F(Documents, SavingKeepsTheFileEncoding) {
    // These three bytes are not valid UTF-8, so the file is read as Latin-1. It must be written
    // back the same way: as UTF-8 the letters would take two bytes apiece and the comparison would
    // fail.
    const QByteArray latin1("WriteLn('\xE4\xF6\xFC');\n");
    const QString path = writeFile("latin.pass", latin1);
    docs().OpenFile(path);
    EXPECT_EQ(editor().text(), QString::fromLatin1(latin1));
    editor().insertAt("// x\n", 0, 0);
    ASSERT_TRUE(docs().saveCurrent(false));
    EXPECT_EQ(readFile(path), "// x\n" + latin1);
    // Valid UTF-8 with a CR LF line end: both must survive an edit of one letter.
    const QByteArray utf8("WriteLn('\xC3\xA4');\r\n");
    const QString u = writeFile("utf8.pass", utf8);
    docs().OpenFile(u);
    editor().insertAt("x", 0, 0);
    ASSERT_TRUE(docs().saveCurrent(false));
    EXPECT_EQ(readFile(u), "x" + utf8);
}

TEST_F(Documents, ClosingTheWindowAsksLastToFirstAndStopsAtCancel) {
    modifiedTabs(3);
    prompts.answers = {1, 2}; // No for "New 3", Cancel for "New 2"
    window->close();
    EXPECT_TRUE(window->isVisible());
    // "New 3" is already gone, because its No took effect before the Cancel. "New 1" was not asked
    // about.
    EXPECT_EQ(captions(), (QStringList{"New 1", "New 2"}));
    ASSERT_EQ(prompts.questions().size(), 2u);
    EXPECT_EQ(splitPromptLines(prompts.questions()[0])[0].find("Save file \""), 0u);
    EXPECT_NE(prompts.questions()[0].find("New 3"), std::string::npos);
    EXPECT_NE(prompts.questions()[1].find("New 2"), std::string::npos);
    const auto& q = prompts.log[0].request;
    EXPECT_EQ(q.buttons, 7);
    // Here the default is Yes, unlike the overwrite question, because saving is the choice that
    // loses nothing.
    EXPECT_EQ(q.defaultButton, 0);
    EXPECT_EQ(q.captions[2], "&Cancel");
}

TEST_F(Documents, CloseAllContinuesPastACancel) {
    modifiedTabs(3);
    prompts.answers = {1, 2, 1}; // New 3: No, New 2: Cancel, New 1: No
    trigger(C::ACloseAll);
    // Cancel keeps just the tab it was given for, and the loop goes on to "New 1".
    EXPECT_EQ(captions(), (QStringList{"New 2"}));
    EXPECT_EQ(prompts.questions().size(), 3u);
}

TEST_F(Documents, TheOnlyTabResetsWithTheCounterRaisedOnlyAfterAQuestion) {
    // The last tab is not removed but emptied, so the count stays at one. Without a question it
    // becomes "New 1" again; after the No below it becomes "New 2".
    trigger(C::AClose); // not modified: the current counter is reused
    EXPECT_EQ(docs().current()->caption, "New 1");
    type("x");
    prompts.answers = {1};
    trigger(C::AClose);
    EXPECT_EQ(docs().current()->caption, "New 2");
    EXPECT_TRUE(editor().text().isEmpty());
    EXPECT_FALSE(docs().current()->isModified());
    // The undo history has to go with the text, or undo would bring back the closed document.
    EXPECT_FALSE(enabled(C::AUndo));
}

TEST_F(Documents, SaveAllStopsAtTheFirstDocumentNotSaved) {
    modifiedTabs(3);
    // The first document gets a name and the second dialog is cancelled. The third is not reached,
    // hence two proposals for three modified tabs.
    dialogs.saveAnswers = {{dir.filePath("one")}, {}};
    docs().saveAll();
    EXPECT_FALSE(docs().page(0)->isModified());
    EXPECT_TRUE(docs().page(1)->isModified());
    EXPECT_TRUE(docs().page(2)->isModified());
    EXPECT_EQ(dialogs.proposals.size(), 2);
}

TEST_F(Documents, ClosingATabActivatesItsNeighbour) {
    // The modified first tab is no longer an untouched start tab.
    modifiedTabs(1);
    trigger(C::ANew);
    trigger(C::ANew);
    trigger(C::ANew); // New 1 (modified) .. New 4
    window->scriptTabs().setCurrentIndex(2);
    // Closing index 3 while 2 is active leaves the active tab alone. Closing the active index 2
    // then selects 1, and closing 1 selects 0.
    docs().CloseDocument(docs().page(3)); // after the active one
    EXPECT_EQ(docs().current()->caption, "New 3");
    docs().CloseDocument(docs().page(2)); // the active one
    EXPECT_EQ(docs().current()->caption, "New 2");
    window->scriptTabs().setCurrentIndex(1);
    docs().CloseDocument(docs().page(1));
    EXPECT_EQ(docs().current()->caption, "New 1");
}

TEST_F(Documents, AutoCorrectionWhenTheWordEnds) {
    editor().setFocus();
    // The blank ends "begn" and the bracket ends "hexdum", so both kinds of word end trigger a
    // correction, and the typed end character stays.
    QTest::keyClicks(&editor(), "begn x hexdum(");
    EXPECT_EQ(editor().text(), "begin x hexdump(");
    // Undo must be able to take a correction back, for a user who meant the word as typed.
    trigger(C::AUndo);
    EXPECT_NE(editor().text(), "begin x hexdump(");
}

TEST_F(Documents, DroppedFilesOpenAsScriptsButNotDuringARun) {
    const QString a = writeFile("drop.pass", "begin end.");
    // Sends the enter event before the drop, in the order of a real drag. The events go to the
    // viewport, the part of a scroll area that receives them.
    auto drop = [&] {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(a)});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor().viewport(), &enter);
        QDropEvent e(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editor().viewport(), &e);
    };
    // Opening is blocked directly, in place of starting a script. The refused drop must not fall
    // back to inserting the path as text either.
    docs().setOpenAllowed(false);
    drop();
    EXPECT_TRUE(editor().text().isEmpty());
    docs().setOpenAllowed(true);
    drop();
    EXPECT_EQ(docs().current()->fileName, a);
    EXPECT_EQ(editor().text(), "begin end."); // opened, not inserted as text
}

TEST_F(Documents, HomeGoesToTheFirstColumn) {
    editor().setText("    indented");
    // The text begins at column 4, so a Home key that stops at the first non-blank would give 4
    // and not 0.
    editor().setCursorPosition(0, 8);
    editor().setFocus();
    QTest::keyClick(&editor(), Qt::Key_Home);
    int line, index;
    editor().getCursorPosition(&line, &index);
    EXPECT_EQ(index, 0);
}

TEST_F(Documents, EditedLinesLoseTheirTrailingBlanksWhenTheCaretLeaves) {
    // Loading keeps every byte; moving over an untouched line leaves it alone.
    ASSERT_TRUE(docs().OpenFile(writeFile("blanks.pass", "a  \nb\t\n")));
    editor().setFocus();
    QTest::keyClick(&editor(), Qt::Key_Down);
    QTest::keyClick(&editor(), Qt::Key_Down);
    EXPECT_EQ(editor().text(), "a  \nb\t\n");

    // Blanks typed at the end of a line go when the caret leaves it, by arrow or by Enter.
    editor().setCursorPosition(0, 3);
    QTest::keyClicks(&editor(), "x   ");
    EXPECT_EQ(editor().text(), "a  x   \nb\t\n"); // still on the line: nothing trimmed yet
    QTest::keyClick(&editor(), Qt::Key_Down);
    EXPECT_EQ(editor().text(), "a  x\nb\t\n");
    trigger(C::AUndo); // the trimming is a step of its own
    EXPECT_EQ(editor().text(), "a  x   \nb\t\n");
    trigger(C::ARedo);
    EXPECT_EQ(editor().text(), "a  x\nb\t\n");

    editor().setCursorPosition(1, 2);
    QTest::keyClick(&editor(), Qt::Key_Return);
    EXPECT_EQ(editor().text(), "a  x\nb\n\n");

    // A line restored by undo keeps its blanks when the caret leaves it.
    trigger(C::AUndo);
    // Two steps are needed, one for the trimming and one for the line break.
    trigger(C::AUndo);
    EXPECT_EQ(editor().text(), "a  x\nb\t\n");
    editor().setCursorPosition(1, 2);
    QTest::keyClick(&editor(), Qt::Key_Up);
    EXPECT_EQ(editor().text(), "a  x\nb\t\n");
}

TEST_F(Documents, TheGutterMarksEveryChangedLineUntilSaved) {
    const QString path = writeFile("gutter.pass", "a\nb\nc\nd\n");
    ASSERT_TRUE(docs().OpenFile(path));
    // Draws the margin as one character per line, x for marked, so a wrong mark is visible in the
    // failure text.
    auto marked = [&] {
        QString m;
        for (int line = 0; line < editor().lines(); ++line)
            m += editor().lineMarkedModified(line) ? QLatin1Char('x') : QLatin1Char('.');
        return m;
    };
    // The break at the end of the text opens a fifth, empty line.
    EXPECT_EQ(marked(), ".....");
    editor().insertAt("x\ny\n", 1, 0); // a pasted block marks all of its lines
    EXPECT_EQ(marked(), ".xx....");
    editor().setCursorPosition(5, 0);
    QTest::keyClick(&editor(), Qt::Key_Z);
    EXPECT_EQ(marked(), ".xx..x.");
    editor().insertAt("1\n2", 3, 1); // a break inside a line marks both halves
    EXPECT_EQ(marked(), ".xxxx.x.");
    EXPECT_TRUE(docs().saveCurrent(false));
    EXPECT_EQ(marked(), "........");
}

TEST_F(Documents, UndoGoesLineByLine) {
    editor().setFocus();
    QTest::keyClicks(&editor(), "ab");
    QTest::keyClick(&editor(), Qt::Key_Return);
    QTest::keyClicks(&editor(), "cd");
    QTest::keyClick(&editor(), Qt::Key_Return);
    QTest::keyClicks(&editor(), "ef");
    // An undo step covers what was typed on one line together with its Enter: first "ef" goes,
    // then "cd" with its break, then "ab". Three steps therefore empty the text and leave nothing
    // to undo.
    for (const char* expected : {"ab\ncd\n", "ab\n", ""}) {
        trigger(C::AUndo);
        EXPECT_EQ(editor().text(), expected);
    }
    EXPECT_FALSE(enabled(C::AUndo));
    trigger(C::ARedo);
    EXPECT_EQ(editor().text(), "ab\n");
}

TEST_F(Documents, SkeletonAndIndent) {
    trigger(C::ANewSkel);
    // The skeleton opens in a tab of its own, even though the first one is still untouched.
    EXPECT_EQ(docs().current()->caption, "New 2");
    EXPECT_TRUE(editor().text().contains("TransmitAsStringSW('FF CA 00 00 00'"));
    EXPECT_TRUE(editor().text().contains("<b><c:clGreen>Success."));
    editor().setText("a\nb\nc\nd\ne\n");
    editor().setSelection(2, 0, 4, 0);
    trigger(C::AIncIndent);
    EXPECT_EQ(editor().text(), "a\nb\n  c\n  d\ne\n");
    // No new selection is made in between, so the indent must leave one that covers the same two
    // lines.
    trigger(C::ADecIndent);
    EXPECT_EQ(editor().text(), "a\nb\nc\nd\ne\n");
}

} // namespace
} // namespace tessaline::shell::testing
