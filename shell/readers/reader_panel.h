#pragma once
// The reader list: two lines per reader (name with vendor and versions; the card state in
// its colour), the selection naming the reader that scripts use.
#include <functional>

#include <QListWidget>

#include "shell/core/reader_rows.h"

namespace tessaline::shell {

class ReaderPanel : public QListWidget {
    Q_OBJECT
public:
    // The texts of the entry listed as `name` (the reader set answers).
    using RowTexts = std::function<ReaderRowTexts(const std::string& name)>;

    explicit ReaderPanel(QWidget* parent = nullptr);

    void setRowTexts(RowTexts texts) { texts_ = std::move(texts); }
    // The reader set's list changed: reloads the names keeping the selection.
    void setReaderNames(std::vector<std::string> names);
    // A card state changed: repaints.
    void refreshStates() { viewport()->update(); }

    std::string selectedReader() const { return rows_.selectedName(); }
    ReaderRowTexts rowTexts(int index) const;
    const ReaderRows& rows() const { return rows_; }

protected:
    void wheelEvent(QWheelEvent* e) override;

private:
    ReaderRows rows_;
    RowTexts texts_;
    bool reloading_ = false;
};

} // namespace tessaline::shell
