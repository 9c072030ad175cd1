#pragma once
// The hints of the reference tree: an entry's hint shows only while the pointer rests on
// its icon or its label, never on the empty part of the row beside it, and moving onto
// another entry cancels the hint on screen.
#include <QObject>
#include <QPersistentModelIndex>
#include <QRect>
#include <QString>

class QTreeView;

namespace tessaline::shell {

class TreeHints : public QObject {
    Q_OBJECT
public:
    // Watches the tree's viewport; the tree owns the watcher.
    explicit TreeHints(QTreeView& tree);

    // The icon and label of the entry at `index`, in viewport coordinates.
    QRect labelRect(const QModelIndex& index) const;
    // The hint at a viewport point: the entry's tooltip text when the point is on its
    // icon or label, else empty.
    QString hintAt(const QPoint& at) const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QTreeView& tree_;
    QWidget* viewport_;                // the tree's, watched
    QPersistentModelIndex remembered_; // the entry the pointer was last over
};

} // namespace tessaline::shell
