#pragma once
// The script documents and their tabs: new, open, save, save as, save all, close, close
// all, close others, with every question they ask; the modified state and tab icons.
#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QTabWidget>

#include "script_page.h"
#include "shell/core/prompts.h"
#include "shell/dialogs/file_dialogs.h"

namespace tessaline::shell {

class DocumentTabs : public QObject {
    Q_OBJECT
public:
    DocumentTabs(QTabWidget& tabs, Prompts& prompts, FileDialogs& dialogs,
                 std::shared_ptr<const HostNames> names);

    ScriptPage* NewDocument(bool counting);
    ScriptPage* NewSkeleton();
    // The skeleton in the untouched first tab (or a new one): what the window starts with
    // when no script is named.
    ScriptPage* StartWithSkeleton();
    // Opens the file, or activates its tab when it is already open; false when the file
    // does not exist or cannot be read (then nothing changes).
    bool OpenFile(const QString& fileName);
    bool SaveDocument(ScriptPage* page, bool saveAs);
    bool AskSaveDocument(ScriptPage* page);
    bool CloseDocument(ScriptPage* page);
    bool ActivateDocumentByName(const QString& name);

    // The commands over all tabs.
    void openWithDialog();
    bool saveCurrent(bool saveAs);
    void saveAll();
    void closeAll();
    void closeAllOthers();
    // Closing the window: from the last tab to the first until one refuses.
    bool closeForExit();

    ScriptPage* current() const;
    ScriptPage* page(int index) const;
    int count() const { return tabs_.count(); }
    int counter() const { return counter_; }
    bool anyModified() const;

    // While false (a script runs), files dropped or opened from lists are refused.
    void setOpenAllowed(bool allowed) { openAllowed_ = allowed; }

    // Status line texts of the current document.
    QString caretText() const;
    QString insertText() const;
    QString modifiedText() const;
    QString fileNameText() const;

    // Folder defaults of the settings store.
    static QString defaultLoadFolder();
    static QString defaultSaveFolder();

signals:
    // The document state, the editing state or the status line changed.
    void stateChanged();
    void currentEditorChanged(ScriptEditor* editor);

private:
    ScriptPage* untouchedCurrent() const;
    ScriptPage* fillWithSkeleton(ScriptPage* page);
    static QString tabText(QString caption);
    void connectEditor(ScriptPage* page);
    void setCaption(ScriptPage* page, const QString& caption);
    void updateIcon(ScriptPage* page);
    void onCurrentChanged();
    std::string nameForPrompt(const QString& s) const { return s.toStdString(); }

    QTabWidget& tabs_;
    Prompts& prompts_;
    FileDialogs& dialogs_;
    std::shared_ptr<const HostNames> names_;
    int counter_ = 1;
    bool openAllowed_ = true;
};

} // namespace tessaline::shell
