#pragma once
// What the dictionary tells the editor: the description of the word under the resting
// mouse, the parameter list after a routine name and "(", and the dictionary's spelling of
// a word chosen from the completion list (Ctrl+Space).
#include <QString>

#include "shell/core/keyword_list.h"

class QsciScintilla;

namespace tessaline::shell {

void installEditorHints(QsciScintilla& editor, const TKeyWordList& words);

// The word (letters, digits, underscore) at a byte position of the editor's text.
QString wordAt(QsciScintilla& editor, long position);
// The name a "(" typed at `position` belongs to: the word before it, blanks skipped.
QString routineBefore(QsciScintilla& editor, long position);

} // namespace tessaline::shell
