#pragma once
// A main window with prompts and file dialogs the test answers, and helpers to put text
// into documents and to wait for the event loop.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "fakes.h"
#include "shell/window/main_window.h"
#include "shell/window/settings_store.h"

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join("|").toStdString() << ']';
}

namespace tessaline::shell::testing {

// Runs the event loop until `done` or the timeout.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts without recently used files (the settings live per process).
        QSettings settings(QStringLiteral("Morvane"), QStringLiteral("Tessaline"));
        for (int n = 1; n <= 20; ++n)
            settings.remove(QStringLiteral("MRU%1").arg(n));
        settings.sync();
        window = std::make_unique<MainWindow>(prompts, &dialogs);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        window.reset();
        QApplication::processEvents();
    }

    DocumentTabs& docs() { return window->documents(); }
    ScriptEditor& editor() { return *docs().current()->editor(); }
    bool enabled(CommandId id) { return window->action(id)->isEnabled(); }
    void trigger(CommandId id) { window->action(id)->trigger(); }
    void type(const QString& text) {
        editor().insert(text);
        QApplication::processEvents();
    }

    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    QTemporaryDir dir;
    FakePrompts prompts;
    FakeDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

} // namespace tessaline::shell::testing
