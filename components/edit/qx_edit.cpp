/*
 * Ties an edit widget together: it passes changes to the model, keeps the measured layout and the
 * scroll position in step, and tells listeners. Changes to text, caret or selection run through
 * apply(); changes to margins, font, mask or alignment end in repaintLook(). Both bring the caret
 * into view, which needs layout_ to match the text, so relayout() comes first whenever text, font
 * or mask has changed. Geometry is worked out on demand from textArea() and view().
 */
#include "qx_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStyleHints>

namespace tessaline::components {

namespace {
// About this share of the control's width of text stays before the caret when scrolling.
constexpr double kScrollLead = 0.3;
} // namespace

QxEdit::QxEdit(QWidget* parent) : QWidget(parent), look_(EditLook::defaults()) {
    QWidget::setFont(look_.font);
    resize(200, 19);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Qt does not clear the background with this set, so painting has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    relayout();
}

// The selection is noted before op runs and compared afterwards, so an edit that replaces a
// selection emits both signals. They come last, when layout and scroll already fit the new text,
// as a slot may query the control.
void QxEdit::apply(const std::function<bool()>& op) {
    const int anchor = model_.anchor(), length = model_.selectionLength();
    const bool textChanged = op();
    if (textChanged) relayout();
    ensureCaretVisible();
    restartBlink();
    update();
    updateMicroFocus();
    if (textChanged) emit changed();
    if (model_.anchor() != anchor || model_.selectionLength() != length)
        emit selectionChanged(model_.anchor(), model_.selectionLength());
}

void QxEdit::setText(const QString& text) {
    // Setting the same text emits nothing and keeps the undo list and caret.
    if (text == model_.text()) return;
    apply([&] {
        model_.setText(text);
        return true;
    });
}

void QxEdit::setCaretPosition(int position) {
    applyMove([&] { model_.moveCaret(position, false); });
}

void QxEdit::setSelection(int start, int length) {
    applyMove([&] { model_.setSelection(start, length); });
}

void QxEdit::selectAll() {
    applyMove([&] { model_.selectAll(); });
}

void QxEdit::copy() const {
    // A masked text is not given away through the clipboard.
    if (!model_.hasSelection() || !passwordChar_.isNull()) return;
    QGuiApplication::clipboard()->setText(model_.selectedText());
}

void QxEdit::cut() {
    // Repeats the tests of copy(), so that a masked selection is not deleted without reaching the
    // clipboard.
    if (model_.readOnly() || !model_.hasSelection() || !passwordChar_.isNull()) return;
    copy();
    apply([&] { return model_.deleteSelection(); });
}

void QxEdit::paste() {
    const QString clip = QGuiApplication::clipboard()->text();
    apply([&] { return model_.paste(clip); });
}

void QxEdit::undo() {
    apply([&] { return model_.undo(); });
}

void QxEdit::redo() {
    apply([&] { return model_.redo(); });
}

void QxEdit::setUnitText(const QString& text) {
    unitText_ = text;
    update();
}

void QxEdit::setEmptyText(const QString& text) {
    emptyText_ = text;
    update();
}

void QxEdit::setLook(const EditLook& look) {
    look_ = look;
    QWidget::setFont(look_.font); // changeEvent lays out again
    repaintLook();
}

void QxEdit::setLeftIndent(int pixels) {
    look_.leftIndent = pixels;
    repaintLook();
}

void QxEdit::setRightIndent(int pixels) {
    look_.rightIndent = pixels;
    repaintLook();
}

void QxEdit::setShowSerchImage(bool on) {
    showSerchImage_ = on;
    repaintLook();
}

void QxEdit::setTextAlignment(TextAlignment alignment) {
    if (alignment_ == alignment) return;
    alignment_ = alignment;
    // The old value would name a character at the wrong edge, so the scroll restarts at the end of
    // the text that suits the alignment.
    model_.setScroll(alignment == TextAlignment::Left ? 0 : static_cast<int>(model_.text().size()));
    repaintLook();
}

void QxEdit::setPasswordChar(QChar c) {
    passwordChar_ = c;
    relayout();
    repaintLook();
}

void QxEdit::setHideSelection(bool on) {
    hideSelection_ = on;
    update();
}

void QxEdit::setReadOnly(bool on) {
    model_.setReadOnly(on);
    update();
}

// Margins, fonts and widths change where the text lies: keep the caret in view.
void QxEdit::repaintLook() {
    ensureCaretVisible();
    update();
    updateMicroFocus();
}

void QxEdit::relayout() {
    layout_.measure(model_.text(), look_.font, passwordChar_);
}

QRect QxEdit::textArea() const {
    // At 200 x 19 with both indents 4 and no magnifier: left 5, right 195, so 190 x 17 pixels.
    const int left = leftMargin() + 1;
    const int right = width() - look_.rightIndent - 1;
    return QRect(left, 1, std::max(0, right - left), std::max(0, height() - 2));
}

EditView QxEdit::view() const {
    const QRect area = textArea();
    return EditView(layout_, model_.text(), area.left(), area.left() + area.width(), alignment_,
                    model_.state().scroll);
}

int QxEdit::caretX() const {
    const QRect area = textArea();
    // The inner max keeps the upper bound from falling below the lower one when the area has no
    // width, which std::clamp requires.
    return std::clamp(view().x(model_.caret()), area.left(),
                      std::max(area.left(), area.left() + area.width() - 1));
}

int QxEdit::xOfCharacter(int index) const {
    return view().x(index);
}

void QxEdit::ensureCaretVisible() {
    model_.setScroll(view().scrollToShow(model_.caret(), static_cast<int>(width() * kScrollLead)));
}

bool QxEdit::selectionShown() const {
    return isEnabled() && (hasFocus() || !hideSelection_);
}

QSize QxEdit::minimumSizeHint() const {
    return {leftMargin() + look_.rightIndent + 8, QFontMetrics(look_.font).height() + 2};
}

void QxEdit::restartBlink() {
    if (!caretCreated_) return;
    caretOn_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time covers one on and one off phase, so 1000 ms toggles every 500; with 0 the
    // caret stays on.
    if (flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void QxEdit::timerEvent(QTimerEvent* e) {
    if (e->timerId() != blink_.timerId()) return QWidget::timerEvent(e);
    caretOn_ = !caretOn_;
    update();
}

void QxEdit::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) {
        // Copied first, because relayout() measures with look_.font.
        look_.font = font();
        relayout();
        repaintLook();
    } else if (e->type() == QEvent::EnabledChange) {
        update();
    }
    QWidget::changeEvent(e);
}

void QxEdit::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Character widths do not depend on the control's size, so only the scroll is redone.
    ensureCaretVisible();
}

} // namespace tessaline::components
