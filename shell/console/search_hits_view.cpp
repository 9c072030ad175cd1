/*
 * Measures and paints the rows of a list that mixes plain messages with search headings and their
 * hit lines. The kind stored in an item's data picks the path: messages go to the base delegate,
 * the other two are drawn here from the item's roles. Row sizes come from a stored width where
 * there is one, so laying out a long list need not measure text again. The fonts are fixed in the
 * constructor and shared by measuring and painting, which keeps the two in step.
 */
#include "search_hits_view.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace tessaline::shell {

namespace {

// Falls back to the system's fixed or general font when the family is not installed; the size is
// set last so that it holds for either.
QFont named(const char* family, int points, bool fixed) {
    QFont f(QString::fromLatin1(family));
    if (!QFontInfo(f).exactMatch())
        f = QFontDatabase::systemFont(fixed ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    f.setPointSize(points);
    return f;
}

// Whether every character is printable ASCII, which a fixed-pitch font draws at one
// advance each.
bool plainAscii(const QString& s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

// paint() starts its text at the same distance, written there as 17, so the two have to change
// together.
constexpr int kTextIndent = 17;
constexpr int kRowHeight = 17;

} // namespace

SearchHitDelegate::SearchHitDelegate(QObject* parent)
    : QStyledItemDelegate(parent), heading_(named("Tahoma", 9, false)),
      hitLine_(named("Courier New", 10, true)) {
    heading_.setBold(true);
    // Measured once here, since drawnWidth() needs both values for every hit line.
    hitLineFixed_ = QFontInfo(hitLine_).fixedPitch();
    hitLineAdvance_ = QFontMetricsF(hitLine_).horizontalAdvance(QLatin1Char('M'));
}

int SearchHitDelegate::drawnWidth(MessageLineKind kind, const QString& text) const {
    if (kind == MessageLineKind::Heading) return kTextIndent + QFontMetrics(heading_).horizontalAdvance(text);
    // Lists of hits run to tens of thousands of lines: in a fixed-pitch font a line of
    // printable ASCII is its length times the one advance, as the font's own measure of
    // the line gives (which the other lines still get).
    if (hitLineFixed_ && plainAscii(text)) return kTextIndent + qRound(hitLineAdvance_ * text.size());
    return kTextIndent + QFontMetrics(hitLine_).horizontalAdvance(text);
}

// No item, or an item without the role, counts as a message, because a missing value converts to
// 0.
MessageLineKind lineKind(const QListWidgetItem* item) {
    return item ? static_cast<MessageLineKind>(item->data(kLineKindRole).toInt()) : MessageLineKind::Message;
}

QSize SearchHitDelegate::sizeHint(const QStyleOptionViewItem& o, const QModelIndex& index) const {
    // Headings and hit lines carry the width measured when they were listed.
    const QVariant width = index.data(kWidthRole);
    if (width.isValid()) return {width.toInt(), kRowHeight};
    QSize s = QStyledItemDelegate::sizeHint(o, index);
    s.setHeight(std::max(s.height(), kRowHeight));
    return s;
}

void SearchHitDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const {
    const auto kind = static_cast<MessageLineKind>(index.data(kLineKindRole).toInt());
    if (kind == MessageLineKind::Message) {
        QStyledItemDelegate::paint(p, o, index);
        return;
    }
    const QRect r = o.rect;
    const bool selected = o.state & QStyle::State_Selected, hover = o.state & QStyle::State_MouseOver;
    QColor back = Qt::white;
    if (selected && hover)
        back = QColor(243, 215, 182);
    else if (selected)
        back = QColor(254, 196, 108);
    else if (hover)
        back = QColor(232, 232, 255);
    p->save();
    p->fillRect(r, back);
    p->setPen(QColor(192, 192, 192));
    // The connecting line runs the full height of a row so that neighbouring rows join up. In the
    // first row it starts 8 pixels down, at the middle of the heading's box, as there is nothing
    // above to join.
    p->drawLine(r.left() + 8, r.top() + (index.row() == 0 ? 8 : 0), r.left() + 8, r.bottom());
    if (kind == MessageLineKind::Heading) {
        const QRect box(r.left() + 4, r.top() + 4, 9, 9);
        p->fillRect(box, Qt::white);
        p->setPen(QColor(128, 128, 128));
        // A one-pixel outline covers one pixel more than the rectangle's size, so it is shrunk to
        // stay within the 9 by 9 box.
        p->drawRect(box.adjusted(0, 0, -1, -1));
        p->setPen(Qt::black);
        // The horizontal stroke alone is the minus of an expanded heading; the vertical one below
        // makes it a plus when collapsed.
        p->drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
        if (!index.data(kExpandedRole).toBool())
            p->drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
        const QFont& f = heading_;
        p->setFont(f);
        p->setPen(QColor(0, 128, 0));
        p->drawText(r.left() + 17, r.top() + 1 + QFontMetrics(f).ascent(),
                    index.data(Qt::DisplayRole).toString());
    } else {
        const QFont& plain = hitLine_;
        QFont bold = plain;
        bold.setBold(true);
        const QString text = index.data(kHitTextRole).toString();
        const QList<int> columns = index.data(kHitColumnsRole).value<QList<int>>();
        const int length = index.data(kHitLengthRole).toInt();
        int x = r.left() + 17;
        const int y = r.top() + 1 + QFontMetrics(plain).ascent();
        // Each call moves x on by the width drawn, so the pieces must be drawn from left to right.
        auto draw = [&](const QString& s, bool hit) {
            p->setFont(hit ? bold : plain);
            p->setPen(hit ? QColor(Qt::blue) : QColor(Qt::black));
            p->drawText(x, y, s);
            x += QFontMetrics(hit ? bold : plain).horizontalAdvance(s);
        };
        draw(QStringLiteral("Line %1: ").arg(index.data(kHitLineRole).toInt()), false);
        int done = 0;
        for (int c : columns) {
            const int from = c - 1;
            // Columns count from 1 and are expected in ascending order. A hit that starts inside
            // the one before is skipped, or its text would be drawn twice: in "aaaa" with length 2
            // and columns 1, 2, 3, the hits at 1 and 3 are drawn.
            if (from < done) continue;
            draw(text.mid(done, from - done), false);
            draw(text.mid(from, length), true);
            done = from + length;
        }
        draw(text.mid(done), false);
    }
    p->restore();
}

} // namespace tessaline::shell
