#include "run_controller.h"

#include <QApplication>

namespace tessaline::shell {

RunController::RunController(ConsoleView& console, MessagesView& messages)
    : console_(console), messages_(messages), scriptConsole_(console), host_(scriptConsole_),
      session_(frame_, host_, messages) {
    sinceEvents_.start();
    frame_.OnLine = [this](engine::TPSScript&) {
        if (sinceEvents_.elapsed() < kEventIntervalMs) return;
        console_.flush();
        QApplication::processEvents(QEventLoop::AllEvents);
        sinceEvents_.restart();
    };
}

void RunController::placeCaret(ScriptPage* page) {
    const auto& caret = session_.caret();
    if (!page || !caret) return;
    // The engine counts columns in bytes of the script text; the editor in characters.
    const int line = static_cast<int>(caret->row) - 1;
    TextEncoding enc = page->encoding;
    const QString lineText = page->editor()->text(line);
    const QByteArray bytes = encodeScript(lineText, enc);
    const QByteArray prefix = bytes.left(std::max(0, static_cast<int>(caret->col) - 1));
    const int chars = static_cast<int>(decodeScript(prefix).text.size());
    page->editor()->placeCaret(static_cast<int>(caret->row), chars + 1);
}

bool RunController::syntaxCheck(ScriptPage& page) {
    running_ = true;
    emit runningChanged(true);
    session_.selectedReader = selectedReader ? selectedReader() : std::string();
    frame_.MainFileName = page.fileName.toStdString();
    const QByteArray text = page.scriptBytes();
    bool ok = false;
    try {
        ok = session_.syntaxCheck({text.constData(), static_cast<size_t>(text.size())});
    } catch (...) {
        running_ = false;
        emit runningChanged(false);
        throw;
    }
    running_ = false;
    emit runningChanged(false);
    placeCaret(&page);
    emit showMessages();
    page.editor()->setFocus();
    return ok;
}

RunOutcome RunController::run(ScriptPage& page) {
    // The run belongs to this document even when another tab becomes current meanwhile.
    QPointer<ScriptPage> runPage(&page);
    running_ = true;
    emit runningChanged(true);
    session_.selectedReader = selectedReader ? selectedReader() : std::string();
    frame_.MainFileName = page.fileName.toStdString();
    const QByteArray text = page.scriptBytes();
    emit showMessages();
    RunOutcome outcome = RunOutcome::CompileFailed;
    auto finish = [&] {
        console_.flush();
        running_ = false;
        emit runningChanged(false);
    };
    try {
        outcome = session_.run({text.constData(), static_cast<size_t>(text.size())}, [this] {
            emit executionStarting();
            console_.clear();
            sinceEvents_.restart();
        });
    } catch (...) {
        finish();
        throw;
    }
    finish();
    placeCaret(runPage);
    if (outcome == RunOutcome::RunTimeError) emit showMessages();
    if (runPage) runPage->editor()->setFocus();
    return outcome;
}

bool RunController::stop() {
    return running_ && session_.stop();
}

} // namespace tessaline::shell
