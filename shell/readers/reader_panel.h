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
    // Looks a listed name up in the reader set; nullptr when unknown.
    using FindReader = std::function<const ReaderInfo*(const std::string& name)>;

    explicit ReaderPanel(QWidget* parent = nullptr);

    void setFindReader(FindReader find) { find_ = std::move(find); }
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
    FindReader find_;
    bool reloading_ = false;
};

} // namespace tessaline::shell
