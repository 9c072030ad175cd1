#include "tree_hints.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolTip>
#include <QTreeView>

namespace tessaline::shell {

TreeHints::TreeHints(QTreeView& tree) : QObject(&tree), tree_(tree), viewport_(tree.viewport()) {
    viewport_->installEventFilter(this);
}

QRect TreeHints::labelRect(const QModelIndex& index) const {
    if (!index.isValid()) return {};
    // The cell as the item delegate lays it out: decoration at the left, then the text.
    QStyleOptionViewItem o;
    o.initFrom(tree_.viewport());
    o.rect = tree_.visualRect(index);
    o.font = index.data(Qt::FontRole).isValid() ? index.data(Qt::FontRole).value<QFont>() : tree_.font();
    o.fontMetrics = QFontMetrics(o.font);
    o.text = index.data(Qt::DisplayRole).toString();
    o.decorationSize = tree_.iconSize();
    o.decorationPosition = QStyleOptionViewItem::Left;
    o.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    o.features = QStyleOptionViewItem::HasDisplay;
    if (index.data(Qt::DecorationRole).isValid()) o.features |= QStyleOptionViewItem::HasDecoration;
    o.index = index;
    const QStyle* style = tree_.style();
    QRect label = style->subElementRect(QStyle::SE_ItemViewItemText, &o, &tree_);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &tree_) + 1;
    label.setWidth(std::min(label.width(), o.fontMetrics.horizontalAdvance(o.text) + 2 * margin));
    if (o.features & QStyleOptionViewItem::HasDecoration)
        label = label.united(style->subElementRect(QStyle::SE_ItemViewItemDecoration, &o, &tree_));
    return label.intersected(o.rect);
}

QString TreeHints::hintAt(const QPoint& at) const {
    const QModelIndex index = tree_.indexAt(at);
    if (!index.isValid() || !labelRect(index).contains(at)) return {};
    return index.data(Qt::ToolTipRole).toString();
}

bool TreeHints::eventFilter(QObject* watched, QEvent* e) {
    // Compared with the viewport kept at the start: while the tree is destroyed its
    // viewport still gets events, and the tree must not be asked then.
    if (watched != viewport_) return false;
    switch (e->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString hint = hintAt(help->pos());
        if (hint.isEmpty()) {
            QToolTip::hideText();
            e->ignore();
        } else {
            // The hint goes as soon as the pointer leaves the label it belongs to.
            QToolTip::showText(help->globalPos(), hint, viewport_, labelRect(tree_.indexAt(help->pos())));
        }
        return true;
    }
    case QEvent::MouseMove: {
        const QModelIndex now = tree_.indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        if (now != remembered_) {
            QToolTip::hideText();
            remembered_ = now;
        }
        return false;
    }
    case QEvent::Leave:
        remembered_ = QPersistentModelIndex();
        QToolTip::hideText();
        return false;
    default:
        return false;
    }
}

} // namespace tessaline::shell
