/*
 * Connects a Scintilla editor's notifications to lookups in the word list. Each hint takes a byte
 * position, cuts the word there out of the text, and asks the list about it in UTF-8.
 * installEditorHints is called once per editor, and its handlers keep references to both
 * arguments, so the word list must live as long as the editor.
 */
#include "editor_hints.h"

#include <QKeyEvent>
#include <QToolTip>
#include <Qsci/qsciscintilla.h>

#include "shell/reference/function_panel.h"

namespace tessaline::shell {

namespace {

QString textRange(QsciScintilla& e, long start, long end) {
    if (end <= start) return {};
    // One byte more than the text, for the closing zero that Scintilla writes; it is cut off again
    // afterwards.
    QByteArray bytes(static_cast<int>(end - start) + 1, '\0');
    e.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, static_cast<int>(start), static_cast<int>(end),
                    bytes.data());
    bytes.resize(static_cast<int>(end - start));
    return QString::fromUtf8(bytes);
}

std::string toStd(const QString& s) {
    return s.toUtf8().toStdString();
}

// Ctrl+Space opens the completion list of the words in the document.
class CompletionKey : public QObject {
public:
    // The editor is the parent, so the filter is deleted together with it.
    explicit CompletionKey(QsciScintilla& e) : QObject(&e), editor_(e) {}
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(ev);
        if (k->key() == Qt::Key_Space && k->modifiers() == Qt::ControlModifier && !editor_.isReadOnly()) {
            editor_.autoCompleteFromDocument();
            // Consumes the key, so no space is typed. The modifiers must be exactly Ctrl; in a
            // read-only editor the key passes through.
            return true;
        }
        return false;
    }

private:
    QsciScintilla& editor_;
};

} // namespace

QString wordAt(QsciScintilla& e, long position) {
    // Scintilla reports -1 when the mouse rests away from any text.
    if (position < 0) return {};
    const long start = e.SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, position, true);
    const long end = e.SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, position, true);
    return textRange(e, start, end);
}

// Positions are bytes: in "Foo  (" the bracket is at 5, the blanks move the end back to 3, and the
// word starts at 0. Line ends are not skipped, and a character outside words before the bracket
// gives an empty name.
QString routineBefore(QsciScintilla& e, long position) {
    long end = position;
    while (end > 0) {
        const int c = static_cast<int>(e.SendScintilla(QsciScintillaBase::SCI_GETCHARAT, end - 1));
        if (c != ' ' && c != '\t') break;
        --end;
    }
    if (end <= 0) return {};
    const long start = e.SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, end, true);
    return textRange(e, start, end);
}

void installEditorHints(QsciScintilla& e, const TKeyWordList& words) {
    // In milliseconds. Scintilla sends no dwell notifications until a time is set.
    e.SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME, 500);
    QObject::connect(&e, &QsciScintillaBase::SCN_DWELLSTART, &e, [&e, &words](int position, int x, int y) {
        const QString word = wordAt(e, position);
        if (word.isEmpty()) return;
        if (auto d = words.Description(toStd(word)))
            QToolTip::showText(e.viewport()->mapToGlobal(QPoint(x, y + 16)), descriptionTip(*d),
                               e.viewport());
    });
    QObject::connect(&e, &QsciScintillaBase::SCN_DWELLEND, &e, [](int, int, int) { QToolTip::hideText(); });

    QObject::connect(&e, &QsciScintillaBase::SCN_CHARADDED, &e, [&e, &words](int ch) {
        const long caret = e.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        if (ch == '(') {
            // The character is already in the text and the caret stands behind it, so the bracket
            // itself is at caret - 1.
            const QString name = routineBefore(e, caret - 1);
            if (name.isEmpty()) return;
            if (auto params = words.ParameterHint(toStd(name)); params && !params->empty())
                e.SendScintilla(QsciScintillaBase::SCI_CALLTIPSHOW, static_cast<unsigned long>(caret),
                                params->c_str());
        } else if (ch == ')') {
            e.SendScintilla(QsciScintillaBase::SCI_CALLTIPCANCEL);
        }
    });

    e.setAutoCompletionSource(QsciScintilla::AcsDocument);
    e.setAutoCompletionThreshold(-1); // only on request
    e.setAutoCompletionCaseSensitivity(false);
    e.installEventFilter(new CompletionKey(e));
    QObject::connect(
        &e, &QsciScintillaBase::SCN_AUTOCCOMPLETED, &e,
        [&e, &words](const char* selection, int position, int, int) {
            const std::string chosen(selection);
            const std::string shown = words.DisplayName(chosen);
            if (shown == chosen) return;
            // The chosen word is already inserted at this point. A 7-byte word at position 10
            // covers 10 to 17, and that range is replaced by the dictionary's spelling.
            const long end = position + static_cast<long>(chosen.size());
            e.SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(position), end);
            e.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, shown.size(), shown.c_str());
            // Replacing the target does not place the caret, so it is set behind the new spelling,
            // whose length may differ.
            e.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, position + static_cast<long>(shown.size()));
        });
}

} // namespace tessaline::shell
