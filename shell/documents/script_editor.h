#pragma once
// The editor of one script tab: QScintilla set up the way every script editor is (font,
// colouring, active line, margins, undo line by line), trailing blanks trimmed from edited
// lines, the overwrite state tracked and dropped files handed to the window instead of
// being inserted.
#include <memory>

#include <Qsci/qsciscintilla.h>

#include "script_lexer.h"

namespace tessaline::shell {

class ScriptEditor : public QsciScintilla {
    Q_OBJECT
public:
    ScriptEditor(std::shared_ptr<const HostNames> names, QWidget* parent = nullptr);

    bool overwriteMode() const { return overwriteMode_; }
    // Replaces the text and forgets the undo history (a fresh document cannot be undone
    // into emptiness).
    void loadText(const QString& text);
    // Whether the text is empty or a single line break.
    bool isEmptyDocument() const;
    // Shifts lines first..last by `columns` (negative: to the left) as one undo step.
    void shiftLines(int first, int last, int columns);
    // Puts the caret on a 1-based row and a 1-based column counted in characters.
    void placeCaret(int row, int column);
    void applyFont(const QFont& font);
    // Whether the gutter marks the line (0-based) as changed since loading or saving.
    bool lineMarkedModified(int line) const;
    ScriptLexer* scriptLexer() const { return lexer_; }

signals:
    void overwriteToggled(bool overwrite);
    void filesDropped(const QStringList& paths);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // Replaces the word before the caret when it is one of the known misspellings.
    void autoCorrect();
    int caretLine() const;
    // Removes the trailing blanks of the last line the user edited once the caret has left
    // it (one undo step of its own).
    void trimLeftLine(int caretLineBefore);

    ScriptLexer* lexer_;
    bool overwriteMode_ = false;
    int editedLine_ = -1; // line of the user's last edit, -1 after loading, undo or redo
    bool trimming_ = false;
};

} // namespace tessaline::shell
