#pragma once
// The output console: a read-only rich-text view that the host library's console writes
// into. Appends are collected and inserted in batches: at most every few milliseconds the
// pending runs go into the document in one edit and the event loop runs, so a script that
// writes many lines stays fast and the window stays responsive.
#include <QElapsedTimer>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QTimer>
#include <vector>

#include "hostlib/console/console_sink.h"

class QPrinter;

namespace tessaline::shell {

class ConsoleView : public QTextEdit, public hostlib::ConsoleSink {
    Q_OBJECT
public:
    explicit ConsoleView(QWidget* parent = nullptr);

    // hostlib::ConsoleSink
    void append(std::string_view text, uint32_t color, uint8_t style, bool lineBreak) override;
    void clear() override;
    void suspendUpdates() override { ++suspended_; }
    void resumeUpdates() override;
    void processEvents() override;
    // Beep and Sound: the application bell.
    void bell() override;

    // Inserts what is pending now.
    void flush();
    bool isEmpty() const;
    bool hasSelection() const { return textCursor().hasSelection(); }
    // Prints with margins of 1 inch left and right, 0.5 inch top and bottom.
    void printTo(QPrinter& printer);

    // How often pending output is shown and events are processed while a script writes.
    static constexpr int kFlushIntervalMs = 15;
    // At most this many lines wait for the document at a time.
    static constexpr int kMaxPendingLines = 1000;

signals:
    void contentChanged();

private:
    struct PendingRun {
        QString text;
        uint32_t color;
        uint8_t style;
    };
    QTextCharFormat formatOf(uint32_t color, uint8_t style) const;

    std::vector<PendingRun> pending_;
    int suspended_ = 0;
    int pendingLines_ = 0;
    bool empty_ = true;
    QElapsedTimer sinceEvents_; // since the event loop last ran from here
    QTimer flushTimer_;
};

} // namespace tessaline::shell
