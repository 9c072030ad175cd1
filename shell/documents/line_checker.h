#pragma once
// The line checker: when Enter leaves a line, the line formatter rewrites it (one undo step
// of its own, so Ctrl+Z restores the line as typed and keeps the line break).
#include <vector>

#include "shell/core/line_formatter.h"

class QsciScintilla;

namespace tessaline::shell {

void installLineChecker(QsciScintilla& editor, const TKeyWordList& words);

// Formats one line of the editor (0-based) in place; whether it changed.
bool formatEditorLine(QsciScintilla& editor, int line, const TKeyWordList& words);

// Formats every line of the editor, first to last, as one undo step; the number of lines
// changed. Lines the formatter cannot read stay as they are.
int formatEditorText(QsciScintilla& editor, const TKeyWordList& words);

// The comment a line (0-based) starts in, from the colouring's state of the line above.
CommentState commentStateBefore(QsciScintilla& editor, int line);
// The same for every line of the editor, from one colouring of the whole text.
std::vector<CommentState> commentStates(QsciScintilla& editor);

} // namespace tessaline::shell
