/*
 * Carries out the editing of one line of text and keeps its undo history. Typing, pasting and
 * deleting check the read-only flag, work out a range and a text, and end in replace(), which
 * changes the text and writes the record that undo() and redo() replay. Caret and selection moves
 * change only the state. The first applied_ records are in effect and the rest can be redone, so
 * text, state, records and counter must change together.
 */
#include "edit_model.h"

#include <algorithm>
#include <limits>

#include "edit_text.h"

namespace tessaline::components {

namespace {
int length(const QString& s) {
    return static_cast<int>(s.size());
}
} // namespace

// Takes the text as given, without the read-only, case or length rules. The records are dropped
// because their positions refer to the old text.
void EditModel::setText(const QString& text) {
    text_ = text;
    state_ = EditState{length(text_), -1, 0};
    records_.clear();
    applied_ = 0;
}

void EditModel::stateChanged() {
    // With two records and one undone, applied_ is 1 and only record 0 is touched; the undone one
    // keeps its own after-state.
    if (applied_ > 0) records_[applied_ - 1].after = state_;
}

void EditModel::moveCaret(int pos, bool extend) {
    if (extend && state_.anchor < 0) state_.anchor = state_.caret;
    if (!extend) state_.anchor = -1;
    state_.caret = std::clamp(pos, 0, length(text_));
    stateChanged();
}

void EditModel::moveLeft(bool word, bool extend) {
    // With 2 to 5 selected, a plain Left goes to 2, not one step back from the caret.
    if (!word && !extend && hasSelection()) return moveCaret(selectionStart(), false);
    moveCaret(word ? wordStartBefore(text_, state_.caret) : previousCharacter(text_, state_.caret), extend);
}

void EditModel::moveRight(bool word, bool extend) {
    if (!word && !extend && hasSelection()) return moveCaret(selectionEnd(), false);
    moveCaret(word ? wordStartAfter(text_, state_.caret) : nextCharacter(text_, state_.caret), extend);
}

void EditModel::selectAll() {
    setSelection(0, length(text_));
}

void EditModel::setSelection(int start, int length) {
    const int n = static_cast<int>(text_.size());
    start = std::clamp(start, 0, n);
    const int end = std::clamp(start + length, 0, n);
    // Start 5 and length -3 give anchor 5 and caret 2; an empty range leaves no anchor.
    state_.anchor = end == start ? -1 : start;
    state_.caret = end;
    stateChanged();
}

void EditModel::anchorAtCaret() {
    state_.anchor = state_.caret;
    stateChanged();
}

void EditModel::clearAnchor() {
    state_.anchor = -1;
    stateChanged();
}

void EditModel::setScroll(int scroll) {
    if (state_.scroll == scroll) return;
    state_.scroll = scroll;
    stateChanged();
}

QString EditModel::converted(const QString& typed) const {
    switch (charCase_) {
    case CharCase::Upper:
        return typed.toUpper();
    case CharCase::Lower:
        return typed.toLower();
    case CharCase::Normal:
        break;
    }
    return typed;
}

int EditModel::room() const {
    if (maxLength_ == 0) return std::numeric_limits<int>::max();
    // With a limit of 10, 8 units of text and 3 of them selected, 10 - (8 - 3) leaves 5. The
    // result is negative when setText() stored more than the limit; leftCharacters() then returns
    // nothing.
    return maxLength_ - (length(text_) - (selectionEnd() - selectionStart()));
}

bool EditModel::replaceSelection(const QString& insert) {
    const QString fitting = leftCharacters(insert, room());
    if (fitting.isEmpty() && !hasSelection()) return false;
    return replace(selectionStart(), selectionEnd() - selectionStart(), fitting);
}

bool EditModel::type(const QString& typed) {
    if (readOnly_) return false;
    QString printable;
    for (QChar c : typed)
        if (c.unicode() >= 32 && c.unicode() != 127) printable += c;
    // Converted before measuring, since upper case can be longer: ß becomes SS.
    printable = converted(printable);
    // A character that does not fit leaves the selection alone.
    if (printable.isEmpty() || leftCharacters(printable, room()).isEmpty()) return false;
    return replaceSelection(printable);
}

bool EditModel::deleteSelection() {
    if (readOnly_ || !hasSelection()) return false;
    return replace(selectionStart(), selectionEnd() - selectionStart(), {});
}

bool EditModel::deleteBackward() {
    if (readOnly_) return false;
    if (hasSelection()) return deleteSelection();
    const int from = previousCharacter(text_, state_.caret);
    return replace(from, state_.caret - from, {});
}

bool EditModel::deleteForward() {
    if (readOnly_) return false;
    if (hasSelection()) return deleteSelection();
    return replace(state_.caret, nextCharacter(text_, state_.caret) - state_.caret, {});
}

bool EditModel::paste(const QString& clipboard) {
    if (readOnly_) return false;
    const QString line = converted(singleLineText(clipboard));
    if (line.isEmpty()) return false;
    return replaceSelection(line);
}

bool EditModel::replace(int position, int removeLength, const QString& insert) {
    if (removeLength == 0 && insert.isEmpty()) return false;
    UndoRecord r;
    r.position = position;
    r.removed = text_.mid(position, removeLength);
    r.inserted = insert;
    // Taken before the text and caret change, so undo() brings back the old selection and scroll
    // too.
    r.before = state_;
    text_.replace(position, removeLength, insert);
    state_.caret = position + length(insert);
    state_.anchor = -1;
    r.after = state_;
    records_.resize(applied_);
    records_.push_back(std::move(r));
    ++applied_;
    return true;
}

bool EditModel::undo() {
    if (!canUndo()) return false;
    const UndoRecord& r = records_[--applied_];
    // If x replaced abc at 2, this takes out 1 unit at 2 and puts abc back.
    text_.replace(r.position, length(r.inserted), r.removed);
    state_ = r.before;
    return true;
}

bool EditModel::redo() {
    if (!canRedo()) return false;
    const UndoRecord& r = records_[applied_++];
    text_.replace(r.position, length(r.removed), r.inserted);
    state_ = r.after;
    return true;
}

} // namespace tessaline::components
