#pragma once
// The formatted copy of a script: every line the formatter can read, re-spaced and in the
// editor's colours and styles per token; every other line as it stands, in plain black, so
// the copied script is always the whole script.
#include <QString>

#include "shell/core/keyword_list.h"

class QFont;
class QMimeData;

namespace tessaline::shell {

class ScriptEditor;

struct FormattedCopy {
    QString html;  // one <pre> block in the given font
    QString plain; // the same lines without colours
};

FormattedCopy formattedCopy(ScriptEditor& editor, const TKeyWordList& words, const QFont& font);

// The clipboard contents of a formatted copy: rich text and plain text.
QMimeData* formattedCopyMimeData(const FormattedCopy& copy);

} // namespace tessaline::shell
