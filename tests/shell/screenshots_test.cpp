// Screenshots of the workbench on a real X display (the test runs under Xvfb): the main
// window after a run with coloured output and readers listed, the messages after an error,
// a message box and a question box; the function
// reference as a tree and as a search list; the font selection dialog. The pictures are kept for people to look at.
#include <QDialog>
#include <QListWidget>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "box_watch.h"
#include "shell/dialogs/message_boxes.h"
#include "window_fixture.h"

// Under a real X server the platform plug-in talks to D-Bus and fontconfig, which keep
// allocations for the life of the process; in sanitizer builds the leak checker would
// count them against the screenshots.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libfontconfig.so\n"; }

namespace tessaline::shell::testing {
namespace {

QString artifact(const char* name) {
    const QString dir = QStringLiteral(TESSALINE_ARTIFACTS);
    QDir().mkpath(dir);
    return QDir(dir).filePath(QString::fromLatin1(name));
}

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<MainWindow>(boxes, &dialogs);
        boxes.setOwner(window.get());
        window->setGeometry(40, 40, 1100, 760);
        window->show();
        waitFor([&] { return window->isVisible(); }, 2000);
        window->readerPanel().setRowTexts([](const std::string& n) {
            ReaderRowTexts t;
            t.title = n;
            if (n.ends_with("00")) {
                t.vendor = "Virtual Smart Card Architecture";
                t.details = "Driver: V0.1.0.0, Firmware: unknown";
                t.state = "card present, ATR = 3B 8F 80 01 80 4F 0C A0";
                t.stateColor = kCardPresentColor;
            } else {
                t.details = "Driver: unknown, Firmware: unknown";
                t.state = "no card present";
                t.stateColor = kNoCardColor;
            }
            return t;
        });
        window->readerPanel().setReaderNames({"Virtual PCD 00 00", "Virtual PCD 00 01"});
    }
    void save(QWidget& w, const char* name) {
        waitFor([] { return false; }, 150);
        const QPixmap shot = w.grab();
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(artifact(name)));
        EXPECT_GT(shot.width(), 100);
    }
    MessageBoxes boxes;
    FakeDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

TEST_F(Screenshots, MainWindowAfterARun) {
    ScriptEditor& ed = *window->documents().current()->editor();
    ed.setText(
        "// Colours, styles and a dump\n"
        "var I: Integer;\n"
        "begin\n"
        "  WriteLn('Plain text on the console');\n"
        "  WriteLnF('<b>Bold</b>, <i>italic</i>, <u>underlined</u>, <s>struck</s>');\n"
        "  WriteLnF('<c:clGreen>green</c> <c:clRed>red</c> <c:$FF0000>blue</c> <c:clPurple>purple</c>');\n"
        "  SetFontColor(clNavy);\n"
        "  for I := 1 to 3 do WriteLn('Line ' + IntToStr(I));\n"
        "  { a brace comment }\n"
        "  DumpBufferF('Data', HexStringToBuffer('01 02 41 42 43 44 45 46 47 48 49'), 8, clBlue);\n"
        "  SetFontColor(clBlack);\n"
        "  SetFontStyle([fsBold]);\n"
        "  WriteLn('Done.');\n"
        "end.\n");
    window->action(CommandId::ARun)->trigger();
    EXPECT_TRUE(window->console().toPlainText().contains("Line 3"));
    save(*window, "main_window_after_run.png");
}

TEST_F(Screenshots, MessagesAfterARunTimeError) {
    window->documents().current()->editor()->setText(
        "var a: array of Integer;\nbegin\n  WriteLn('before');\n  a[5] := 1;\nend.\n");
    window->action(CommandId::ARun)->trigger();
    EXPECT_EQ(window->logTabs().currentIndex(), 0);
    save(*window, "main_window_runtime_error.png");
}

TEST_F(Screenshots, FunctionReferenceTreeAndSearchList) {
    window->documents().current()->editor()->setText("begin\n  SetResponseBufferSize(264);\nend.\n");
    FunctionPanel& panel = window->functionPanel();
    save(*window, "function_reference_tree.png");
    panel.searchBox().setText("Buffer");
    panel.resultList().setCurrentRow(2);
    EXPECT_TRUE(panel.showsResults());
    save(*window, "function_reference_search.png");
}

TEST_F(Screenshots, FunctionSearchBox) {
    // The box alone: empty with its placeholder, then typed into with a part selected.
    FunctionPanel& panel = window->functionPanel();
    components::QxEdit& box = panel.searchBox();
    save(panel, "function_search_box_empty.png");
    window->activateWindow();
    waitFor([&] { return window->isActiveWindow(); }, 2000);
    box.setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(waitFor([&] { return box.hasFocus(); }, 2000));
    box.setText("DumpBuffer");
    box.setSelection(4, 6);
    EXPECT_EQ(box.selectedText(), "Buffer");
    save(box, "function_search_box_selection.png");
    // Four times as large, to see the pixels of the glyph, caret and selection.
    const QImage large = box.grab().toImage().scaled(box.size() * 4);
    EXPECT_TRUE(large.save(artifact("function_search_box_selection_x4.png")));
}

TEST_F(Screenshots, FindAllHitsInTheMessages) {
    window->documents().current()->editor()->setText(
        "begin\n  WriteLn('a'); WriteLn('b');\n  x := 1;\n  WriteLn('c');\nend.\n");
    window->searchDialog = [](QWidget*, SearchRequest& r) {
        r.findHistory.insert(r.findHistory.begin(), "writeln");
        r.action = 2;
        return true;
    };
    window->action(CommandId::AFind)->trigger();
    window->messages().setCurrentRow(1);
    save(*window, "messages_find_all.png");
}

TEST_F(Screenshots, RecentFilesPopup) {
    QTemporaryDir files;
    auto touch = [&](const char* name) {
        const QString path = files.filePath(QString::fromLatin1(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("begin end.\n");
        return path;
    };
    RecentFiles& mru = window->recentFiles();
    mru.AddRecentFile(files.filePath(QStringLiteral("removed long ago.pass")).toStdString(), false);
    mru.AddRecentFile(touch("desfire_personalise.pass").toStdString(), false);
    mru.AddRecentFile(touch("read_atr.pass").toStdString(), false);
    window->documents().OpenFile(files.filePath(QStringLiteral("read_atr.pass")));
    window->action(CommandId::AMRUList)->trigger();
    ASSERT_TRUE(waitFor([&] { return window->recentFilesPopup().isVisible(); }, 2000));
    waitFor([] { return false; }, 200);
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    ASSERT_TRUE(screen.save(artifact("recent_files_popup_screen.png")));
    window->recentFilesPopup().close();
}

TEST_F(Screenshots, MessageAndQuestionBoxes) {
    bool grabbed = false;
    whenBoxOpens(boxes, [&](QDialog& d) {
        save(d, "help_box.png");
        grabbed = true;
    });
    window->action(CommandId::AHelp)->trigger();
    EXPECT_TRUE(grabbed);

    grabbed = false;
    whenBoxOpens(boxes, [&](QDialog& d) {
        save(d, "save_question.png");
        grabbed = true;
    });
    window->documents().current()->editor()->setText("x");
    askSaveFile(boxes, "R&D <b>|x.pass");
    EXPECT_TRUE(grabbed);
}

TEST_F(Screenshots, WhoMadeMeOverTheWindow) {
    // What the user sees: the script's message box over the workbench, the whole screen.
    window->documents().current()->editor()->setText("begin\n  WriteLn('asking');\n  WhoMadeMe;\nend.\n");
    bool grabbed = false;
    whenBoxOpens(boxes, [&](QDialog& d) {
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 200)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        ASSERT_TRUE(screen.save(artifact("who_made_me_screen.png")));
        grabbed = true;
        d.accept();
    });
    window->action(CommandId::ARun)->trigger();
    EXPECT_TRUE(grabbed);
}

TEST_F(Screenshots, FontSelectionOverTheWindow) {
    // A script with a stray character before a comment over two lines, coloured behind
    // the dialog; the dialog alone and over the window.
    window->documents().current()->editor()->setText(
        "s := \"x\"; { a comment\n  over two lines }\nbegin\n  WriteLn('text');\nend.\n");
    bool grabbed = false;
    whenModalOpens([&](QDialog& d) {
        save(d, "font_dialog.png");
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        ASSERT_TRUE(screen.save(artifact("font_dialog_screen.png")));
        grabbed = true;
        d.reject();
    });
    window->action(CommandId::AFont)->trigger();
    EXPECT_TRUE(grabbed);
}

} // namespace
} // namespace tessaline::shell::testing
