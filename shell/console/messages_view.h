#pragma once
// The messages list of the Messages tab: progress and compiler lines with their position
// codes; double-clicking a line with a position asks the window to put the caret there.
#include <QListWidget>

#include "shell/core/message_list.h"
#include "shell/core/search_results.h"
#include "search_hits_view.h"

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
    // Appends a document heading and its hit lines.
    void addSearchGroup(const SearchGroup& group);
    // Collapses or expands the hit lines under a heading.
    void setExpanded(int headingRow, bool expanded);
    const SearchHitDelegate& hitDelegate() const { return *hitDelegate_; }

signals:
    void goToPosition(int row, int column);
    void contentChanged();
    // A hit line was double-clicked: the document's name and the 1-based line.
    void openSearchHit(const QString& documentName, int line);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // One line per notch of the wheel (a fine-grained wheel adds up to notches).
    void wheelEvent(QWheelEvent* e) override;

private:
    SearchHitDelegate* hitDelegate_; // owned by the list
    int pressedHeading_ = -1;
    int wheelRemainder_ = 0; // eighths of a degree not yet turned into a line
};

} // namespace tessaline::shell
