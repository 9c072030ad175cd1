#pragma once
// The find and replace dialogs: the text boxes with their histories, the option groups and
// the buttons that say what to do. They are created for each use.
#include <string>
#include <vector>

#include <QDialog>

#include "shell/core/text_search.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace tessaline::shell {

// What a dialog is opened with and what it hands back.
struct SearchRequest {
    bool replace = false;
    SearchOptions options;
    std::vector<std::string> findHistory;
    std::vector<std::string> replaceHistory; // replace dialog only
    int action = 0; // find: 0 Find, 1 Count, 2 Find all, 3 in all scripts; replace: 0 Replace, 1 Replace all,
                    // 2 in all scripts
};

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    SearchDialog(bool replace, QWidget* owner);

    // Shows the dialog modally; false when it was cancelled. On a button the request's
    // histories, options and action are updated.
    bool execute(SearchRequest& r);

    QComboBox& findBox() const { return *find_; }
    QComboBox* replaceBox() const { return replaceWith_; }
    QPushButton* button(int action) const { return buttons_.value(action); }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void updateButtons();
    void press(int action);

    bool replace_;
    QComboBox* find_;
    QComboBox* replaceWith_ = nullptr;
    QCheckBox* caseSensitive_;
    QCheckBox* wholeWords_;
    QRadioButton *down_, *up_, *global_, *selected_, *fromCursor_, *fromBeginning_;
    QList<QPushButton*> buttons_;
    int action_ = -1;
};

// Runs the real dialog for a request (the window's default).
bool runSearchDialog(QWidget* owner, SearchRequest& r);

} // namespace tessaline::shell
