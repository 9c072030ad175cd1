#pragma once
// The workbench side of checking and running: one engine frame for the window's life,
// the host state and console behind it, the running state, and the stop command. While a
// script runs, the engine's line hook lets the window process its events (at most every
// few milliseconds), which keeps it responsive and lets the stop command through.
#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include "engine/frame/script_debugger.h"
#include "hostlib/console/console.h"
#include "hostlib/registration/host_context.h"
#include "shell/console/console_view.h"
#include "shell/console/messages_view.h"
#include "shell/core/run_session.h"
#include "shell/documents/script_page.h"

namespace tessaline::shell {

class RunController : public QObject {
    Q_OBJECT
public:
    RunController(ConsoleView& console, MessagesView& messages);

    bool syntaxCheck(ScriptPage& page);
    RunOutcome run(ScriptPage& page);
    // The stop command; false when no script was running.
    bool stop();

    bool running() const { return running_; }
    // The reader a run uses (the reader panel's selection).
    std::function<std::string()> selectedReader;
    hostlib::HostContext& host() { return host_; }

    // How often a running script lets the window handle its events.
    static constexpr int kEventIntervalMs = 10;

signals:
    void runningChanged(bool running);
    // After a successful compile, just before the script starts.
    void executionStarting();
    // The Messages tab should show (check end, run start, run-time error).
    void showMessages();

private:
    void placeCaret(ScriptPage* page);

    ConsoleView& console_;
    MessagesView& messages_;
    hostlib::Console scriptConsole_;
    hostlib::HostContext host_;
    engine::TPSScriptDebugger frame_;
    RunSession session_;
    bool running_ = false;
    QElapsedTimer sinceEvents_;
};

} // namespace tessaline::shell
