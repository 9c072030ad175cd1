#pragma once
// The messages list of the Messages tab: progress and compiler lines with their position
// codes; double-clicking a line with a position asks the window to put the caret there.
#include <QListWidget>

#include "shell/core/message_list.h"

namespace tessaline::shell {

class MessagesView : public QListWidget, public MessageList {
    Q_OBJECT
public:
    explicit MessagesView(QWidget* parent = nullptr);

    void addLine(std::string_view text, uint32_t position) override;
    void selectLast() override;
    void clear() override;

    bool isEmpty() const { return count() == 0; }
    bool hasSelectedLine() const { return !selectedItems().isEmpty(); }
    // The selected lines (all when `allWhenNone` and none is selected), one per line.
    QString linesText(bool allWhenNone) const;
    static uint32_t positionOf(const QListWidgetItem* item);

signals:
    void goToPosition(int row, int column);
    void contentChanged();
};

} // namespace tessaline::shell
