#pragma once
// The line checker: when Enter leaves a line, the line formatter rewrites it (one undo step
// of its own, so Ctrl+Z restores the line as typed and keeps the line break).
#include "shell/core/keyword_list.h"

class QsciScintilla;

namespace tessaline::shell {

void installLineChecker(QsciScintilla& editor, const TKeyWordList& words);

// Formats one line of the editor (0-based) in place; whether it changed.
bool formatEditorLine(QsciScintilla& editor, int line, const TKeyWordList& words);

} // namespace tessaline::shell
