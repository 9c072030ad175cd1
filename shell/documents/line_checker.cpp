#include "line_checker.h"

#include <algorithm>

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

namespace {

std::string textBetween(QsciScintilla& e, long start, long end) {
    if (start < 0 || end <= start) return {};
    std::string text(static_cast<size_t>(end - start) + 1, '\0');
    e.SendScintilla(Sci::SCI_GETTEXTRANGE, static_cast<int>(start), static_cast<int>(end), text.data());
    text.resize(static_cast<size_t>(end - start));
    return text;
}

// Formats one line that starts in `comment`.
bool formatLineIn(QsciScintilla& e, int line, CommentState comment, const TKeyWordList& words) {
    const long start = e.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const long end = e.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    if (start < 0 || end < start) return false;
    std::string text(static_cast<size_t>(end - start) + 1, '\0');
    e.SendScintilla(Sci::SCI_GETTEXTRANGE, static_cast<int>(start), static_cast<int>(end), text.data());
    text.resize(static_cast<size_t>(end - start));
    std::string formatted = text;
    if (!FormatLine(formatted, comment, words) || formatted == text) return false;
    e.SendScintilla(Sci::SCI_BEGINUNDOACTION);
    e.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
    e.SendScintilla(Sci::SCI_REPLACETARGET, formatted.size(), formatted.c_str());
    e.SendScintilla(Sci::SCI_ENDUNDOACTION);
    return true;
}

} // namespace

bool formatEditorLine(QsciScintilla& e, int line, const TKeyWordList& words) {
    return formatLineIn(e, line, commentStateBefore(e, line), words);
}

std::vector<CommentState> commentStates(QsciScintilla& e) {
    e.SendScintilla(Sci::SCI_COLOURISE, 0, -1);
    std::vector<CommentState> states(static_cast<size_t>(e.lines()), CommentState::None);
    for (int line = 1; line < e.lines(); ++line) {
        const long s = e.SendScintilla(Sci::SCI_GETLINESTATE, line - 1);
        states[static_cast<size_t>(line)] = s == 1   ? CommentState::Brace
                                            : s == 2 ? CommentState::Paren
                                                     : CommentState::None;
    }
    return states;
}

int formatEditorText(QsciScintilla& e, const TKeyWordList& words) {
    // A line the formatter rewrites keeps its comments, so the states read before the
    // change hold for every line.
    const std::vector<CommentState> states = commentStates(e);
    const int count = static_cast<int>(states.size());
    std::vector<std::string> lines(static_cast<size_t>(count));
    std::vector<bool> changed(static_cast<size_t>(count), false);
    int first = -1, last = -1;
    for (int line = 0; line < count; ++line) {
        std::string& text = lines[static_cast<size_t>(line)];
        text = textBetween(e, e.SendScintilla(Sci::SCI_POSITIONFROMLINE, line),
                           e.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line));
        std::string formatted = text;
        if (!FormatLine(formatted, states[static_cast<size_t>(line)], words) || formatted == text) continue;
        text = std::move(formatted);
        changed[static_cast<size_t>(line)] = true;
        if (first < 0) first = line;
        last = line;
    }
    if (first < 0) return 0;
    // The lines from the first to the last changed one are replaced at once: one undo step
    // and one change of the text, however many lines change.
    std::string replacement;
    std::vector<long> markers;
    for (int line = first; line <= last; ++line) {
        replacement += lines[static_cast<size_t>(line)];
        if (line < last)
            replacement += textBetween(e, e.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line),
                                       e.SendScintilla(Sci::SCI_POSITIONFROMLINE, line + 1));
        markers.push_back(e.SendScintilla(Sci::SCI_MARKERGET, line));
    }
    const bool updates = e.updatesEnabled();
    e.setUpdatesEnabled(false);
    e.SendScintilla(Sci::SCI_SETTARGETRANGE,
                    static_cast<unsigned long>(e.SendScintilla(Sci::SCI_POSITIONFROMLINE, first)),
                    e.SendScintilla(Sci::SCI_GETLINEENDPOSITION, last));
    e.SendScintilla(Sci::SCI_REPLACETARGET, replacement.size(), replacement.c_str());
    // The unchanged lines in between keep the markers they had.
    for (int line = first; line <= last; ++line)
        if (!changed[static_cast<size_t>(line)]) {
            e.SendScintilla(Sci::SCI_MARKERDELETE, line, -1);
            e.SendScintilla(Sci::SCI_MARKERADDSET, line, markers[static_cast<size_t>(line - first)]);
        }
    e.setUpdatesEnabled(updates);
    e.update();
    return static_cast<int>(std::count(changed.begin(), changed.end(), true));
}

void installLineChecker(QsciScintilla& e, const TKeyWordList& words) {
    QObject::connect(&e, &QsciScintillaBase::SCN_CHARADDED, &e, [&e, &words](int ch) {
        if (ch != '\n' || e.isReadOnly()) return;
        const long caret = e.SendScintilla(Sci::SCI_GETCURRENTPOS);
        const int line =
            static_cast<int>(e.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(caret)));
        if (line > 0) formatEditorLine(e, line - 1, words);
    });
}

} // namespace tessaline::shell
