/*
 * Shows message lines and grouped search hits in one flat list, with the data for each row kept in
 * its item roles. A search group is a heading followed directly by its hits; no other link between
 * them is stored, so folding and opening a hit both rely on that row order. Double clicks become
 * signals: a hit gives the document from its heading and its line, another row gives its stored
 * position if it has one.
 */
#include "messages_view.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "search_hits_view.h"

namespace tessaline::shell {

namespace {
constexpr int kPositionRole = Qt::UserRole + 1;
}

MessagesView::MessagesView(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    hitDelegate_ = new SearchHitDelegate(this);
    setItemDelegate(hitDelegate_);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (lineKind(item) == MessageLineKind::Hit) {
            // The document is named by the nearest heading above.
            for (int r = row(item); r >= 0; --r)
                if (lineKind(this->item(r)) == MessageLineKind::Heading) {
                    emit openSearchHit(QString::fromStdString(documentOfHeading(this->item(r)->text().toStdString())),
                                       item->data(kHitLineRole).toInt());
                    return;
                }
            return;
        }
        // One number carries two values, the first times 4096 plus the second: 49157 is 12 * 4096
        // + 5 and is emitted as 12 and 5. The second must therefore stay below 4096, and 0 means
        // the row has no position.
        const uint32_t pos = positionOf(item);
        if (pos) emit goToPosition(static_cast<int>(pos / 4096), static_cast<int>(pos % 4096));
    });
    connect(this, &QListWidget::itemSelectionChanged, this, &MessagesView::contentChanged);
}

uint32_t MessagesView::positionOf(const QListWidgetItem* item) {
    return item ? item->data(kPositionRole).toUInt() : 0;
}

void MessagesView::addLine(std::string_view text, uint32_t position) {
    auto* item = new QListWidgetItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    item->setData(kPositionRole, position);
    addItem(item);
    emit contentChanged();
}

void MessagesView::selectLast() {
    if (count() == 0) return;
    clearSelection();
    setCurrentRow(count() - 1);
    item(count() - 1)->setSelected(true);
}

void MessagesView::clear() {
    QListWidget::clear();
    emit contentChanged();
}

void MessagesView::addSearchGroup(const SearchGroup& g) {
    // Painting is held back while the rows go in, so a group with many hits does not repaint the
    // list for each one.
    setUpdatesEnabled(false);
    auto* heading = new QListWidgetItem(QString::fromStdString(headingText(g)));
    heading->setData(kLineKindRole, static_cast<int>(MessageLineKind::Heading));
    // Must agree with the hits below, which are added visible; the first click on the box then
    // folds them.
    heading->setData(kExpandedRole, true);
    heading->setData(kWidthRole, hitDelegate_->drawnWidth(MessageLineKind::Heading, heading->text()));
    addItem(heading);
    for (const HitRecord& r : g.records) {
        auto* hit = new QListWidgetItem(QString::fromStdString(hitLineText(r)));
        hit->setData(kLineKindRole, static_cast<int>(MessageLineKind::Hit));
        hit->setData(kHitLineRole, r.line);
        hit->setData(kHitColumnsRole, QVariant::fromValue(QList<int>(r.columns.begin(), r.columns.end())));
        hit->setData(kHitLengthRole, r.searchLength);
        hit->setData(kHitTextRole, QString::fromStdString(r.lineText));
        hit->setData(kWidthRole, hitDelegate_->drawnWidth(MessageLineKind::Hit, hit->text()));
        addItem(hit);
    }
    setUpdatesEnabled(true);
    emit contentChanged();
}

void MessagesView::setExpanded(int headingRow, bool expanded) {
    QListWidgetItem* h = item(headingRow);
    if (lineKind(h) != MessageLineKind::Heading) return;
    h->setData(kExpandedRole, expanded);
    // The group ends at the first row that is not a hit, so the next heading or a plain message
    // stays visible. A heading without hits only changes its own flag.
    for (int r = headingRow + 1; r < count() && lineKind(item(r)) == MessageLineKind::Hit; ++r)
        setRowHidden(r, !expanded);
}

void MessagesView::mousePressEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    const int r = indexAt(at).row();
    // Remembers the heading only when the press falls on its box, x from 4 to 13 in the viewport;
    // -1 means no box is pressed.
    pressedHeading_ = (lineKind(item(r)) == MessageLineKind::Heading && at.x() >= 4 && at.x() <= 13) ? r : -1;
    QListWidget::mousePressEvent(e);
}

void MessagesView::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    // The row is -1 below the last item, the same value pressedHeading_ has when nothing is
    // pressed, so the test for r >= 0 is needed to keep the two from matching.
    const int r = indexAt(at).row();
    // The box of a heading toggles it when pressed and released on it.
    if (e->button() == Qt::LeftButton && r >= 0 && r == pressedHeading_ && at.x() >= 4 && at.x() <= 13)
        setExpanded(r, !item(r)->data(kExpandedRole).toBool());
    pressedHeading_ = -1;
    QListWidget::mouseReleaseEvent(e);
}

void MessagesView::wheelEvent(QWheelEvent* e) {
    const int delta = e->angleDelta().y();
    if (delta == 0 || (e->modifiers() & Qt::ShiftModifier)) {
        QListWidget::wheelEvent(e); // sideways
        return;
    }
    constexpr int kNotch = 120;
    if ((wheelRemainder_ > 0) != (delta > 0)) wheelRemainder_ = 0; // turned back: start afresh
    // Fine-grained wheels and touchpads send parts of a notch, which add up here until they make a
    // whole line. Three deltas of 50 give 150: one line is scrolled and 30 is kept. Division
    // rounds toward zero, so -150 likewise gives -1 and leaves -30.
    wheelRemainder_ += delta;
    const int lines = wheelRemainder_ / kNotch;
    wheelRemainder_ -= lines * kNotch;
    // The scroll bar counts shown lines: each step is one line.
    QScrollBar* bar = verticalScrollBar();
    // A positive delta means turning away from the user, which moves up the list, hence the minus.
    bar->setValue(bar->value() - lines * bar->singleStep());
    e->accept();
}

QString MessagesView::linesText(bool allWhenNone) const {
    QStringList lines;
    // With nothing selected the flag decides between the whole list and an empty string. The whole
    // list includes hits hidden under a folded heading.
    const bool all = allWhenNone && selectedItems().isEmpty();
    // Walking the rows gives the text in list order, which selectedItems() does not promise.
    for (int i = 0; i < count(); ++i)
        if (all || item(i)->isSelected()) lines << item(i)->text();
    return lines.join(QLatin1Char('\n'));
}

} // namespace tessaline::shell
