/*
 * Collects console output as runs of equally styled text and moves them into the document in
 * batches. append() only queues; flush() does the inserting, called by a single-shot timer, by the
 * line bound, by processEvents() or before printing. sinceEvents_ is shared by append() and
 * processEvents(), so together they run the event loop at most about once per interval while a
 * script writes.
 */
#include "console_view.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "hostlib/console/colors.h"
#include "hostlib/console/console_text.h"
#include "hostlib/console/markup.h"

namespace tessaline::shell {

namespace {
QFont consoleFont() {
    QFont f(QStringLiteral("Courier New"));
    // Qt silently substitutes another font for a missing family, possibly a proportional one, so
    // the match is checked and the system's fixed-width font used instead.
    if (!QFontInfo(f).exactMatch()) f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(11);
    return f;
}
} // namespace

ConsoleView::ConsoleView(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
    document()->setDefaultFont(consoleFont());
    setFont(consoleFont());
    sinceEvents_.start();
    flushTimer_.setInterval(kFlushIntervalMs);
    flushTimer_.setSingleShot(true);
    connect(&flushTimer_, &QTimer::timeout, this, [this] { flush(); });
    connect(this, &QTextEdit::selectionChanged, this, &ConsoleView::contentChanged);
}

QTextCharFormat ConsoleView::formatOf(uint32_t color, uint8_t style) const {
    const uint32_t c = hostlib::plainColor(color);
    QTextCharFormat f;
    f.setForeground(QColor(hostlib::colorRed(c), hostlib::colorGreen(c), hostlib::colorBlue(c)));
    f.setFontWeight(style & hostlib::kStyleBold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(style & hostlib::kStyleItalic);
    f.setFontUnderline(style & hostlib::kStyleUnderline);
    f.setFontStrikeOut(style & hostlib::kStyleStrikeOut);
    return f;
}

void ConsoleView::append(std::string_view text, uint32_t color, uint8_t style, bool lineBreak) {
    QString t = QString::fromStdString(hostlib::displayText(text));
    // The separator makes insertText() start a new block. It is added before the empty test, so an
    // empty text with a line break still yields a blank line.
    if (lineBreak) t += QChar::ParagraphSeparator;
    if (t.isEmpty()) return;
    // Runs of the same look are joined before they reach the document.
    if (!pending_.empty() && pending_.back().color == color && pending_.back().style == style)
        pending_.back().text += t;
    else
        pending_.push_back({std::move(t), color, style});
    if (lineBreak) ++pendingLines_;
    // A script can write lines far faster than the document takes them: past a bound the
    // script waits while they go in, so no single update keeps the window from its events.
    if (pendingLines_ >= kMaxPendingLines) {
        flush();
        if (sinceEvents_.elapsed() >= kFlushIntervalMs) {
            QApplication::processEvents();
            sinceEvents_.restart();
        }
    } else if (!flushTimer_.isActive()) {
        // Started by the first append of a batch and not restarted by later ones, so steady output
        // cannot keep postponing the flush.
        flushTimer_.start();
    }
}

void ConsoleView::flush() {
    flushTimer_.stop();
    if (pending_.empty()) return;

    // A cursor of its own puts the text at the end wherever the user has clicked, and does not
    // overwrite a selection.
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    // The edit block makes the document handle all runs as one change instead of laying out after
    // each.
    c.beginEditBlock();
    for (const PendingRun& r : pending_)
        c.insertText(r.text, formatOf(r.color, r.style));
    c.endEditBlock();
    pending_.clear();
    pendingLines_ = 0;
    empty_ = false;
    setTextCursor(c);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    emit contentChanged();
}

void ConsoleView::processEvents() {
    if (suspended_ > 0 || sinceEvents_.elapsed() < kFlushIntervalMs) return;
    flush();
    QApplication::processEvents();
    sinceEvents_.restart();
}

void ConsoleView::bell() {
    QApplication::beep();
}

void ConsoleView::resumeUpdates() {
    // Suspensions nest: after two suspendUpdates() calls only the second resume reaches zero. The
    // test keeps an unmatched resume from making the count negative.
    if (suspended_ > 0) --suspended_;
    if (suspended_ == 0) processEvents();
}

void ConsoleView::clear() {
    // Queued runs are dropped and the timer stopped first, otherwise output written before the
    // clear would appear after it.
    pending_.clear();
    pendingLines_ = 0;
    flushTimer_.stop();
    QTextEdit::clear();
    empty_ = true;
    emit contentChanged();
}

bool ConsoleView::isEmpty() const {
    // Text still waiting in the queue counts as content, although the document does not hold it
    // yet.
    return empty_ && pending_.empty();
}

void ConsoleView::printTo(QPrinter& printer) {
    flush();
    printer.setDocName(QStringLiteral("Script output"));
    printer.setPageMargins(QMarginsF(1.0, 0.5, 1.0, 0.5), QPageLayout::Inch);
    document()->print(&printer);
}

} // namespace tessaline::shell
