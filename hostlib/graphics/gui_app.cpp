#include "gui_app.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/stdlib/errors.h"

namespace tessaline::hostlib::graphics {

namespace {

// Standard error belongs to the runner's own messages: Qt's notes about its environment
// (no runtime folder, the offscreen platform's limits) are dropped; real failures still show.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

void ensureGuiApplication() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (!qobject_cast<QGuiApplication*>(app))
            throw engine::stdlib::ExceptionError("Text output needs a graphical application");
        return;
    }
    // QGuiApplication keeps references to argc and argv for its whole life.
    static char arg0[] = "tessaline";
    static char platformFlag[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argvOffscreen[] = {arg0, platformFlag, offscreen, nullptr};
    static char* argvPlain[] = {arg0, nullptr};
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    static int argc = (chosen && *chosen) ? 1 : 3;
    qInstallMessageHandler(quietMessages);
    // Made once and kept until the process ends: Qt's own global state is torn down at
    // exit before any static of ours could destroy the application, and destroying it
    // then would reach freed state. The system reclaims everything at exit anyway.
    static QGuiApplication& app =
        *std::make_unique<QGuiApplication>(argc, argc == 1 ? argvPlain : argvOffscreen).release();
    (void)app;
}

} // namespace tessaline::hostlib::graphics
