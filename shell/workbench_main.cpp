#include "workbench_main.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "shell/dialogs/message_boxes.h"
#include "shell/readers/reader_set_link.h"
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
    window.openMostRecentFile();
    for (int i = 1; i < argc; ++i)
        if (QFileInfo(QString::fromLocal8Bit(argv[i])).isFile())
            window.documents().OpenFile(QString::fromLocal8Bit(argv[i]));

    // The reader set goes before the window does (declared after it).
    ReaderSetLink readers(window.readerPanel(), window.runner().host());
    readers.start();

    ControlServer control;
    QObject::connect(&control, &ControlServer::showRequested, &window, &MainWindow::showRequested);
    QObject::connect(&control, &ControlServer::quitRequested, &window, &MainWindow::quitRequested);
    control.listen();
    window.setStartupComplete();
    return app.exec();
}

} // namespace tessaline::shell
