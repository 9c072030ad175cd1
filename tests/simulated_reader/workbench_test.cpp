// The simulated reader in the workbench: the first minute of a new user (the skeleton run
// against the simulated card), the reader panel's context menu taking the card out and
// putting it back, and the setting switching the reader off and on. The fixture lists the
// simulated reader whatever PC/SC offers (the machine's pcscd may list the test bed's
// readers), and finds its row by name.
#include <QMenu>
#include <QTimer>

#include "shell/readers/reader_set_link.h"
#include "shell/readers/simulator_menu.h"
#include "simulator/card_profile.h"
#include "tests/shell/window_fixture.h"

namespace tessaline::shell::testing {
namespace {

using C = CommandId;
using simulated_reader::SimulatorMode;

class SimulatedWorkbench : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        std::string error;
        link = std::make_unique<ReaderSetLink>(window->readerPanel(), window->runner().host(),
                                               simulated_reader::makeSimulatedReader({}, error), mode);
        attachSimulatorMenu(window->readerPanel(),
                            {.simulated = [this] { return link->simulated(); },
                             .settingChangeable = [this] { return !window->runner().running(); },
                             .settingChanged = [this](SimulatorMode m) { link->setSimulatorMode(m); }});
        link->start();
    }
    void TearDown() override {
        link.reset();
        WindowTest::TearDown();
    }
    // The simulated reader's row, or -1.
    int simulatedRow() {
        for (int i = 0; i < window->readerPanel().count(); ++i)
            if (window->readerPanel().rowTexts(i).title == "Tessaline Simulator") return i;
        return -1;
    }
    std::string panelState() {
        const int row = simulatedRow();
        return row < 0 ? "not listed" : window->readerPanel().rowTexts(row).state;
    }
    // Opens the panel's context menu and triggers the item with this text.
    void chooseFromMenu(const QString& text) {
        bool found = false;
        QTimer::singleShot(50, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QList<QAction*> actions = menu->actions();
            for (QAction* a : menu->actions())
                if (a->menu()) actions += a->menu()->actions();
            for (QAction* a : actions)
                if (a->text() == text && a->isEnabled()) {
                    found = true;
                    a->trigger();
                }
            menu->close();
        });
        emit window->readerPanel().customContextMenuRequested({5, 5});
        EXPECT_TRUE(found) << text.toStdString();
    }

    SimulatorMode mode = SimulatorMode::On;
    std::unique_ptr<ReaderSetLink> link;
};

TEST_F(SimulatedWorkbench, TheSkeletonRunsAgainstTheSimulatedCard) {
    // The setting's default: listed only when PC/SC offers no reader.
    EXPECT_EQ(storedSimulatorMode(), SimulatorMode::OnlyAlone);
    docs().StartWithSkeleton();
    ASSERT_TRUE(waitFor([&] { return panelState().starts_with("card present"); })) << panelState();
    window->readerPanel().setCurrentRow(simulatedRow());
    EXPECT_EQ(window->readerPanel().selectedReader(), "Tessaline Simulator");
    trigger(C::ARun);
    ASSERT_TRUE(waitFor([&] { return !window->runner().running(); }));
    const QString console = window->console().toPlainText();
    EXPECT_TRUE(console.contains("APDU: FF CA 00 00 00")) << console.toStdString();
    EXPECT_TRUE(console.contains("DataOut: 04 52 6F 8A 21 38 80 (7 bytes)")) << console.toStdString();
    EXPECT_TRUE(console.contains("Success.")) << console.toStdString();
}

TEST_F(SimulatedWorkbench, TheContextMenuTakesTheCardOutAndPutsItBack) {
    ASSERT_TRUE(waitFor([&] { return panelState().starts_with("card present"); }));
    chooseFromMenu("Remove simulated card");
    EXPECT_TRUE(waitFor([&] { return panelState() == "no card present"; })) << panelState();
    chooseFromMenu("Insert simulated card");
    EXPECT_TRUE(waitFor([&] { return panelState().starts_with("card present"); })) << panelState();
}

TEST_F(SimulatedWorkbench, TheSettingSwitchesTheReaderOffAndOn) {
    ASSERT_TRUE(waitFor([&] { return simulatedRow() >= 0; }));
    chooseFromMenu("Off");
    EXPECT_TRUE(waitFor([&] { return simulatedRow() < 0; }));
    EXPECT_EQ(storedSimulatorMode(), SimulatorMode::Off);
    chooseFromMenu("On");
    EXPECT_TRUE(waitFor([&] { return simulatedRow() >= 0; }));
    EXPECT_EQ(storedSimulatorMode(), SimulatorMode::On);
    chooseFromMenu("Only when no PC/SC reader is present");
    EXPECT_EQ(storedSimulatorMode(), SimulatorMode::OnlyAlone);
}

} // namespace
} // namespace tessaline::shell::testing
