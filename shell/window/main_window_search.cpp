// The main window's find and replace commands over the script editors: the dialogs'
// options and histories, continuing from the previous hit, F3, counting and replacing.
#include <QAction>
#include <QFileInfo>
#include <QTabWidget>

#include "shell/core/search_results.h"

#include "main_window.h"

namespace tessaline::shell {

namespace {

using Sci = QsciScintillaBase;

std::string editorBytes(ScriptEditor& e) {
    const long n = e.SendScintilla(Sci::SCI_GETLENGTH);
    std::string bytes(static_cast<size_t>(n) + 1, '\0');
    e.SendScintilla(Sci::SCI_GETTEXT, static_cast<unsigned long>(n + 1), bytes.data());
    bytes.resize(static_cast<size_t>(n));
    return bytes;
}

struct EditorSelection {
    size_t start = 0, end = 0, caret = 0;
};

EditorSelection selectionOf(ScriptEditor& e) {
    EditorSelection s;
    s.start = static_cast<size_t>(e.SendScintilla(Sci::SCI_GETSELECTIONSTART));
    s.end = static_cast<size_t>(e.SendScintilla(Sci::SCI_GETSELECTIONEND));
    s.caret = static_cast<size_t>(e.SendScintilla(Sci::SCI_GETCURRENTPOS));
    return s;
}

long lineOf(ScriptEditor& e, size_t pos) {
    return e.SendScintilla(Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos));
}

// Selects a hit with the caret on the side the search goes on.
void selectHit(ScriptEditor& e, size_t at, size_t length, bool forward) {
    const long a = static_cast<long>(at), b = static_cast<long>(at + length);
    if (forward)
        e.SendScintilla(Sci::SCI_SETSEL, a, b);
    else
        e.SendScintilla(Sci::SCI_SETSEL, b, a);
    e.SendScintilla(Sci::SCI_SCROLLCARET);
}

void replaceRange(ScriptEditor& e, size_t at, size_t length, const std::string& with) {
    e.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(at), static_cast<long>(at + length));
    e.SendScintilla(Sci::SCI_REPLACETARGET, with.size(), with.c_str());
}

// Replaces every occurrence in [start, end) as one undo step; the number replaced.
int replaceAllIn(ScriptEditor& e, const std::string& find, const std::string& with, const SearchOptions& o,
                 size_t start, size_t end) {
    const std::string text = editorBytes(e);
    const std::vector<size_t> hits = findAll(text, find, o, start, std::min(end, text.size()));
    if (hits.empty()) return 0;
    e.beginUndoAction();
    for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        replaceRange(e, *it, find.size(), with);
    e.endUndoAction();
    return static_cast<int>(hits.size());
}

} // namespace

SelectionState MainWindow::searchSelection(ScriptEditor& e) const {
    const EditorSelection s = selectionOf(e);
    SelectionState state;
    state.selectedText = editorBytes(e).substr(s.start, s.end - s.start);
    state.changedSinceSearch = !(lastHit_.editor == &e && lastHit_.start == s.start && lastHit_.end == s.end);
    state.oneLine = lineOf(e, s.caret) == lineOf(e, s.start) && lineOf(e, s.start) == lineOf(e, s.end);
    return state;
}

void MainWindow::rememberHit(ScriptEditor& e) {
    const EditorSelection s = selectionOf(e);
    lastHit_ = {&e, s.start, s.end};
}

void MainWindow::findText() {
    ScriptPage* page = documents_->current();
    if (!page || searchDialogOpen_) return;
    ScriptEditor& e = *page->editor();
    const EditorSelection sel = selectionOf(e);
    const SelectionState state = searchSelection(e);
    const bool continued = continuesSearch(state, findHistory_);
    SearchRequest r;
    r.options = searchOptions_;
    r.findHistory = findHistory_;
    prepareOptions(r.options, state, findHistory_);
    searchDialogOpen_ = true;
    const bool ok = searchDialog(this, r);
    searchDialogOpen_ = false;
    if (!ok || r.findHistory.empty()) return;
    findHistory_ = r.findHistory;
    const bool within = r.options.has(SearchOptions::kSelectedText);
    const bool fromBeginning = !r.options.has(SearchOptions::kFromCursor);
    const bool forward = r.options.has(SearchOptions::kForward);
    searchOptions_ = r.options;
    searchOptions_.set(SearchOptions::kSelectedText, false);

    const std::string text = editorBytes(e);
    const size_t start = within ? sel.start : 0, end = within ? sel.end : text.size();
    size_t from = continued ? (forward ? sel.end : sel.start) : sel.caret;
    if (fromBeginning) from = forward ? start : end;
    const std::string& find = findHistory_.front();
    if (r.action >= 2) {
        int hits = 0;
        SearchResults results;
        results.reset(static_cast<int>(QString::fromStdString(find).size()));
        auto collect = [&](ScriptPage& p, size_t from, size_t to) {
            ScriptEditor& each = *p.editor();
            const std::string all = editorBytes(each);
            const QString name = p.fileName.isEmpty() ? p.caption.trimmed() : p.fileName;
            for (size_t at : findAll(all, find, r.options, from, std::min(to, all.size()))) {
                const long line = lineOf(each, at);
                const size_t lineStart =
                    static_cast<size_t>(each.SendScintilla(Sci::SCI_POSITIONFROMLINE, line));
                const long lineEnd = each.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
                const std::string lineText = all.substr(lineStart, static_cast<size_t>(lineEnd) - lineStart);
                const int column =
                    static_cast<int>(QString::fromStdString(lineText.substr(0, at - lineStart)).size()) + 1;
                if (auto g = results.addHit(name.toStdString(), static_cast<int>(line) + 1, column, lineText))
                    messages_->addSearchGroup(*g);
                ++hits;
            }
        };
        if (r.action == 2) {
            collect(*page, start, end);
        } else {
            for (int i = 0; i < documents_->count(); ++i)
                collect(*documents_->page(i), 0, std::string::npos);
        }
        if (auto g = results.flush()) messages_->addSearchGroup(*g);
        updateCommands();
        if (hits > 0)
            logTabs_->setCurrentIndex(0);
        else
            prompts_.showInformation("The search item was not found.");
    } else if (r.action == 1) {
        prompts_.showInformation(
            countMessage(static_cast<int>(findAll(text, find, r.options, start, end).size()), false));
    } else if (Match m = shell::findText(text, find, r.options, from, start, end)) {
        selectHit(e, m.at, m.length, forward);
        rememberHit(e);
    } else {
        prompts_.showInformation("The search item was not found.");
    }
}

void MainWindow::openSearchHit(const QString& name, int line) {
    ScriptPage* target = nullptr;
    for (int i = 0; i < documents_->count(); ++i) {
        ScriptPage* p = documents_->page(i);
        if (p->fileName == name || p->caption.trimmed() == name) {
            scriptTabs_->setCurrentIndex(i);
            target = p;
        }
    }
    if (!target) {
        if (!QFileInfo(name).isFile() || !documents_->OpenFile(name)) return;
        target = documents_->current();
    }
    target->editor()->placeCaret(line, 1);
    target->editor()->setFocus();
}

void MainWindow::findNext() {
    if (findHistory_.empty()) {
        findText();
        return;
    }
    ScriptPage* page = documents_->current();
    if (!page) return;
    ScriptEditor& e = *page->editor();
    const EditorSelection sel = selectionOf(e);
    const bool forward = searchOptions_.has(SearchOptions::kForward);
    const bool continued = continuesSearch(searchSelection(e), findHistory_);
    const size_t from = continued ? (forward ? sel.end : sel.start) : sel.caret;
    const std::string text = editorBytes(e);
    if (Match m = shell::findText(text, findHistory_.front(), searchOptions_, from, 0, text.size())) {
        selectHit(e, m.at, m.length, forward);
        rememberHit(e);
    } else {
        prompts_.showInformation("Finished searching the document.|The search item was not found.");
    }
}

void MainWindow::replaceText() {
    ScriptPage* page = documents_->current();
    if (!page || searchDialogOpen_) return;
    ScriptEditor& e = *page->editor();
    const EditorSelection sel = selectionOf(e);
    const SelectionState state = searchSelection(e);
    const bool continued = continuesSearch(state, replaceHistory_);
    SearchRequest r;
    r.replace = true;
    r.options = searchOptions_;
    r.findHistory = replaceFindHistory_;
    r.replaceHistory = replaceHistory_;
    prepareOptions(r.options, state, replaceHistory_);
    searchDialogOpen_ = true;
    const bool ok = searchDialog(this, r);
    searchDialogOpen_ = false;
    if (!ok || r.findHistory.empty()) return;
    replaceFindHistory_ = r.findHistory;
    replaceHistory_ = r.replaceHistory;
    if (replaceHistory_.empty()) replaceHistory_.push_back({});
    const bool within = r.options.has(SearchOptions::kSelectedText);
    const bool fromBeginning = !r.options.has(SearchOptions::kFromCursor);
    const bool forward = r.options.has(SearchOptions::kForward);
    searchOptions_ = r.options;
    searchOptions_.set(SearchOptions::kSelectedText, false);

    const std::string& find = replaceFindHistory_.front();
    const std::string& with = replaceHistory_.front();
    const std::string text = editorBytes(e);
    const size_t start = within ? sel.start : 0, end = within ? sel.end : text.size();
    if (r.action == 0) {
        size_t from = continued ? (forward ? sel.end : sel.start) : sel.caret;
        if (fromBeginning) from = forward ? start : end;
        if (Match m = shell::findText(text, find, r.options, from, start, end)) {
            replaceRange(e, m.at, m.length, with);
            selectHit(e, m.at, with.size(), forward);
            rememberHit(e);
        } else {
            prompts_.showInformation("The search item was not found.");
        }
        return;
    }
    int replaced = 0;
    if (r.action == 1) {
        replaced = replaceAllIn(e, find, with, r.options, start, end);
    } else {
        for (int i = 0; i < documents_->count(); ++i) {
            ScriptEditor& each = *documents_->page(i)->editor();
            replaced += replaceAllIn(each, find, with, r.options, 0, editorBytes(each).size());
        }
    }
    prompts_.showInformation(countMessage(replaced, true));
}

} // namespace tessaline::shell
