/*
 * Drives script pages through their life in the tab widget: created or reused, filled, saved,
 * emptied or removed. User actions and editor signals end in stateChanged, from which listeners
 * can read the status texts again. Opening goes through OpenFile, which prefers a tab already
 * showing the file, then an untouched page, then a new tab. Closing goes through CloseDocument,
 * which may ask and save first, and whose false answer means the user or a failed write stopped
 * it. The last remaining tab is emptied instead of removed.
 */
#include "document_tabs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "shell/core/document_rules.h"
#include "shell/window/settings_store.h"
#include "tab_icons.h"

// The shell's resources (the script skeleton) live in a static library: they are
// registered explicitly, outside any namespace.
static void initShellResources() {
    Q_INIT_RESOURCE(shell);
}

namespace tessaline::shell {

// The tab widget, prompts and dialogs are kept as references and not owned, so they must outlive
// this object.
DocumentTabs::DocumentTabs(QTabWidget& tabs, Prompts& prompts, FileDialogs& dialogs,
                           std::shared_ptr<const HostNames> names)
    : tabs_(tabs), prompts_(prompts), dialogs_(dialogs), names_(std::move(names)) {
    // Must run before fillWithSkeleton opens ":/SKELETON", which is found only once the resources
    // are registered.
    initShellResources();
    connect(&tabs_, &QTabWidget::currentChanged, this, [this] { onCurrentChanged(); });
    connect(&tabs_, &QTabWidget::tabCloseRequested, this, [this](int i) { CloseDocument(page(i)); });
}

QString DocumentTabs::defaultLoadFolder() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Sample scripts"));
}

QString DocumentTabs::defaultSaveFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/');
}

QString DocumentTabs::tabText(QString caption) {
    // A tab reads "&" as its shortcut mark: file names keep theirs.
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Null for an index outside the tabs, such as the -1 that currentIndex gives when there are none,
// so current() can be null too.
ScriptPage* DocumentTabs::page(int index) const {
    return qobject_cast<ScriptPage*>(tabs_.widget(index));
}
ScriptPage* DocumentTabs::current() const {
    return page(tabs_.currentIndex());
}

bool DocumentTabs::anyModified() const {
    for (int i = 0; i < tabs_.count(); ++i)
        if (page(i)->isModified()) return true;
    return false;
}

// The page keeps the plain caption and only the tab gets the doubled "&": "R&D" is stored as it is
// and shown through "R&&D". ActivateDocumentByName compares with the stored one.
void DocumentTabs::setCaption(ScriptPage* p, const QString& caption) {
    p->caption = QString::fromStdString(trimmed(caption.toStdString()));
    tabs_.setTabText(tabs_.indexOf(p), tabText(p->caption));
}

void DocumentTabs::updateIcon(ScriptPage* p) {
    tabs_.setTabIcon(tabs_.indexOf(p), p->isModified() ? modifiedTabIcon() : savedTabIcon());
}

// Called once for each new page, by NewDocument; a second call on the same page would run every
// handler twice. Reused pages keep these connections.
void DocumentTabs::connectEditor(ScriptPage* p) {
    ScriptEditor* ed = p->editor();
    auto changed = [this, p] {
        updateIcon(p);
        emit stateChanged();
    };
    connect(ed, &QsciScintilla::modificationChanged, this, changed);
    connect(ed, &QsciScintilla::textChanged, this, changed);
    connect(ed, &QsciScintilla::selectionChanged, this, [this] { emit stateChanged(); });
    connect(ed, &QsciScintilla::cursorPositionChanged, this, [this] { emit stateChanged(); });
    connect(ed, &ScriptEditor::overwriteToggled, this, [this] { emit stateChanged(); });
    connect(ed, &ScriptEditor::filesDropped, this, [this](const QStringList& paths) {
        for (const QString& path : paths)
            OpenFile(path);
    });
}

// Counting raises the number before the caption is made: with counter_ at 1, true names the page
// from 2 and false names it from 1. OpenFile passes false because the file's own name soon
// replaces the caption.
ScriptPage* DocumentTabs::NewDocument(bool counting) {
    if (counting) ++counter_;
    auto* p = new ScriptPage(names_);
    p->caption = QString::fromStdString(newDocumentCaption(counter_));
    const int index = tabs_.addTab(p, savedTabIcon(), tabText(p->caption));
    connectEditor(p);
    tabs_.setCurrentIndex(index);
    // Called directly as well, because the first tab becomes current inside addTab and
    // setCurrentIndex then changes nothing and sends no signal.
    onCurrentChanged();
    return p;
}

ScriptPage* DocumentTabs::NewSkeleton() {
    return fillWithSkeleton(NewDocument(true));
}

// Reusing the untouched page leaves the counter alone; only a newly made page takes the next
// number.
ScriptPage* DocumentTabs::StartWithSkeleton() {
    ScriptPage* p = untouchedCurrent();
    return fillWithSkeleton(p ? p : NewDocument(true));
}

ScriptPage* DocumentTabs::fillWithSkeleton(ScriptPage* p) {
    QFile f(QStringLiteral(":/SKELETON"));
    // If the resource cannot be opened the page keeps the text it has, and is still returned.
    if (f.open(QIODevice::ReadOnly)) p->editor()->setText(QString::fromUtf8(f.readAll()));
    updateIcon(p);
    emit stateChanged();
    return p;
}

// The current page when it is an empty new document nobody has typed into: a file or the
// skeleton takes its place instead of opening a tab beside it.
ScriptPage* DocumentTabs::untouchedCurrent() const {
    ScriptPage* p = current();
    if (!p || !p->editor()->isEmptyDocument() || p->isModified() || !p->fileName.isEmpty()) return nullptr;
    return p;
}

// The match is exact, on the full path or on the caption, and the leftmost matching tab wins.
bool DocumentTabs::ActivateDocumentByName(const QString& name) {
    for (int i = 0; i < tabs_.count(); ++i) {
        ScriptPage* p = page(i);
        if (p->fileName == name || p->caption == name) {
            tabs_.setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool DocumentTabs::OpenFile(const QString& fileName) {
    if (!openAllowed_ || !QFileInfo(fileName).isFile()) return false;
    // Made absolute so that a relative and a full path to one file find the same tab.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    if (ActivateDocumentByName(path)) {
        emit fileUsed(path);
        return true;
    }
    // The file is read before any tab is touched: an unreadable file leaves no tab bound
    // to its name (a later save would overwrite it).
    QString error;
    auto loaded = readScriptFile(path, &error);
    if (!loaded) {
        prompts_.showError("Unable to open \"" + promptLiteral(path.toStdString()) + "\"|" +
                           promptLiteral(error.toStdString()));
        return false;
    }
    ScriptPage* p = untouchedCurrent();
    if (!p) p = NewDocument(false);
    p->fileName = path;
    p->encoding = loaded->encoding;
    // A single CR LF anywhere selects Windows line ends for newly typed lines; a text without one,
    // even a single line, gets Unix ones.
    if (loaded->text.contains(QLatin1String("\r\n")))
        p->editor()->setEolMode(QsciScintilla::EolWindows);
    else
        p->editor()->setEolMode(QsciScintilla::EolUnix);
    p->editor()->loadText(loaded->text);
    setCaption(p, QFileInfo(path).fileName());
    updateIcon(p);
    emit stateChanged();
    emit fileUsed(path);
    return true;
}

void DocumentTabs::openWithDialog() {
    const QStringList files =
        dialogs_.openScripts(ReadSettingString(QStringLiteral("FileLoadFolder"), defaultLoadFolder()));
    if (files.isEmpty()) return;
    for (const QString& f : files)
        OpenFile(f);
    // The folder of the last chosen file is remembered even if that file could not be opened;
    // cancelling leaves the setting as it was.
    WriteSettingString(QStringLiteral("FileLoadFolder"), QFileInfo(files.last()).absolutePath());
}

// Returns true only when the bytes are on disk. The dialog appears for "save as", for a page
// without a file, and also when the page's file has vanished from the disk since.
bool DocumentTabs::SaveDocument(ScriptPage* p, bool saveAs) {
    bool asked = false;
    if (saveAs || p->fileName.isEmpty() || !QFileInfo::exists(p->fileName)) {
        const QString folder = ReadSettingString(QStringLiteral("FileSaveFolder"), defaultSaveFolder());
        QString proposed = QString::fromStdString(proposedSaveName(
            p->fileName.toStdString(), p->caption.toStdString(), folder.toStdString(), saveAs));
        QString chosen;
        for (;;) {
            const SaveChoice c = dialogs_.saveScript(proposed);
            if (c.fileName.isEmpty()) return false;
            // The extension is added before asking about replacing, so the question names
            // the file that would really be replaced.
            chosen = QString::fromStdString(withDefaultExtension(c.fileName.toStdString(), kScriptExtension));
            if (!QFileInfo::exists(chosen) || askReplaceFile(prompts_, chosen.toStdString())) break;
            // A refused replacement opens the dialog again with the refused name as the proposal,
            // so only an empty choice leaves the loop without a file.
            proposed = chosen;
        }
        p->fileName = QFileInfo(chosen).absoluteFilePath();
        asked = true;
        WriteSettingString(QStringLiteral("FileSaveFolder"),
                           QFileInfo(p->fileName).absolutePath() + QLatin1Char('/'));
    }
    // The encoding is the one OpenFile recorded on the page, so a file is written back in the
    // encoding it was read in.
    const QByteArray bytes = encodeScript(p->editor()->text(), p->encoding);
    if (!writeFileAtomically(p->fileName, bytes)) {
        showUnableToSave(prompts_, p->fileName.toStdString());
        emit stateChanged();
        return false;
    }
    // Cleared only after the write succeeded; a failed save leaves the page marked as modified,
    // and closing will ask again.
    p->editor()->setModified(false);
    setCaption(p, QFileInfo(p->fileName).fileName());
    updateIcon(p);
    emit stateChanged();
    if (asked) emit fileUsed(p->fileName);
    return true;
}

bool DocumentTabs::saveCurrent(bool saveAs) {
    ScriptPage* p = current();
    const bool ok = p && SaveDocument(p, saveAs);
    // The focus goes back to the editor whether the save succeeded, failed or was cancelled, since
    // a dialog may have taken it.
    if (p) p->editor()->setFocus();
    return ok;
}

void DocumentTabs::saveAll() {
    for (int i = 0; i < tabs_.count(); ++i) {
        ScriptPage* p = page(i);
        // The first save that fails or is cancelled ends the round; pages before it stay saved and
        // those after it stay modified.
        if (p->isModified() && !SaveDocument(p, false)) break;
    }
    if (current()) current()->editor()->setFocus();
    emit stateChanged();
}

// True means that closing may go on, not that the text was saved: Discard gives true as well,
// while Save gives true only if the write worked.
bool DocumentTabs::AskSaveDocument(ScriptPage* p) {
    switch (askSaveFile(prompts_, p->caption.toStdString())) {
    case SaveAnswer::Save:
        return SaveDocument(p, false);
    case SaveAnswer::Discard:
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

bool DocumentTabs::CloseDocument(ScriptPage* p) {
    if (tabs_.count() == 0 || !p) return true;
    bool asked = false;
    if (p->isModified()) {
        asked = true;
        if (!AskSaveDocument(p)) return false;
    }
    // The only tab stays and becomes an empty new document. Its number rises only if the user was
    // asked about changes: at counter_ 3, closing a modified page names the next from 4, an
    // unmodified one from 3.
    if (tabs_.count() == 1) {
        if (asked) ++counter_;
        p->fileName.clear();
        p->encoding = TextEncoding::Utf8;
        p->editor()->loadText(QString());
        setCaption(p, QString::fromStdString(newDocumentCaption(counter_)));
        updateIcon(p);
    } else {
        const int closed = tabs_.indexOf(p);
        const int active = tabs_.currentIndex();
        // Silences currentChanged while the tab goes and the new current one is chosen, so
        // listeners hear of the change once, from the call below, and not of a passing state.
        const QSignalBlocker block(&tabs_);
        tabs_.removeTab(closed);
        // Both indexes were read before the removal, because activeAfterClose needs the old
        // positions.
        tabs_.setCurrentIndex(activeAfterClose(active, closed));
        // removeTab does not delete the page. Deletion waits for the event loop, as the close may
        // have been started from one of the page's own signals.
        p->deleteLater();
    }
    onCurrentChanged();
    return true;
}

// Runs from the last tab down, because a removal shifts only the tabs behind it. A page the user
// refuses to close stays, and the loop goes on with the others.
void DocumentTabs::closeAll() {
    for (int i = tabs_.count() - 1; i >= 0; --i)
        CloseDocument(page(i));
}

void DocumentTabs::closeAllOthers() {
    // Remembered as a pointer, since the page's index shifts when tabs before it close.
    ScriptPage* keep = current();
    for (int i = tabs_.count() - 1; i >= 0; --i)
        if (page(i) != keep) CloseDocument(page(i));
}

// Stops at the first refusal; the tabs closed up to then stay closed.
bool DocumentTabs::closeForExit() {
    for (int i = tabs_.count() - 1; i >= 0; --i)
        if (!CloseDocument(page(i))) return false;
    return true;
}

// The editor passed on is null when there is no tab, so receivers must accept that.
void DocumentTabs::onCurrentChanged() {
    ScriptPage* p = current();
    emit currentEditorChanged(p ? p->editor() : nullptr);
    emit stateChanged();
}

QString DocumentTabs::caretText() const {
    ScriptPage* p = current();
    int line = 0, index = 0;
    if (p) p->editor()->getCursorPosition(&line, &index);
    return QStringLiteral("%1:%2").arg(index + 1).arg(line + 1);
}

QString DocumentTabs::insertText() const {
    ScriptPage* p = current();
    return p && p->editor()->overwriteMode() ? QStringLiteral("Overwrite") : QStringLiteral("Insert");
}

QString DocumentTabs::modifiedText() const {
    ScriptPage* p = current();
    return p && p->isModified() ? QStringLiteral("Modified") : QString();
}

QString DocumentTabs::fileNameText() const {
    ScriptPage* p = current();
    if (!p) return {};
    return QStringLiteral("  ") + (p->fileName.isEmpty() ? p->caption : p->fileName);
}

} // namespace tessaline::shell
