/*
 * One dialog class serves both finding and replacing. execute loads a SearchRequest into the
 * widgets, runs the dialog and writes histories, options and the chosen action back if it was
 * confirmed. Action buttons and the Enter key both end in press, which moves the typed texts to
 * the top of their lists, records the action and accepts. The combo box lists double as the
 * histories while the dialog is open.
 */
#include "search_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tessaline::shell {

namespace {

QString fromStd(const std::string& s) {
    return QString::fromStdString(s);
}

// Returns the box without a parent; adding it to a layout of the dialog gives it one. Radio
// buttons exclude each other within one parent, so a separate box per pair keeps direction, scope
// and origin independent.
QGroupBox* group(const char* title, QWidget* a, QWidget* b) {
    auto* g = new QGroupBox(QString::fromLatin1(title));
    auto* l = new QVBoxLayout(g);
    l->addWidget(a);
    l->addWidget(b);
    return g;
}

QComboBox* historyBox(const std::vector<std::string>& history) {
    auto* box = new QComboBox;
    box->setEditable(true);
    // Keeps Enter in the edit field from adding an entry; moveTextToTop does that, without
    // duplicates.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(260);
    for (const std::string& h : history)
        box->addItem(fromStd(h));
    return box;
}

std::vector<std::string> entriesOf(const QComboBox& box) {
    std::vector<std::string> out;
    for (int i = 0; i < box.count(); ++i)
        out.push_back(box.itemText(i).toStdString());
    return out;
}

// Moves the box's text to the top of its list.
void moveTextToTop(QComboBox& box) {
    std::vector<std::string> entries = entriesOf(box);
    pushHistory(entries, box.currentText().toStdString());
    box.clear();
    for (const std::string& e : entries)
        box.addItem(fromStd(e));
    box.setCurrentIndex(0);
}

} // namespace

// The second combo box is created in replace mode alone; press and execute test its pointer to see
// whether there is a replacement text.
SearchDialog::SearchDialog(bool replace, QWidget* owner) : QDialog(owner), replace_(replace) {
    setWindowTitle(replace ? QStringLiteral("Replace text") : QStringLiteral("Find text"));
    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QGridLayout;
    find_ = historyBox({});
    boxes->addWidget(new QLabel(QStringLiteral("Text to find:")), 0, 0);
    boxes->addWidget(find_, 0, 1);
    if (replace) {
        replaceWith_ = historyBox({});
        boxes->addWidget(new QLabel(QStringLiteral("Replace with:")), 1, 0);
        boxes->addWidget(replaceWith_, 1, 1);
    }
    layout->addLayout(boxes);

    caseSensitive_ = new QCheckBox(QStringLiteral("Case sensitive"));
    wholeWords_ = new QCheckBox(QStringLiteral("Whole words only"));
    down_ = new QRadioButton(QStringLiteral("Down"));
    up_ = new QRadioButton(QStringLiteral("Up"));
    global_ = new QRadioButton(QStringLiteral("Global"));
    selected_ = new QRadioButton(QStringLiteral("Selected text"));
    fromCursor_ = new QRadioButton(QStringLiteral("From cursor"));
    fromBeginning_ = new QRadioButton(QStringLiteral("From the beginning"));
    auto* groups = new QGridLayout;
    groups->addWidget(group(" Options ", caseSensitive_, wholeWords_), 0, 0);
    groups->addWidget(group(" Direction ", down_, up_), 0, 1);
    groups->addWidget(group(" Scope ", global_, selected_), 1, 0);
    groups->addWidget(group(" Origin ", fromCursor_, fromBeginning_), 1, 1);
    layout->addLayout(groups);

    auto* row = new QHBoxLayout;
    // The position in this list is the action number handed back, so its meaning depends on the
    // mode: 2 is "Find all" when finding but "Replace in all scripts" when replacing. Reordering
    // captions changes the result for callers.
    const QStringList captions = replace ? QStringList{"Replace", "Replace all", "Replace in all scripts"}
                                         : QStringList{"Find", "Count", "Find all", "Find in all scripts"};
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QPushButton(captions[i]);
        // Stops QDialog from choosing a default button by itself; keyPressEvent decides what Enter
        // does.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, i] { press(i); });
        buttons_ << b;
        row->addWidget(b);
    }
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(find_, &QComboBox::editTextChanged, this, &SearchDialog::updateButtons);
}

void SearchDialog::updateButtons() {
    const bool any = !find_->currentText().isEmpty();
    for (QPushButton* b : buttons_)
        b->setEnabled(any);
}

void SearchDialog::press(int action) {
    // Needed despite the disabled buttons, because Enter calls this method directly.
    if (find_->currentText().isEmpty()) return;
    moveTextToTop(*find_);
    if (replaceWith_) moveTextToTop(*replaceWith_);
    // Recorded before accept, since execute reads it as soon as exec returns.
    action_ = action;
    accept();
}

// Handles Enter itself and passes other keys to QDialog, so Escape still cancels.
void SearchDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter presses the focused action button, otherwise the first one.
        int action = 0;
        // Starts at 1 because button 0 is already the fallback.
        for (int i = 1; i < buttons_.size(); ++i)
            if (buttons_[i]->hasFocus()) action = i;
        press(action);
        return;
    }
    QDialog::keyPressEvent(e);
}

// Entries are appended to the combo boxes without clearing them, so an object is good for one
// call; runSearchDialog builds a new one for each request. On cancel the request is left as it
// was.
bool SearchDialog::execute(SearchRequest& r) {
    for (const std::string& h : r.findHistory)
        find_->addItem(fromStd(h));
    // With no history, -1 leaves the field blank.
    find_->setCurrentIndex(r.findHistory.empty() ? -1 : 0);
    if (replaceWith_) {
        for (const std::string& h : r.replaceHistory)
            replaceWith_->addItem(fromStd(h));
        replaceWith_->setCurrentIndex(r.replaceHistory.empty() ? -1 : 0);
    }
    const SearchOptions& o = r.options;
    caseSensitive_->setChecked(o.has(SearchOptions::kCaseSensitive));
    wholeWords_->setChecked(o.has(SearchOptions::kWholeWords));
    (o.has(SearchOptions::kForward) ? down_ : up_)->setChecked(true);
    (o.has(SearchOptions::kSelectedText) ? selected_ : global_)->setChecked(true);
    (o.has(SearchOptions::kFromCursor) ? fromCursor_ : fromBeginning_)->setChecked(true);
    // Called directly because with an empty history the text may never change, and the buttons
    // would then stay enabled.
    updateButtons();
    adjustSize();
    // Centred on the owner, kept on its screen.
    const QRect area = parentWidget() ? parentWidget()->frameGeometry()
                                      : QGuiApplication::primaryScreen()->availableGeometry();
    QRect g(QPoint(0, 0), sizeHint());
    g.moveCenter(area.center());
    // No screen contains the centre if the owner lies mostly outside; the position is then used
    // unclamped.
    if (QScreen* s = QGuiApplication::screenAt(area.center())) {
        const QRect d = s->availableGeometry();
        // The inner min holds the right edge, the outer max the left, which wins if the dialog is
        // too wide. On a screen from 0 to 1919, a dialog 400 wide gets a left of at most 1519.
        g.moveLeft(std::max(d.left(), std::min(g.left(), d.right() - g.width())));
        g.moveTop(std::max(d.top(), std::min(g.top(), d.bottom() - g.height())));
    }
    move(g.topLeft());
    find_->setFocus();
    // With the proposed text selected, typing replaces it at once.
    find_->lineEdit()->selectAll();
    if (exec() != QDialog::Accepted || action_ < 0) return false;
    r.findHistory = entriesOf(*find_);
    if (replaceWith_) r.replaceHistory = entriesOf(*replaceWith_);
    // All five bits are assigned below, so the defaults of a new SearchOptions do not show
    // through.
    SearchOptions back;
    back.set(SearchOptions::kForward, down_->isChecked());
    back.set(SearchOptions::kCaseSensitive, caseSensitive_->isChecked());
    back.set(SearchOptions::kWholeWords, wholeWords_->isChecked());
    back.set(SearchOptions::kSelectedText, selected_->isChecked());
    back.set(SearchOptions::kFromCursor, fromCursor_->isChecked());
    r.options = back;
    r.action = action_;
    return true;
}

// The dialog lives for this call alone; what should last between uses travels in the request.
bool runSearchDialog(QWidget* owner, SearchRequest& r) {
    SearchDialog d(r.replace, owner);
    return d.execute(r);
}

} // namespace tessaline::shell
