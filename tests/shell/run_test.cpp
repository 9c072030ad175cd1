// Syntax check and run through the window: the message lines, the console, the caret,
// stopping, and closing during a run.
#include <QLabel>
#include <QListWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "window_fixture.h"

namespace tessaline::shell::testing {
namespace {

using C = CommandId;

class Run : public WindowTest {
protected:
    QStringList messageLines() {
        QStringList lines;
        for (int i = 0; i < window->messages().count(); ++i)
            lines << window->messages().item(i)->text();
        return lines;
    }
    int selectedMessage() {
        auto sel = window->messages().selectedItems();
        return sel.size() == 1 ? window->messages().row(sel.first()) : -1;
    }
    std::pair<int, int> caret() {
        int line, index;
        editor().getCursorPosition(&line, &index);
        return {line + 1, index + 1};
    }
};

TEST_F(Run, CheckOfAnEmptyDocumentGivesThreeLines) {
    editor().setText("  \n\n");
    trigger(C::ACompile);
    EXPECT_EQ(messageLines(), (QStringList{"Checking syntax...", "Compiler: [Error] (1:1): 'BEGIN' expected",
                                           "Syntax check failed."}));
    EXPECT_EQ(selectedMessage(), 1);
    EXPECT_EQ(MessagesView::positionOf(window->messages().item(1)), 4097u);
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(Run, RunOfAnEmptyDocumentLeavesTheConsole) {
    window->console().append("kept", 0, 0, true);
    window->console().flush();
    trigger(C::ARun);
    EXPECT_EQ(messageLines(), (QStringList{"Compiler: [Error] (1:1): 'BEGIN' expected"}));
    EXPECT_EQ(window->console().toPlainText().trimmed(), "kept");
    EXPECT_EQ(window->logTabs().currentIndex(), 0);
}

TEST_F(Run, ASuccessfulRunShowsItsOutput) {
    editor().setText("begin\n  WriteLn('hello');\n  SetFontColor(clRed);\n  Write('red');\nend.\n");
    editor().setModified(false);
    trigger(C::ARun);
    EXPECT_EQ(messageLines(), (QStringList{"Compiling...", "OK."}));
    EXPECT_EQ(window->console().toPlainText(), "hello\nred");
    EXPECT_EQ(window->logTabs().currentIndex(), 1);
    EXPECT_FALSE(docs().current()->isModified());
    EXPECT_TRUE(enabled(C::ASaveLog));
}

TEST_F(Run, CompileErrorPutsTheCaretOnIt) {
    editor().setText("begin\n  WriteLn('a')\n  Foo;\nend.\n");
    trigger(C::ACompile);
    const QStringList lines = messageLines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.last(), "Syntax check failed.");
    EXPECT_TRUE(lines[1].startsWith("Compiler: [Error] "));
    const uint32_t pos = MessagesView::positionOf(window->messages().item(1));
    EXPECT_EQ(caret(), std::make_pair(static_cast<int>(pos / 4096), static_cast<int>(pos % 4096)));
    EXPECT_EQ(selectedMessage(), 1);
}

TEST_F(Run, RunTimeErrorIsOneLineWithItsPlace) {
    editor().setText("var a: array of Integer;\nbegin\n  WriteLn('x');\n  a[3] := 1;\nend.\n");
    trigger(C::ARun);
    const QStringList lines = messageLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].endsWith(" at 4:3")) << lines[2].toStdString();
    EXPECT_EQ(caret(), std::make_pair(4, 3));
    EXPECT_EQ(window->logTabs().currentIndex(), 0);
}

TEST_F(Run, CaretColumnCountsCharactersWhereTheEngineCountsBytes) {
    editor().setText(QString::fromUtf8(
        "var a: array of Integer; s: string;\nbegin\n  s := '\xC3\xA4\xC3\xA4'; a[3] := 1;\nend.\n"));
    trigger(C::ARun);
    ASSERT_EQ(messageLines().size(), 3);
    EXPECT_TRUE(messageLines()[2].endsWith(" at 3:16")) << messageLines()[2].toStdString();
    EXPECT_EQ(caret(), std::make_pair(3, 14));
    EXPECT_EQ(window->statusPanel(0)->text(), "14:3");
}

TEST_F(Run, QuitMessageDuringARunStopsTheScriptWithoutQuestions) {
    editor().setText("begin\n  while True do ;\nend.\n");
    QTimer::singleShot(100, window.get(), [&] { window->quitRequested(); });
    trigger(C::ARun);
    EXPECT_FALSE(window->runner().running());
    EXPECT_TRUE(prompts.log.empty()); // modified document, yet no save question
}

TEST_F(Run, StopEndsALoopWithTheCancelLineOnly) {
    editor().setText("begin\n  WriteLn('start');\n  while True do ;\nend.\n");
    QElapsedTimer sinceStop;
    qint64 stopLatency = -1;
    QTimer::singleShot(150, window.get(), [&] {
        sinceStop.start();
        trigger(C::AStop);
    });
    trigger(C::ARun);
    stopLatency = sinceStop.elapsed();
    EXPECT_LT(stopLatency, 100);
    EXPECT_EQ(messageLines(), (QStringList{"Compiling...", "OK."}));
    EXPECT_EQ(window->console().toPlainText().trimmed(), "start\nScript execution cancelled by user");
    // The cancel line is red.
    QTextCursor c(window->console().document()->lastBlock().previous());
    c.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0));
}

TEST_F(Run, ClosingDuringARunStopsTheScriptFirst) {
    editor().setText("begin\n  while True do ;\nend.\n");
    editor().setModified(false);
    QTimer::singleShot(100, window.get(), [&] { window->close(); });
    trigger(C::ARun);
    EXPECT_FALSE(window->runner().running());
    EXPECT_TRUE(waitFor([&] { return !window->isVisible(); }, 2000));
}

TEST_F(Run, TheRunUsesTheSelectedReader) {
    window->readerPanel().setReaderNames({"Reader A", "Reader B"});
    window->readerPanel().setCurrentRow(1);
    editor().setText("begin\n  WriteLn(ReaderName);\nend.\n");
    trigger(C::ARun);
    EXPECT_EQ(window->console().toPlainText().trimmed(), "Reader B");
}

TEST_F(Run, WhoMadeMeReachesTheWindow) {
    editor().setText("begin\n  WhoMadeMe;\nend.\n");
    trigger(C::ARun);
    ASSERT_FALSE(prompts.log.empty());
    EXPECT_EQ(prompts.log.back().text, "Tessaline was made by Edvin Tolland.");
}

} // namespace
} // namespace tessaline::shell::testing
