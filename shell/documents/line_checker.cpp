#include "line_checker.h"

#include <Qsci/qsciscintilla.h>

#include "shell/core/line_formatter.h"

namespace tessaline::shell {

using Sci = QsciScintillaBase;

CommentState commentStateBefore(QsciScintilla& e, int line) {
    if (line <= 0) return CommentState::None;
    e.SendScintilla(Sci::SCI_COLOURISE, 0, e.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line));
    switch (e.SendScintilla(Sci::SCI_GETLINESTATE, line - 1)) {
    case 1:
        return CommentState::Brace;
    case 2:
        return CommentState::Paren;
    default:
        return CommentState::None;
    }
}

bool formatEditorLine(QsciScintilla& e, int line, const TKeyWordList& words) {
    const long start = e.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const long end = e.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    if (start < 0 || end < start) return false;
    std::string text(static_cast<size_t>(end - start) + 1, '\0');
    e.SendScintilla(Sci::SCI_GETTEXTRANGE, static_cast<int>(start), static_cast<int>(end), text.data());
    text.resize(static_cast<size_t>(end - start));
    std::string formatted = text;
    if (!FormatLine(formatted, commentStateBefore(e, line), words) || formatted == text) return false;
    e.SendScintilla(Sci::SCI_BEGINUNDOACTION);
    e.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
    e.SendScintilla(Sci::SCI_REPLACETARGET, formatted.size(), formatted.c_str());
    e.SendScintilla(Sci::SCI_ENDUNDOACTION);
    return true;
}

int formatEditorText(QsciScintilla& e, const TKeyWordList& words) {
    // Painting waits until every line is done; the nested undo actions of the lines join
    // into one step.
    const bool updates = e.updatesEnabled();
    e.setUpdatesEnabled(false);
    e.SendScintilla(Sci::SCI_BEGINUNDOACTION);
    int changed = 0;
    for (int line = 0; line < e.lines(); ++line)
        if (formatEditorLine(e, line, words)) ++changed;
    e.SendScintilla(Sci::SCI_ENDUNDOACTION);
    e.setUpdatesEnabled(updates);
    e.update();
    return changed;
}

void installLineChecker(QsciScintilla& e, const TKeyWordList& words) {
    QObject::connect(&e, &QsciScintillaBase::SCN_CHARADDED, &e, [&e, &words](int ch) {
        if (ch != '\n' || e.isReadOnly()) return;
        const long caret = e.SendScintilla(Sci::SCI_GETCURRENTPOS);
        const int line = static_cast<int>(e.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret)));
        if (line > 0) formatEditorLine(e, line - 1, words);
    });
}

} // namespace tessaline::shell
