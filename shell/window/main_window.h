#pragma once
// The main window: reader panel, script tabs with the function panel, and the log panel
// (messages and script output) one above the other between splitters; the menus and tool
// bars built from the command table; the status line and the status bar's link label.
// The behaviour lives in the controllers it wires: documents, run controller, console.
#include <array>
#include <functional>
#include <memory>

#include <QMainWindow>
#include <QPointer>

#include "hostlib/identity/identity_routines.h"
#include "shell/console/console_view.h"
#include "shell/console/messages_view.h"
#include "shell/core/command_state.h"
#include "shell/dialogs/file_dialogs.h"
#include "shell/dialogs/message_boxes.h"
#include "shell/dialogs/search_dialogs.h"
#include "shell/documents/document_tabs.h"
#include "shell/readers/reader_panel.h"
#include "shell/reference/function_panel.h"
#include "shell/run/run_controller.h"
#include "shell/window/recent_files_popup.h"

class QAction;
class QLabel;
class QSplitter;
class QTabWidget;

namespace tessaline::components {
class RichLabel;
}

namespace tessaline::shell {

class ScriptPrinter;

class MainWindow : public QMainWindow, public hostlib::ApplicationIdentity {
    Q_OBJECT
public:
    // `prompts` and `dialogs` outlive the window; tests pass their own.
    MainWindow(Prompts& prompts, FileDialogs* dialogs = nullptr);
    ~MainWindow() override;

    QAction* action(CommandId id) const { return actions_[static_cast<size_t>(id)]; }
    DocumentTabs& documents() { return *documents_; }
    ConsoleView& console() { return *console_; }
    MessagesView& messages() { return *messages_; }
    ReaderPanel& readerPanel() { return *readerPanel_; }
    FunctionPanel& functionPanel() { return *functionPanel_; }
    RunController& runner() { return *runner_; }
    QTabWidget& logTabs() { return *logTabs_; }
    QTabWidget& scriptTabs() { return *scriptTabs_; }
    components::RichLabel& linkLabel() { return *linkLabel_; }
    QLabel* statusPanel(int i) const { return statusPanels_[i]; }
    QSplitter& mainSplitter() { return *mainSplitter_; }
    RecentFiles& recentFiles() { return recentFiles_; }
    RecentFilesPopup& recentFilesPopup() { return *recentPopup_; }

    // Runs the find or replace dialog; tests answer it themselves.
    std::function<bool(QWidget*, SearchRequest&)> searchDialog = runSearchDialog;
    const std::vector<std::string>& findHistory() const { return findHistory_; }
    const SearchOptions& searchOptions() const { return searchOptions_; }

    // At startup: reopens the most recent file that still exists, unless the first tab
    // holds changes already. Whether a file was opened.
    bool openMostRecentFile();

    // Recomputes every command's enabled state from the current state.
    void updateCommands();
    WorkbenchState currentState() const;

    // The window placement of the settings store: restored at start, saved on close.
    void restorePlacement();
    void savePlacement();
    // Marks startup complete: from now on the show message is answered.
    void setStartupComplete() { startupComplete_ = true; }
    // Message 1246: show and raise the window.
    void showRequested();
    // Message 1247: end at once, without questions (after stopping a running script).
    void quitRequested();

    // hostlib::ApplicationIdentity
    void showInfo() override;
    void showMaker(std::string_view text) override;

    static QString helpText();
    // Prints a script the way APrint does after its dialog.
    static void printDocument(ScriptPage& page, ScriptPrinter& printer);
    static constexpr const char* kMakerUrl = "https://morvane.example/tessaline";

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void buildActions();
    void buildLayout();
    void buildMenus();
    QWidget* buildLogPanel();
    void connectControllers();
    void connectCommands();
    void updateStatusLine();
    void setRunningState(bool running);

    // Command handlers.
    void runScript();
    void checkSyntax();
    void saveConsole();
    void saveMessages();
    void printScript();
    void printConsole();
    void changeFont();
    void shiftIndent(int columns);
    void showRecentFiles();
    void findText();
    void findNext();
    void replaceText();
    SelectionState searchSelection(ScriptEditor& e) const;
    void rememberHit(ScriptEditor& e);

    Prompts& prompts_;
    std::unique_ptr<FileDialogs> ownDialogs_;
    FileDialogs& dialogs_;
    std::array<QAction*, kCommandCount> actions_{};
    QSplitter* mainSplitter_ = nullptr;
    QSplitter* treeSplitter_ = nullptr;
    QWidget* readerArea_ = nullptr;
    QWidget* pageArea_ = nullptr;
    QWidget* logArea_ = nullptr;
    QTabWidget* readerTabs_ = nullptr;
    QTabWidget* scriptTabs_ = nullptr;
    QTabWidget* treeTabs_ = nullptr;
    QTabWidget* logTabs_ = nullptr;
    ReaderPanel* readerPanel_ = nullptr;
    FunctionPanel* functionPanel_ = nullptr;
    ConsoleView* console_ = nullptr;
    MessagesView* messages_ = nullptr;
    std::array<QLabel*, 4> statusPanels_{};
    components::RichLabel* linkLabel_ = nullptr;
    // Search state: options and histories for the whole run, the last hit selected.
    SearchOptions searchOptions_;
    std::vector<std::string> findHistory_, replaceFindHistory_, replaceHistory_;
    struct {
        const ScriptEditor* editor = nullptr;
        size_t start = 0, end = 0;
    } lastHit_;
    bool searchDialogOpen_ = false;
    SettingsRecentFileStore recentStore_;
    RecentFiles recentFiles_{recentStore_};
    RecentFilesPopup* recentPopup_ = nullptr;
    std::unique_ptr<DocumentTabs> documents_;
    std::unique_ptr<RunController> runner_;
    QPointer<QDialog> infoWindow_;
    bool startupComplete_ = false;
    bool firstActivation_ = true;
    bool closeAfterRun_ = false;
    bool quitAfterRun_ = false;
    bool clipboardHasText_ = false;
};

} // namespace tessaline::shell
