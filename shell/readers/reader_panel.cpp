/*
 * Shows the reader list and keeps its selection across reloads. setReaderNames stores the names in
 * rows_ and rebuilds the list items from them, so an item's row is also its index into rows_. The
 * delegate takes no text from the items: at each paint it asks rowTexts, which passes the name to
 * the callback set from outside, so a repaint is enough to show a changed state.
 */
#include "reader_panel.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace tessaline::shell {

namespace {

// The red part sits in the low byte: 0x6CC4FE gives red 254, green 196, blue 108.
QColor fromWindowsColor(uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

class ReaderDelegate : public QStyledItemDelegate {
public:
    explicit ReaderDelegate(ReaderPanel& panel) : QStyledItemDelegate(&panel), panel_(panel) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {100, 32}; }

    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& index) const override {
        const bool selected = o.state & QStyle::State_Selected;
        const bool hover = o.state & QStyle::State_MouseOver;
        const uint32_t bg = selected && hover ? 0xB6D6F3 : selected ? 0x6CC4FE : hover ? 0xFFE8E8 : 0xFFFFFF;
        p->fillRect(o.rect, fromWindowsColor(bg));
        const ReaderRowTexts t = panel_.rowTexts(index.row());
        QFont bold = o.font;
        bold.setBold(true);
        p->setFont(bold);
        p->setPen(Qt::black);
        // Names come from devices: they are drawn as plain text, never as markup.
        const QPoint first(o.rect.left() + 4, o.rect.top() + 1);
        const QString title = QString::fromStdString(t.title);
        p->drawText(QRect(first, QSize(o.rect.width(), 14)), Qt::AlignLeft | Qt::TextSingleLine, title);
        // The title is measured in the bold font it was drawn with, so the rest starts right where
        // it ends.
        int x = first.x() + QFontMetrics(bold).horizontalAdvance(title);
        p->setFont(o.font);
        QString rest;
        if (!t.vendor.empty()) rest += QStringLiteral(", ") + QString::fromStdString(t.vendor);
        if (!t.details.empty()) rest += QStringLiteral(", ") + QString::fromStdString(t.details);
        p->drawText(QRect(QPoint(x, first.y()), QSize(o.rect.right() - x, 14)),
                    Qt::AlignLeft | Qt::TextSingleLine, rest);
        p->setPen(fromWindowsColor(t.stateColor));
        p->drawText(QRect(QPoint(o.rect.left() + 20, o.rect.top() + 14), QSize(o.rect.width(), 14)),
                    Qt::AlignLeft | Qt::TextSingleLine, QString::fromStdString(t.state));
    }

private:
    ReaderPanel& panel_;
};

} // namespace

ReaderPanel::ReaderPanel(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new ReaderDelegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row changes caused by a reload are not the user's choice and must not reach rows_.
        if (!reloading_) rows_.select(row);
    });
}

// A row outside the list gives empty texts; while no callback is set, the bare name serves as the
// title.
ReaderRowTexts ReaderPanel::rowTexts(int index) const {
    if (index < 0 || index >= static_cast<int>(rows_.names().size())) return {};
    const std::string& name = rows_.names()[index];
    if (texts_) return texts_(name);
    ReaderRowTexts plain;
    plain.title = name;
    return plain;
}

void ReaderPanel::setReaderNames(std::vector<std::string> names) {
    rows_.setNames(std::move(names));
    // Clearing the list and setting the current row can both report a row change; the flag must
    // cover both, or the reload would overwrite the selection held in rows_.
    reloading_ = true;
    QListWidget::clear();
    for (const auto& n : rows_.names()) {
        addItem(QString::fromStdString(n));
        // An entry "|x" (x not "1") is a hidden one.
        item(count() - 1)->setHidden(n.size() >= 1 && n[0] == '|' && (n.size() < 2 || n[1] != '1'));
    }
    if (rows_.selectedIndex() >= 0) setCurrentRow(rows_.selectedIndex());
    reloading_ = false;
}

void ReaderPanel::wheelEvent(QWheelEvent* e) {
    // A wheel notch is 120 units and the bar counts rows: a delta of -240 gives -2 steps and moves
    // the list two rows down. A delta smaller than 120 divides to 0 and does not scroll.
    const int steps = e->angleDelta().y() / 120;
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() - steps);
    e->accept();
}

} // namespace tessaline::shell
