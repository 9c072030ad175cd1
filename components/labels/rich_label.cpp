/*
 * Lays out styled words in lines, paints them and reports clicks on links. The setters that affect
 * the text flow end in relayout, which places the words from buildRichWords into placed_ and
 * resizes the widget to fit. Painting and link hit tests read placed_ and measure nothing
 * themselves, so placed_ has to be rebuilt after a change of words, fonts or width. Hovering is
 * such a change, because it underlines the link.
 */
#include "rich_label.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStringDecoder>

namespace tessaline::components {

namespace {
QColor fromWindowsColor(uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
} // namespace

RichLabel::RichLabel(QWidget* parent) : QWidget(parent) {
    resize(100, 13);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void RichLabel::setCaption(const QString& caption) {
    caption_ = caption;
    words_ = buildRichWords(caption_);
    relayout();
}

void RichLabel::setCaptionUtf8(const QByteArray& utf8) {
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decode(utf8);
    // The error state is known once the line above has converted the bytes. Being stateless, the
    // decoder also reports a sequence cut off at the end, and the caption is then replaced as a
    // whole.
    setCaption(decode.hasError() ? QStringLiteral("invalid UTF8") : text);
}

void RichLabel::setAutoSizeWidth(bool on) {
    autoSizeWidth_ = on;
    relayout();
}
void RichLabel::setMaxWidth(int w) {
    maxWidth_ = w;
    relayout();
}
void RichLabel::setCompressSpaces(bool on) {
    compressSpaces_ = on;
    relayout();
}

void RichLabel::setTabWidth(int blanks) {
    tabWidth_ = std::max(0, blanks);
    relayout();
}

void RichLabel::setTextAlignment(Qt::Alignment a) {
    alignment_ = a;
    relayout();
}

QFont RichLabel::fontOf(const RichWord& w) const {
    QFont f = font();
    f.setBold(w.bold);
    f.setItalic(w.italic);
    // Plain words have link 0, which is also the value of hovered_ when no link is under the
    // mouse, so the number must be tested first.
    f.setUnderline(w.underline || (w.link && w.link == hovered_));
    f.setStrikeOut(w.strike);
    if (w.size) f.setPointSize(std::max(1, *w.size));
    return f;
}

void RichLabel::relayout() {
    // The resize at the end can call resizeEvent at once, which would start a second layout inside
    // this one when the width is fixed.
    if (laying_) return;
    laying_ = true;
    placed_.clear();
    // With automatic width and no maximum, lines end only at breaks. QRect::right() is the last
    // column inside, so with a limit of 100 a word at x 90 fits when 10 wide and wraps when 11
    // wide.
    const int limit = autoSizeWidth_ ? (maxWidth_ > 0 ? maxWidth_ : INT_MAX) : width();
    const int minHeight = QFontMetrics(font()).height();
    std::vector<std::vector<Placed>> lines(1);
    int x = 0, indent = 0;
    for (const RichWord& w : words_) {
        auto& line = lines.back();
        if (w.kind == RichWord::Break) {
            lines.emplace_back();
            x = 0;
            indent = 0;
            continue;
        }
        if (w.kind == RichWord::Tab) {
            // Without a target the tab goes to the next multiple of 50: from 120 to 150, and from
            // 150 to 200.
            const int target = w.tabTarget ? *w.tabTarget : (x / 50 + 1) * 50;
            // Wrapped lines start at this position until the next break, even if the tab itself is
            // dropped below.
            if (w.fixedTab) indent = target;
            if (x < target && (autoSizeWidth_ || width() >= target)) {
                line.push_back({w, QRect(x, 0, target - x, 0), font()});
                x = target;
            }
            continue;
        }
        QString measured = w.text;
        if (w.kind == RichWord::Space) {
            // A run of white space shrinks to one blank and vanishes at the start of a line.
            if (compressSpaces_)
                measured = line.empty() ? QString() : QStringLiteral(" ");
            else
                measured.replace(u'\t', QString(tabWidth_, u' '));
        }
        if (measured.isEmpty()) continue;
        const QFont f = fontOf(w);
        const QFontMetrics fm(f);
        Placed p{w, QRect(x, 0, fm.horizontalAdvance(measured), fm.height()), f};
        p.word.text = measured;
        if (p.rect.right() >= limit && !line.empty()) {
            // Carry the trailing words of the line (back to its last white space) over.
            std::vector<Placed> carry;
            // Words can touch without white space, for instance where the style changes inside
            // one. Such a chain has to move to the next line together.
            while (!line.empty() && line.back().word.kind == RichWord::Word) {
                carry.insert(carry.begin(), line.back());
                line.pop_back();
            }
            while (!line.empty() && line.back().word.kind != RichWord::Word)
                line.pop_back();
            // The chain was all the line had, so it stays where it is and the break falls before
            // the new word.
            if (line.empty()) {
                line = std::move(carry);
                carry.clear();
            }
            if (w.kind != RichWord::Space) carry.push_back(p);
            // Adding a line may move the others in memory, so the reference line must not be used
            // from here on.
            lines.emplace_back();
            x = indent;
            for (Placed c : carry) {
                c.rect.moveLeft(x);
                x += c.rect.width();
                lines.back().push_back(c);
            }
            continue;
        }
        // One word wider than the limit is shortened with "...".
        if (autoSizeWidth_ && maxWidth_ > 0 && p.rect.right() >= maxWidth_) {
            QString t = p.word.text;
            // Drops characters from the end until the dots fit; in a very narrow label the dots
            // alone remain.
            while (!t.isEmpty() &&
                   p.rect.left() + fm.horizontalAdvance(t + QStringLiteral("...")) > maxWidth_)
                t.chop(1);
            p.word.text = t + QStringLiteral("...");
            p.rect.setWidth(fm.horizontalAdvance(p.word.text));
        }
        line.push_back(p);
        x = p.rect.right() + 1;
    }
    int top = 0, widest = 0;
    for (const auto& line : lines)
        for (const Placed& p : line)
            widest = std::max(widest, p.rect.right() + 1);
    const int boxWidth = autoSizeWidth_ ? (maxWidth_ > 0 ? std::min(widest, maxWidth_) : widest) : width();
    for (auto& line : lines) {
        // Starting from the label's font height keeps an empty line between two breaks visible.
        int h = minHeight, w = 0;
        for (const Placed& p : line) {
            h = std::max(h, p.rect.height());
            w = std::max(w, p.rect.right() + 1);
        }
        const int slack = std::max(0, boxWidth - w);
        // In a box of 200 a line of 140 moves by 60 when right aligned and by 30 when centred.
        const int shift = alignment_ & Qt::AlignRight ? slack : alignment_ & Qt::AlignHCenter ? slack / 2 : 0;
        for (Placed& p : line) {
            // Tabs were placed with height 0 and take the full line height here. Other pieces sit
            // on the bottom of the line: a height of 14 in a line of 20 starts 6 lower.
            const int ph = p.rect.height() ? p.rect.height() : h;
            p.rect.moveTop(top + h - ph);
            p.rect.translate(shift, 0);
            p.rect.setHeight(ph);
            placed_.push_back(p);
        }
        top += h;
    }
    textHeight_ = top;
    laidOut_ = QSize(boxWidth, top);
    resize(laidOut_);
    updateGeometry();
    laying_ = false;
    update();
}

void RichLabel::resizeEvent(QResizeEvent*) {
    // With automatic width the size is a result of the layout, so a resize gives it nothing new.
    if (!autoSizeWidth_) relayout();
}

void RichLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(backgroundRole()));
    for (const Placed& pl : placed_) {
        if (pl.word.text.isEmpty() || pl.word.kind == RichWord::Tab) continue;
        if (pl.word.background != kNoBackground) p.fillRect(pl.rect, fromWindowsColor(pl.word.background));
        QColor color =
            pl.word.color ? fromWindowsColor(*pl.word.color) : palette().color(QPalette::WindowText);
        if (pl.word.link) color = pl.word.link == hovered_ ? QColor(255, 0, 0) : QColor(0, 0, 255);
        p.setFont(pl.font);
        p.setPen(color);
        p.drawText(pl.rect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, pl.word.text);
    }
}

int RichLabel::linkAt(QPoint pt) const {
    int found = 0;
    for (const Placed& pl : placed_)
        if (pl.word.link && pt.x() >= pl.rect.left() && pt.x() <= pl.rect.right() && pt.y() > pl.rect.top() &&
            pt.y() < pl.rect.bottom())
            found = pl.word.link;
    return found;
}

void RichLabel::mouseMoveEvent(QMouseEvent* e) {
    const int link = linkAt(e->position().toPoint());
    setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (link != hovered_) {
        // Set before the layout, because fontOf reads it to choose the underline.
        hovered_ = link;
        relayout();
    }
}

void RichLabel::leaveEvent(QEvent*) {
    if (hovered_) {
        hovered_ = 0;
        relayout();
    }
}

void RichLabel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) pressed_ = linkAt(e->position().toPoint());
}

void RichLabel::mouseReleaseEvent(QMouseEvent* e) {
    const int link = e->button() == Qt::LeftButton ? linkAt(e->position().toPoint()) : 0;
    // A click counts when press and release hit the same link, so dragging off it cancels. A link
    // spread over several lines shares one number and its words are gathered from all of them.
    if (link && link == pressed_ && onLinkClicked) {
        QStringList parts;
        for (const Placed& pl : placed_)
            if (pl.word.link == link && pl.word.kind == RichWord::Word) parts << pl.word.text;
        onLinkClicked(link, parts.join(QString()));
    }
    pressed_ = 0;
}

} // namespace tessaline::components
