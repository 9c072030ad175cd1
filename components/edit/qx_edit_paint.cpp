// Painting the edit control: background and border of its state, the magnifier, the unit
// text, then the text area (placeholder, or the text character by character with the
// selected ones in the selection colours) and the caret.
#include <QPainter>

#include "edit_text.h"
#include "qx_edit.h"

namespace tessaline::components {

// The frame comes first because it fills the whole widget and would erase anything drawn earlier.
// The magnifier and unit text are painted before the clip is set, so the clip holds for the text
// and caret alone.
void QxEdit::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool disabled = !isEnabled();
    // Disabled is tested before focus and so wins over it; the border below follows the same
    // order.
    const QColor background = disabled     ? look_.disabledColor
                              : hasFocus() ? look_.focusedColor
                                           : look_.normalColor;
    const QColor border = disabled     ? look_.disabledBorderColor
                          : hasFocus() ? look_.focusedBorderColor
                                       : look_.normalBorderColor;
    paintFrame(p, background, border);
    if (showSerchImage_)
        p.drawImage(2, (height() - MagnifierGlyph::kSize) / 2, glyph_.image(background.rgb(), disabled));
    paintUnitText(p);
    const QRect area = textArea();
    // Keeps a character that straddles an edge of the text area from painting over what lies
    // beside it.
    p.setClipRect(area);
    paintText(p, area);
    paintCaret(p);
}

void QxEdit::paintFrame(QPainter& p, const QColor& background, const QColor& border) {
    p.fillRect(rect(), background);
    p.setPen(border);
    p.setBrush(Qt::NoBrush);
    // A one pixel outline reaches one pixel past the rectangle's width and height. With a width of
    // 100 the right edge thus falls on column 99, still inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void QxEdit::paintUnitText(QPainter& p) {
    if (unitText_.isEmpty()) return;
    const bool disabled = !isEnabled();
    p.setFont(disabled ? look_.disabledFont : look_.font);
    p.setPen(disabled ? look_.disabledFontColor : look_.fontColor);
    const int left = width() - look_.rightIndent;
    p.drawText(QRect(left, 0, width() - left, height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, unitText_);
}

void QxEdit::paintText(QPainter& p, const QRect& area) {
    const QString& text = model_.text();
    if (text.isEmpty()) {
        p.setFont(look_.emptyFont);
        p.setPen(look_.emptyFontColor);
        const Qt::Alignment side = alignment_ == TextAlignment::Left ? Qt::AlignLeft : Qt::AlignRight;
        p.drawText(area, side | Qt::AlignVCenter | Qt::TextSingleLine, emptyText_);
        return;
    }
    const EditView v = view();
    const bool disabled = !isEnabled();
    const QFont& font = disabled ? look_.disabledFont : look_.font;
    const QFontMetrics fm(font);
    const int top = (height() - fm.height()) / 2;
    // drawText with a point takes the baseline. Height 20, font height 14 and ascent 11 give top 3
    // and baseline 14.
    const int baseline = top + fm.ascent();
    p.setFont(font);
    if (disabled) {
        // The whole visible text at once, without a selection.
        p.setPen(look_.disabledFontColor);
        p.drawText(v.x(0), baseline, maskedText(text, passwordChar_));
        return;
    }
    const bool showSelection = selectionShown() && model_.hasSelection();
    const int selStart = model_.selectionStart(), selEnd = model_.selectionEnd();
    const int right = area.left() + area.width();
    for (int i = 0, next = 0; i < text.size(); i = next) {
        // The step and the drawn slice both use next, so a character of several QChars is drawn in
        // one piece and gets one mask character in password mode.
        next = nextCharacter(text, i);
        const int x0 = v.x(i), x1 = v.x(next);
        if (x1 <= area.left()) continue;
        // Ending the loop here relies on x growing with the index.
        if (x0 >= right) break;
        // The end is exclusive: a selection from 2 to 4 colours the characters at 2 and 3.
        const bool selected = showSelection && i >= selStart && i < selEnd;
        if (selected) p.fillRect(x0, top, x1 - x0, fm.height(), look_.selectionColor);
        p.setPen(selected ? look_.selectionFontColor : look_.fontColor);
        p.drawText(x0, baseline, passwordChar_.isNull() ? text.mid(i, next - i) : QString(passwordChar_));
    }
}

void QxEdit::paintCaret(QPainter& p) {
    if (!caretCreated_ || !caretOn_) return;
    const QFontMetrics fm(look_.font);
    p.fillRect(caretX(), (height() - fm.height()) / 2, 1, fm.height(), look_.fontColor);
}

} // namespace tessaline::components
