#pragma once
// The pop-up of the recently used files under the main tool bar: one row per file with its
// folder, name, modification time and a close glyph, open files marked; "Load all files"
// and "Clear list" at the bottom. The list itself is the RecentFiles controller.
#include <QFrame>
#include <QSet>

#include "shell/core/recent_files.h"

class QListWidget;
class QPushButton;

namespace tessaline::shell {

// The settings store as the list's store.
class SettingsRecentFileStore : public RecentFileStore {
public:
    std::optional<std::string> read(const std::string& name) override;
    void write(const std::string& name, const std::string& value) override;
    void remove(const std::string& name) override;
};

class RecentFilesPopup : public QFrame {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 30;
    static constexpr int kCloseColumn = 30;

    RecentFilesPopup(RecentFiles& files, QWidget* parent = nullptr);

    // Shows the pop-up at a screen position (kept on the desktop), marking the open files.
    void showAt(QPoint at, const QStringList& openFiles);
    bool isOpenFile(const QString& name) const { return open_.contains(name); }
    QListWidget& list() const { return *list_; }
    QPushButton& loadAllButton() const { return *loadAll_; }
    QPushButton& clearButton() const { return *clear_; }

    // Acts on a row as a click does: on the name (open) or on the close glyph (remove).
    void clickRow(int row, bool onCloseGlyph);
    // Refills the rows from the list and sizes the pop-up; an empty list closes it.
    void refresh();

signals:
    void openFile(const QString& fileName);

protected:
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    RecentFiles& files_;
    QListWidget* list_;
    QPushButton* loadAll_;
    QPushButton* clear_;
    QSet<QString> open_;
    int pressedRow_ = -1;
};

} // namespace tessaline::shell
