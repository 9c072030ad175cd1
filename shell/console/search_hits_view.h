#pragma once
// The search results in the messages list: item kinds, the drawing of headings (a box to
// collapse them, the name in bold green) and of hit lines (the hits in bold blue).
#include <QListWidget>
#include <QStyledItemDelegate>

#include "shell/core/search_results.h"

namespace tessaline::shell {

enum class MessageLineKind { Message = 0, Heading = 1, Hit = 2 };

inline constexpr int kLineKindRole = Qt::UserRole + 2;
inline constexpr int kHitLineRole = Qt::UserRole + 3;    // hit: line number
inline constexpr int kHitColumnsRole = Qt::UserRole + 4; // hit: QList<int> of columns
inline constexpr int kHitLengthRole = Qt::UserRole + 5;  // hit: length of the search text
inline constexpr int kHitTextRole = Qt::UserRole + 6;    // hit: the line's text
inline constexpr int kExpandedRole = Qt::UserRole + 7;   // heading: shown or collapsed
inline constexpr int kWidthRole = Qt::UserRole + 8;      // heading, hit: its width drawn

MessageLineKind lineKind(const QListWidgetItem* item);

// Draws headings and hit lines; message lines as the list does.
class SearchHitDelegate : public QStyledItemDelegate {
public:
    explicit SearchHitDelegate(QObject* parent);
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& index) const override;

    // The fonts headings and hit lines are drawn in.
    const QFont& headingFont() const { return heading_; }
    const QFont& hitLineFont() const { return hitLine_; }
    // The width a heading or hit line ("Line 3: " and the text) takes in the list, from
    // the left edge of the item: the 17-pixel indent and the text in its font.
    int drawnWidth(MessageLineKind kind, const QString& text) const;

private:
    QFont heading_;
    QFont hitLine_;
    bool hitLineFixed_;    // the hit line font is fixed-pitch ...
    qreal hitLineAdvance_; // ... with this advance per character
};

} // namespace tessaline::shell
