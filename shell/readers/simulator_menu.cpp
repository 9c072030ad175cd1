/*
 * Builds the reader panel's context menu afresh at each request, so the enabled items and the
 * check mark reflect the state at that moment. The hooks supply the simulated reader, say whether
 * the setting may change and receive the chosen mode; the mode itself is kept in the settings
 * store.
 */
#include "simulator_menu.h"

#include <QActionGroup>
#include <QMenu>

#include "shell/window/settings_store.h"

namespace tessaline::shell {

namespace {

using simulated_reader::SimulatorMode;

const QString kSettingName = QStringLiteral("SimulatedCardReader");

struct ModeItem {
    SimulatorMode mode;
    const char* caption;
};
constexpr ModeItem kModeItems[] = {
    {SimulatorMode::Off, "Off"},
    {SimulatorMode::On, "On"},
    {SimulatorMode::OnlyAlone, "Only when no PC/SC reader is present"},
};

void addCardItems(QMenu& menu, simulated_reader::SimulatedReader* simulated) {
    // Without a simulated reader both items are disabled, which keeps the handlers below from
    // calling through a null pointer.
    const bool inserted = simulated && simulated->cardInserted();
    QAction* insert = menu.addAction(QStringLiteral("Insert simulated card"));
    insert->setEnabled(simulated && !inserted);
    QObject::connect(insert, &QAction::triggered, [simulated] { simulated->insertCard(); });
    QAction* remove = menu.addAction(QStringLiteral("Remove simulated card"));
    remove->setEnabled(inserted);
    QObject::connect(remove, &QAction::triggered, [simulated] { simulated->removeCard(); });
}

void addSettingItems(QMenu& menu, const SimulatorMenuHooks& hooks) {
    QMenu* setting = menu.addMenu(QStringLiteral("Simulated card reader"));
    setting->setEnabled(hooks.settingChangeable());
    // An action group is exclusive by default, so the modes behave like radio buttons.
    auto* group = new QActionGroup(setting);
    const SimulatorMode current = storedSimulatorMode();
    for (const ModeItem& item : kModeItems) {
        QAction* a = setting->addAction(QString::fromLatin1(item.caption));
        a->setCheckable(true);
        a->setChecked(item.mode == current);
        group->addAction(a);
        const SimulatorMode mode = item.mode;
        // The mode is stored before the hook runs, so a hook that calls storedSimulatorMode should
        // already find the new one.
        QObject::connect(a, &QAction::triggered, [hooks, mode] {
            WriteSettingInt(kSettingName, simulated_reader::simulatorSettingFromMode(mode));
            hooks.settingChanged(mode);
        });
    }
}

} // namespace

SimulatorMode storedSimulatorMode() {
    return simulated_reader::simulatorModeFromSetting(
        ReadSettingInt(kSettingName, simulated_reader::kDefaultSimulatorSetting));
}

void attachSimulatorMenu(ReaderPanel& panel, SimulatorMenuHooks hooks) {
    panel.setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(&panel, &QWidget::customContextMenuRequested, &panel, [&panel, hooks](const QPoint& at) {
        QMenu menu(&panel);
        addCardItems(menu, hooks.simulated());
        menu.addSeparator();
        addSettingItems(menu, hooks);
        // The requested point is in viewport coordinates, as for any scroll area. exec returns
        // only once the menu is closed, so the menu can live on the stack.
        menu.exec(panel.viewport()->mapToGlobal(at));
    });
}

} // namespace tessaline::shell
