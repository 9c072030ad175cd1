#include "workbench_main.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <span>

#include "shell/core/prompts.h"
#include "shell/dialogs/message_boxes.h"
#include "shell/readers/reader_set_link.h"
#include "shell/readers/simulator_menu.h"
#include "shell/window/control_server.h"
#include "shell/window/main_window.h"

namespace tessaline::shell {

namespace {

bool haveDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

} // namespace

int sendControlMessage(int argc, char** argv, const char* message) {
    QCoreApplication app(argc, argv);
    if (ControlServer::send(QString::fromLatin1(message))) return 0;
    std::fprintf(stderr, "tessaline: no running workbench answered\n");
    return 1;
}

int runWorkbench(int argc, char** argv) {
    if (!haveDisplay()) {
        std::fprintf(stderr,
                     "tessaline: no display to open the workbench on (DISPLAY and WAYLAND_DISPLAY are "
                     "unset); `tessaline run FILE` runs a script without one\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaline"));
    QApplication::setOrganizationName(QStringLiteral("Morvane"));
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    // The message and question boxes live for the whole program.
    MessageBoxes prompts;
    MainWindow window(prompts);
    prompts.setOwner(&window);
    window.restorePlacement();
    // The arguments: scripts to open and the simulated reader's options.
    simulated_reader::SimulatorRequest simulator;
    simulator.mode = storedSimulatorMode();
    const std::span<char* const> args(argv + 1, static_cast<size_t>(argc - 1));
    // The most recent file that still exists, then the files named on the command line.
    bool opened = window.openMostRecentFile();
    for (size_t i = 0; i < args.size(); ++i) {
        if (simulated_reader::takeSimulatorOption(args, i, simulator) !=
            simulated_reader::OptionTaken::NotMine)
            continue;
        if (QFileInfo(QString::fromLocal8Bit(args[i])).isFile())
            opened = window.documents().OpenFile(QString::fromLocal8Bit(args[i])) || opened;
    }
    // Without a script the skeleton waits in the first tab, ready to run.
    if (!opened) window.documents().StartWithSkeleton();

    // The simulated reader exists whatever the setting says, so that the setting can switch
    // it on; it is listed as the setting says.
    std::string simulatorError;
    auto simulated = simulated_reader::makeSimulatedReader(simulator, simulatorError);
    // The reader set goes before the window does (declared after it).
    ReaderSetLink readers(window.readerPanel(), window.runner().host(), std::move(simulated), simulator.mode);
    attachSimulatorMenu(
        window.readerPanel(),
        {.simulated = [&readers] { return readers.simulated(); },
         .settingChangeable = [&window] { return !window.runner().running(); },
         .settingChanged = [&readers](simulated_reader::SimulatorMode m) { readers.setSimulatorMode(m); }});
    readers.start();
    if (!simulatorError.empty()) prompts.showError(promptLiteral(simulatorError));

    ControlServer control;
    QObject::connect(&control, &ControlServer::showRequested, &window, &MainWindow::showRequested);
    QObject::connect(&control, &ControlServer::quitRequested, &window, &MainWindow::quitRequested);
    control.listen();
    window.setStartupComplete();
    return app.exec();
}

} // namespace tessaline::shell
