/*
 * Turns a tagged caption into placed pieces of text, paints them and handles one link area and an
 * accelerator key. A new caption is first resolved into drawn_, which layout then reads run by run
 * through NextRun. Both sizeHint and paintEvent call layout, so the measured size and the painted
 * text come from the same rules. Painting also stores hotRect_, which the mouse handlers test to
 * switch hover_; hover_ in turn picks the link colour at the next layout.
 */
#include "formatting_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>

#include "label_runs.h"

namespace tessaline::components {

FormattingLabel::FormattingLabel(QWidget* parent) : QWidget(parent) {
    resize(65, 17);
    setMouseTracking(true);
}

void FormattingLabel::setCaption(std::string caption) {
    caption_ = std::move(caption);
    updateAccelerator();
    relayout();
}
void FormattingLabel::setShowAccelChar(bool on) {
    showAccelChar_ = on;
    updateAccelerator();
    relayout();
}

void FormattingLabel::updateAccelerator() {
    if (showAccelChar_) {
        AccelCaption resolved = ResolveAccelerator(caption_);
        drawn_ = std::move(resolved.caption);
        accelerator_ = resolved.accelerator;
    } else {
        // Tags still work in this mode. The mark character has to go, because layout would take it
        // for an accelerator and underline what follows.
        drawn_.clear();
        for (char c : caption_)
            if (c != kAccelMark) drawn_ += c;
        accelerator_ = 0;
    }
    // The old key is given back before a new one is grabbed, otherwise earlier captions would
    // leave their shortcuts registered.
    if (shortcutId_) releaseShortcut(shortcutId_);
    shortcutId_ = 0;
    if (accelerator_ != 0 && accelerator_ != U' ') {
        const QString key = QString::fromUcs4(&accelerator_, 1);
        shortcutId_ = grabShortcut(QKeySequence::mnemonic(QStringLiteral("&") + key));
    }
}

bool FormattingLabel::event(QEvent* e) {
    if (e->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(e)->shortcutId() == shortcutId_) {
        QWidget* target = focusControl_;
        // focusControl_ is a QPointer, so a control that has been destroyed reads as null here.
        // The key counts as handled even when the focus does not move.
        if (target && showAccelChar_ && isEnabled() && target->isEnabled() && target->isVisible() &&
            target->focusPolicy() != Qt::NoFocus)
            target->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QWidget::event(e);
}
void FormattingLabel::setWordWrap(bool on) {
    wordWrap_ = on;
    relayout();
}
void FormattingLabel::setRotated(bool on) {
    rotated_ = on;
    relayout();
}
void FormattingLabel::setAutoSize(bool on) {
    autoSize_ = on;
    relayout();
}
void FormattingLabel::setTransparent(bool on) {
    transparent_ = on;
    update();
}

void FormattingLabel::relayout() {
    if (autoSize_) {
        const QSize s = sizeHint();
        resize(s);
    }
    updateGeometry();
    update();
}

void FormattingLabel::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) relayout();
    QWidget::changeEvent(e);
}

std::vector<FormattingLabel::Piece> FormattingLabel::layout(int width, QSize* extent) const {
    // One pass collects the runs with their fonts; lines are then built and every run is
    // put on the common baseline of its line.
    struct Item {
        Piece piece;
        int ascent, descent;
        bool breakBefore;
        std::optional<int> startAt;
    };
    std::vector<Item> items;
    RunStyle style;
    LabelRun run;
    std::string_view rest = drawn_;
    // A break or position belongs to the next run that has text, so both wait here until an item
    // takes them over. As the break is a flag, "a<br><br>b" starts one new line, and a break at
    // the end of the caption adds none.
    bool pendingBreak = false;
    std::optional<int> pendingPos;
    while (NextRun(rest, style, run)) {
        if (!run.text.empty()) {
            QFont f = font();
            f.setBold(run.style.bold || (run.style.inLink));
            f.setItalic(run.style.italic);
            f.setUnderline(run.style.underline || run.style.inLink);
            if (run.style.pointSize) f.setPointSize(std::max(1, *run.style.pointSize));
            if (run.style.family) f.setFamily(QString::fromStdString(*run.style.family));
            QColor color = palette().color(isEnabled() ? QPalette::WindowText : QPalette::Dark);
            if (run.style.color) {
                const uint32_t c = *run.style.color;
                // Red sits in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
                color = QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            }
            if (run.style.inLink) color = hover_ ? linkActiveColor : linkNormalColor;
            const QFontMetrics fm(f);
            Piece p{QString::fromStdString(run.text), f, color, QRect(), run.style.inLink};
            if (const qsizetype mark = p.text.indexOf(QChar(kAccelMark)); mark >= 0) {
                // "E", mark, "xit" becomes "Exit" with accelIndex 1. A mark with nothing after it
                // in its run is removed without an underline, and a run that held nothing else is
                // dropped.
                p.text.remove(mark, 1);
                if (mark < p.text.size()) p.accelIndex = static_cast<int>(mark);
            }
            if (!p.text.isEmpty()) {
                p.rect.setSize(QSize(fm.horizontalAdvance(p.text), fm.height()));
                items.push_back({p, fm.ascent(), fm.descent(), pendingBreak, pendingPos});
                pendingBreak = false;
                pendingPos.reset();
            }
        }
        if (run.lineBreak) pendingBreak = true;
        if (run.position) pendingPos = run.position;
    }

    std::vector<Piece> pieces;
    int x = 0, lineTop = 0, maxWidth = 0;
    size_t lineStart = 0;
    auto closeLine = [&](size_t end) {
        // Starting from the label's own font keeps a line of small text from getting lower than a
        // normal one. A run with ascent 12 in a line with ascent 20 is moved down by 8, which puts
        // both on one baseline.
        int ascent = QFontMetrics(font()).ascent(), descent = QFontMetrics(font()).descent();
        for (size_t i = lineStart; i < end; ++i) {
            ascent = std::max(ascent, items[i].ascent);
            descent = std::max(descent, items[i].descent);
        }
        for (size_t i = lineStart; i < end; ++i) {
            Piece p = items[i].piece;
            p.rect.moveTop(lineTop + ascent - items[i].ascent);
            pieces.push_back(p);
        }
        lineTop += ascent + descent;
        lineStart = end;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        Item& it = items[i];
        const bool onlyBlank = it.piece.text.trimmed().isEmpty();
        bool wrap = it.breakBefore;
        // Runs end after a blank, so wrapping between runs wraps between words. The test for x > 0
        // leaves a run wider than the label on the line it starts, and a run of blanks may hang
        // over the edge instead of opening a new line.
        if (wordWrap_ && !wrap && x > 0 && !onlyBlank && x + it.piece.rect.width() > width) wrap = true;
        if (wrap) {
            closeLine(i);
            x = 0;
        }
        // Without wrapping the position is taken as it is, even to the left of x. With wrapping it
        // must lie at least 4 pixels further on: at x 60, position 62 is ignored and 64 is used.
        if (it.startAt && (!wordWrap_ || *it.startAt >= x + 4)) x = *it.startAt;
        it.piece.rect.moveLeft(x);
        x += it.piece.rect.width();
        maxWidth = std::max(maxWidth, x);
    }
    closeLine(items.size());
    if (items.empty()) lineTop = QFontMetrics(font()).height();
    if (extent) *extent = QSize(maxWidth, lineTop);
    return pieces;
}

QSize FormattingLabel::sizeHint() const {
    QSize s;
    layout(wordWrap_ ? width() : 1 << 20, &s);
    return rotated_ ? s.transposed() : s;
}

void FormattingLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!transparent_) p.fillRect(rect(), palette().color(QPalette::Window));
    QSize extent;
    const auto pieces = layout(rotated_ ? height() : width(), &extent);
    if (rotated_) {
        // Turned by 90 degrees: the text runs upwards from the bottom edge.
        p.translate(0, height());
        // Layout x now runs up and layout y runs right: the layout point (10, 5) lands at (5,
        // height - 10).
        p.rotate(-90);
    } else {
        p.translate(0, std::max(0, (height() - extent.height()) / 2));
    }
    QRect hot;
    for (const Piece& piece : pieces) {
        p.setFont(piece.font);
        p.setPen(piece.color);
        p.drawText(piece.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, piece.text);
        if (piece.accelIndex >= 0) {
            const QFontMetrics fm(piece.font);
            const int x = piece.rect.left() + fm.horizontalAdvance(piece.text.left(piece.accelIndex));
            const int w = fm.horizontalAdvance(piece.text.mid(piece.accelIndex, 1));
            const int y = piece.rect.top() + fm.ascent() + fm.underlinePos();
            p.fillRect(QRect(x, y, std::max(w, 1), std::max(1, fm.lineWidth())), piece.color);
        }
        if (piece.link) hot = QRect(QPoint(0, 0), piece.rect.bottomRight());
    }
    // Uses the same vertical shift as the painter, so the area is in widget coordinates. A rotated
    // label gets an empty area and therefore no hover and no click.
    hotRect_ = rotated_ ? QRect() : hot.translated(0, std::max(0, (height() - extent.height()) / 2));
}

void FormattingLabel::mouseMoveEvent(QMouseEvent* e) {
    const bool inside = hotRect_.isValid() && hotRect_.contains(e->position().toPoint(), true);
    if (inside != hover_) {
        hover_ = inside;
        setCursor(inside ? Qt::PointingHandCursor : Qt::ArrowCursor);
        update();
    }
}

void FormattingLabel::leaveEvent(QEvent*) {
    if (hover_) {
        hover_ = false;
        unsetCursor();
        update();
    }
}

void FormattingLabel::mouseReleaseEvent(QMouseEvent* e) {
    if (hover_ && e->button() == Qt::LeftButton) {
        // Hover is cleared before the callback, so the link is back in its normal state whatever
        // the callback does. The handler ignores its argument, hence the null.
        leaveEvent(nullptr);
        if (linkCallback) linkCallback();
    }
}

} // namespace tessaline::components
