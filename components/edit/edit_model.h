#pragma once
// The content of the single-line edit without any painting: the text, the caret, the
// selection and the undo list, with the typing, deleting and pasting rules.
//
// Every edit is one undo record (position, removed text, inserted text, the edit state before
// and after); a new record drops the records that could still be redone. Moving the caret or
// the selection, or scrolling, after an edit updates the last applied record's after-state,
// so redo puts the caret back where the user left it.
#include <QString>
#include <vector>

namespace tessaline::components {

enum class CharCase { Normal, Upper, Lower };

struct EditState {
    int caret = 0;   // characters before the caret
    int anchor = -1; // where the selection started (0-based); -1: no selection
    int scroll = 0;  // the view's first (left-aligned) or last (right-aligned) visible character
    bool operator==(const EditState&) const = default;
};

struct UndoRecord {
    int position = 0;
    QString removed;
    QString inserted;
    EditState before;
    EditState after;
};

class EditModel {
public:
    const QString& text() const { return text_; }
    // Replaces the text as the program does: caret at the end, no selection, no undo.
    void setText(const QString& text);

    const EditState& state() const { return state_; }
    int caret() const { return state_.caret; }
    // The selection as the control reports it: the anchor 1-based (0 for none) and the signed
    // length from the anchor to the caret (negative when made backwards).
    int anchor() const { return state_.anchor + 1; }
    int selectionLength() const { return state_.anchor < 0 ? 0 : state_.caret - state_.anchor; }
    bool hasSelection() const { return selectionLength() != 0; }
    int selectionStart() const {
        return hasSelection() ? std::min(state_.anchor, state_.caret) : state_.caret;
    }
    int selectionEnd() const { return hasSelection() ? std::max(state_.anchor, state_.caret) : state_.caret; }
    QString selectedText() const { return text_.mid(selectionStart(), selectionEnd() - selectionStart()); }

    int maxLength() const { return maxLength_; }
    void setMaxLength(int n) { maxLength_ = n < 0 ? 0 : n; }
    CharCase charCase() const { return charCase_; }
    void setCharCase(CharCase c) { charCase_ = c; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }

    // Caret and selection; `extend` keeps (or starts, at the caret) the selection's anchor.
    void moveCaret(int pos, bool extend);
    void moveLeft(bool word, bool extend);
    void moveRight(bool word, bool extend);
    void selectAll();
    // Selects from `start` over `length` characters (negative: backwards); 0 selects nothing.
    void setSelection(int start, int length);
    // Anchors a selection at the caret (a mouse press), or drops the anchor.
    void anchorAtCaret();
    void clearAnchor();
    void setScroll(int scroll);

    // Edits; each returns whether the text changed. Read-only blocks them all.
    // Typed characters: converted by CharCase, below 32 ignored, what does not fit into
    // MaxLength is dropped (so a typed character at the limit does nothing without a selection).
    bool type(const QString& typed);
    bool deleteBackward();
    bool deleteForward();
    bool deleteSelection();
    // Line breaks become blanks; the pasted text is cut to the room MaxLength leaves.
    bool paste(const QString& clipboard);
    bool undo();
    bool redo();
    bool canUndo() const { return !readOnly_ && applied_ > 0; }
    bool canRedo() const { return !readOnly_ && applied_ < records_.size(); }

    const std::vector<UndoRecord>& undoRecords() const { return records_; }
    size_t appliedRecords() const { return applied_; }

private:
    QString converted(const QString& typed) const;
    // Characters that still fit beside the text outside the selection.
    int room() const;
    bool replaceSelection(const QString& insert);
    bool replace(int position, int removeLength, const QString& insert);
    void stateChanged();

    QString text_;
    EditState state_;
    int maxLength_ = 0;
    CharCase charCase_ = CharCase::Normal;
    bool readOnly_ = false;
    std::vector<UndoRecord> records_;
    size_t applied_ = 0;
};

} // namespace tessaline::components
