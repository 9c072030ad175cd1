// The window placement in the settings store; printing; the information window.
#include "shell/documents/script_printer.h"
#include <QDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTimer>

#include "box_watch.h"
#include "hostlib/console/console.h"
#include "window_fixture.h"

namespace tessaline::shell::testing {
namespace {

// Each Placement test starts from an emptied settings store, plants or omits integer values, and
// checks how restorePlacement() turns them into window geometry and splitter heights, or what
// close() writes back. The store is shared by the whole test process, so the fixture clears it
// before the base set-up runs. The tests on plain WindowTest drive printing into PDF files and the
// modal information window, and the last one exercises the read and write helpers with no window
// at all.
class Placement : public WindowTest {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("Morvane"), QStringLiteral("Tessaline")).clear();
        WindowTest::SetUp();
    }
};

TEST_F(Placement, NoStoredPlacementOpensMaximized) {
    window->restorePlacement();
    EXPECT_TRUE(window->isMaximized());
}

TEST_F(Placement, StoredRectangleIsClippedAndPanelHeightsRestored) {
    const QRect desk = window->screen()->availableGeometry();
    // This pair is the same one that closing a normal, not maximized window stores in
    // ClosingSavesThePlacement.
    WriteSettingInt("wpf", 0);
    WriteSettingInt("wps", 1);
    WriteSettingInt("wpnl", -20);
    WriteSettingInt("wpnt", 10);
    // Both horizontal edges lie outside the desk: on a desk 800 wide, the stored -20 to 1300 has
    // to come out as 0 to 800, while the top of 10 is kept.
    WriteSettingInt("wpnr", desk.width() + 500);
    WriteSettingInt("wpnb", 700);
    WriteSettingInt("tst", 90);
    WriteSettingInt("bst", 120);
    window->restorePlacement();
    EXPECT_FALSE(window->isMaximized());
    // The platform may shift the client area by its frame: a few pixels either way.
    EXPECT_NEAR(window->geometry().left() - desk.left(), 0, 8);
    // QRect::right() is left + width - 1, so the 1 is added back to get the edge itself.
    EXPECT_NEAR(window->geometry().right() + 1 - desk.left(), desk.width(), 8);
    EXPECT_NEAR(window->geometry().top() - desk.top(), 10, 8);
    const QList<int> sizes = window->mainSplitter().sizes();
    EXPECT_EQ(sizes[0], 90);
    EXPECT_EQ(sizes[2], 120);
}

TEST_F(Placement, ClosingSavesThePlacement) {
    window->showNormal();
    window->setGeometry(QRect(30, 40, 700, 500));
    // Delivers the pending geometry events before closing reads the placement.
    QApplication::processEvents();
    window->close();
    EXPECT_EQ(ReadSettingInt("wps", -1), 1);
    EXPECT_EQ(ReadSettingInt("wpf", -1), 0);
    // The difference is compared because both edges may be shifted by the same origin: 730 - 30
    // gives the width of 700.
    EXPECT_EQ(ReadSettingInt("wpnr", -1) - ReadSettingInt("wpnl", -1), 700);
    EXPECT_EQ(ReadSettingInt("wpmaxx", -1), 2147483647);
    EXPECT_GT(ReadSettingInt("bst", -1), 0);
}

TEST_F(Placement, ShowMessageWaitsForTheStartupToComplete) {
    window->showMinimized();
    QApplication::processEvents();
    // Before setStartupComplete() the request leaves the window minimized; the same call
    // afterwards restores it.
    window->showRequested();
    EXPECT_TRUE(window->isMinimized());
    window->setStartupComplete();
    window->showRequested();
    EXPECT_FALSE(window->isMinimized());
}

TEST_F(WindowTest, ConsolePrintsToPdf) {
    hostlib::Console c(window->console());
    c.WriteLnF("<b>printed</b> output");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath("console.pdf");
    printer.setOutputFileName(pdf);
    window->console().printTo(printer);
    // The name and the margins are read from the caller's printer after printTo(), which sets them
    // there.
    EXPECT_EQ(printer.docName(), "Script output");
    const QMarginsF m = printer.pageLayout().margins(QPageLayout::Inch);
    EXPECT_DOUBLE_EQ(m.left(), 1.0);
    EXPECT_DOUBLE_EQ(m.top(), 0.5);
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
}

TEST_F(WindowTest, ScriptPrintsToPdfUnderItsName) {
    const QString path = writeFile("print.pass", "begin\n  WriteLn('printed');\nend.\n");
    docs().OpenFile(path);
    ScriptPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("script.pdf"));
    MainWindow::printDocument(*docs().current(), printer);
    EXPECT_EQ(printer.docName(), path);
    EXPECT_EQ(printer.lastPageNumber(), 1);
    EXPECT_TRUE(readFile(dir.filePath("script.pdf")).startsWith("%PDF"));
}

TEST_F(WindowTest, InfoWindowOpensOnceAtATime) {
    int open = 0;
    // The handler is registered before the command is triggered, because it has to act while the
    // dialog is open; the last check expects it to have run by then.
    whenModalOpens([&](QDialog& info) {
        open = 1;
        window->showInfo(); // a second request while it is open does nothing
        // A second dialog would have become the active modal widget in place of this one.
        EXPECT_EQ(QApplication::activeModalWidget(), &info);
        EXPECT_EQ(info.windowTitle(), "Info");
        info.accept();
    });
    trigger(CommandId::AInfo);
    EXPECT_EQ(open, 1);
}

} // namespace
} // namespace tessaline::shell::testing

namespace tessaline::shell::testing {
namespace {

TEST(SettingsStore, DefaultsWhenAbsentOrUnreadable) {
    QSettings(QStringLiteral("Morvane"), QStringLiteral("Tessaline")).clear();
    EXPECT_EQ(ReadSettingInt("wps", 3), 3);
    EXPECT_EQ(ReadSettingString("FileLoadFolder", "/x"), "/x");
    WriteSettingInt("tst", 77);
    WriteSettingString("FileSaveFolder", "/home/u/");
    EXPECT_EQ(ReadSettingInt("tst", 0), 77);
    EXPECT_EQ(ReadSettingString("FileSaveFolder", {}), "/home/u/");
    WriteSettingString("wpnl", "not a number");
    // The value exists but does not parse as a number, so the caller's default of 5 is returned,
    // as for an absent one.
    EXPECT_EQ(ReadSettingInt("wpnl", 5), 5);
    // The values live in the per-user file of the maker and program.
    const QString file = QSettings(QStringLiteral("Morvane"), QStringLiteral("Tessaline")).fileName();
    EXPECT_TRUE(file.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/Morvane/Tessaline"));
}

} // namespace
} // namespace tessaline::shell::testing
