#include "messages_view.h"

namespace tessaline::shell {

namespace {
constexpr int kPositionRole = Qt::UserRole + 1;
}

MessagesView::MessagesView(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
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

QString MessagesView::linesText(bool allWhenNone) const {
    QStringList lines;
    const bool all = allWhenNone && selectedItems().isEmpty();
    for (int i = 0; i < count(); ++i)
        if (all || item(i)->isSelected()) lines << item(i)->text();
    return lines.join(QLatin1Char('\n'));
}

} // namespace tessaline::shell
