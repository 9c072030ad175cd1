#include "script_editor.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <cstring>

#include "editor_hints.h"
#include "line_checker.h"
#include "shell/core/document_rules.h"
#include "shell/core/keyword_list.h"

namespace tessaline::shell {

namespace {

QFont editorFont() {
    QFont f(QStringLiteral("Courier New"));
    if (!QFontInfo(f).exactMatch()) f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // 13 pixels high; the editor measures fonts in points (at the usual 96 dots per inch).
    f.setPointSizeF(13 * 72.0 / 96.0);
    return f;
}

constexpr int kModifiedMarker = 1;

} // namespace

ScriptEditor::ScriptEditor(std::shared_ptr<const HostNames> names, QWidget* parent)
    : QsciScintilla(parent), lexer_(new ScriptLexer(std::move(names), this)) {
    setUtf8(true);
    setLexer(lexer_);
    applyFont(editorFont());
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setTabWidth(2);
    setIndentationsUseTabs(false);
    setCaretLineVisible(true);
    setCaretLineBackgroundColor(QColor(232, 232, 255));
    SendScintilla(SCI_SETCARETLINEVISIBLEALWAYS, 1); // also while the focus is elsewhere
    setEdgeMode(EdgeLine);
    setEdgeColumn(1000);
    setEdgeColor(QColor(192, 192, 192));
    setMarginsBackgroundColor(QColor(226, 226, 224));
    setMarginLineNumbers(0, true);
    setMarginWidth(0, QStringLiteral("00000"));
    // The gutter marks lines changed since the document was loaded or saved.
    setMarginType(1, SymbolMargin);
    setMarginWidth(1, 4);
    markerDefine(FullRectangle, kModifiedMarker);
    setMarkerBackgroundColor(QColor(255, 200, 0), kModifiedMarker);
    setMarginMarkerMask(1, 1 << kModifiedMarker);
    setMarginMarkerMask(0, 0);
    SendScintilla(SCI_SETUNDOCOLLECTION, 1);
    // Keys the window's own commands use must never reach the editor's key map while the
    // commands are disabled (during a run): no case changes, line cuts or duplications.
    // Home goes to the first column (not to the first non-blank).
    SendScintilla(SCI_ASSIGNCMDKEY, SCK_HOME, SCI_HOME);
    SendScintilla(SCI_ASSIGNCMDKEY, SCK_HOME + (SCMOD_SHIFT << 16), SCI_HOMEEXTEND);
    SendScintilla(SCI_CLEARCMDKEY, 'U' + (SCMOD_CTRL << 16));
    SendScintilla(SCI_CLEARCMDKEY, 'U' + ((SCMOD_CTRL | SCMOD_SHIFT) << 16));
    SendScintilla(SCI_CLEARCMDKEY, 'L' + (SCMOD_CTRL << 16));
    SendScintilla(SCI_CLEARCMDKEY, 'T' + (SCMOD_CTRL << 16));
    SendScintilla(SCI_CLEARCMDKEY, 'D' + (SCMOD_CTRL << 16));
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int linesAdded, int, int, int, int, int) {
                if (!(type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))) return;
                const int first = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, position));
                int last = first;
                if ((type & SC_MOD_INSERTTEXT) && linesAdded > 0) {
                    // A block ending in a line break leaves the line after it as it was.
                    const long end = position + length;
                    last = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, end));
                    if (SendScintilla(SCI_POSITIONFROMLINE, last) == end) --last;
                    last = std::max(last, first);
                }
                for (int line = first; line <= last && line < lines(); ++line)
                    if (!(markersAtLine(line) & (1 << kModifiedMarker))) markerAdd(line, kModifiedMarker);
                // Only the user's own edits make a line a candidate for trimming; undo and
                // redo restore text exactly as it was.
                if (type & (SC_PERFORMED_UNDO | SC_PERFORMED_REDO))
                    editedLine_ = -1;
                else if (!trimming_)
                    editedLine_ = first;
            });
    installEditorHints(*this, keywordList());
    installLineChecker(*this, keywordList());
    connect(this, &QsciScintilla::modificationChanged, this, [this](bool modified) {
        if (!modified) markerDeleteAll(kModifiedMarker);
    });
}

void ScriptEditor::applyFont(const QFont& font) {
    lexer_->setBaseFont(font);
    setMarginsFont(font);
}

void ScriptEditor::loadText(const QString& text) {
    setText(text);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    setModified(false);
    markerDeleteAll(kModifiedMarker);
    setCursorPosition(0, 0);
    editedLine_ = -1;
}

bool ScriptEditor::lineMarkedModified(int line) const {
    return (const_cast<ScriptEditor*>(this)->markersAtLine(line) & (1 << kModifiedMarker)) != 0;
}

int ScriptEditor::caretLine() const {
    return static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS)));
}

void ScriptEditor::trimLeftLine(int caretLineBefore) {
    const int line = editedLine_;
    if (line < 0 || line >= lines() || line == caretLine() || caretLine() == caretLineBefore) return;
    editedLine_ = -1;
    const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, line);
    long keep = end;
    while (keep > start) {
        const int c = static_cast<int>(SendScintilla(SCI_GETCHARAT, keep - 1));
        if (c != ' ' && c != '\t') break;
        --keep;
    }
    if (keep == end) return;
    trimming_ = true;
    SendScintilla(SCI_BEGINUNDOACTION);
    SendScintilla(SCI_DELETERANGE, keep, end - keep);
    SendScintilla(SCI_ENDUNDOACTION);
    trimming_ = false;
}

bool ScriptEditor::isEmptyDocument() const {
    if (length() > 2) return false;
    return shell::isEmptyDocument(text().toStdString());
}

void ScriptEditor::shiftLines(int first, int last, int columns) {
    beginUndoAction();
    for (int line = first; line <= last && line < lines(); ++line) {
        if (columns > 0) {
            insertAt(QString(columns, QLatin1Char(' ')), line, 0);
        } else {
            const QString t = text(line);
            int n = 0;
            while (n < -columns && n < t.size() && t[n] == QLatin1Char(' '))
                ++n;
            if (n > 0) {
                setSelection(line, 0, line, n);
                removeSelectedText();
            }
        }
    }
    endUndoAction();
}

void ScriptEditor::placeCaret(int row, int column) {
    const int line = std::max(row, 1) - 1;
    const int index = std::max(column, 1) - 1;
    setCursorPosition(line, std::min(index, std::max(0, static_cast<int>(text(line).size()))));
    ensureCursorVisible();
}

void ScriptEditor::autoCorrect() {
    static const std::pair<const char*, const char*> kPairs[] = {{"begn", "begin"}, {"hexdum", "hexdump"}};
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long start = SendScintilla(SCI_WORDSTARTPOSITION, caret, true);
    if (caret <= start || caret - start > 16) return;
    QByteArray word(static_cast<int>(caret - start) + 1, '\0');
    SendScintilla(SCI_GETTEXTRANGE, static_cast<int>(start), static_cast<int>(caret), word.data());
    word.resize(static_cast<int>(caret - start));
    for (const auto& [wrong, right] : kPairs)
        if (word.toLower() == wrong) {
            SendScintilla(SCI_SETTARGETRANGE, start, caret);
            SendScintilla(SCI_REPLACETARGET, static_cast<unsigned long>(-1), right);
            SendScintilla(SCI_GOTOPOS, start + static_cast<long>(std::strlen(right)));
            return;
        }
}

void ScriptEditor::keyPressEvent(QKeyEvent* e) {
    // A word typed wrongly in a known way is corrected when it ends.
    const QString t = e->text();
    const bool lineBreak = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (t.size() == 1 && (t[0].isSpace() || QStringLiteral(";.,()[]").contains(t[0]) || lineBreak))
        autoCorrect();
    const int lineBefore = caretLine();
    QsciScintilla::keyPressEvent(e);
    if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
        overwriteMode_ = SendScintilla(SCI_GETOVERTYPE) != 0;
        emit overwriteToggled(overwriteMode_);
        return;
    }
    // Trailing blanks go when the caret leaves the line they were typed on.
    trimLeftLine(lineBefore);
    // Undo goes line by line: typing after a line break starts a new step.
    if (lineBreak) {
        SendScintilla(SCI_BEGINUNDOACTION);
        SendScintilla(SCI_ENDUNDOACTION);
    }
}

void ScriptEditor::mousePressEvent(QMouseEvent* e) {
    const int lineBefore = caretLine();
    QsciScintilla::mousePressEvent(e);
    trimLeftLine(lineBefore);
}

void ScriptEditor::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasUrls()) {
        e->acceptProposedAction();
        return;
    }
    QsciScintilla::dragEnterEvent(e);
}

void ScriptEditor::dropEvent(QDropEvent* e) {
    if (!e->mimeData()->hasUrls()) {
        QsciScintilla::dropEvent(e);
        return;
    }
    QStringList paths;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    e->acceptProposedAction();
    if (!paths.isEmpty()) emit filesDropped(paths);
}

} // namespace tessaline::shell
