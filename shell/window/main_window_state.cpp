// The main window's state: enabled commands, status line, running state, placement in
// the settings store, closing and the two control messages.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

#include "main_window.h"
#include "settings_store.h"
#include "shell/core/placement.h"

namespace tessaline::shell {

void MainWindow::connectControllers() {
    connect(documents_.get(), &DocumentTabs::stateChanged, this, [this] {
        updateCommands();
        updateStatusLine();
    });
    connect(console_, &ConsoleView::contentChanged, this, [this] { updateCommands(); });
    connect(messages_, &MessagesView::contentChanged, this, [this] { updateCommands(); });
    connect(messages_, &MessagesView::goToPosition, this, [this](int row, int col) {
        if (ScriptPage* p = documents_->current()) {
            p->editor()->placeCaret(row, col);
            p->editor()->setFocus();
        }
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        clipboardHasText_ = !QApplication::clipboard()->text().isEmpty();
        updateCommands();
    });
    connect(qApp, &QApplication::focusChanged, this, [this] { updateCommands(); });
    connect(runner_.get(), &RunController::runningChanged, this,
            [this](bool running) { setRunningState(running); });
    connect(runner_.get(), &RunController::showMessages, this, [this] { logTabs_->setCurrentIndex(0); });
    connect(runner_.get(), &RunController::executionStarting, this, [this] { logTabs_->setCurrentIndex(1); });
    // The recently used files: every file opened or saved under a new name, and the
    // run's file once it compiled.
    recentFiles_.onChanged = [this] { updateCommands(); };
    connect(documents_.get(), &DocumentTabs::fileUsed, this, [this](const QString& name) {
        recentFiles_.AddRecentFile(RecentFiles::absoluteName(name.toStdString()), true);
    });
    connect(runner_.get(), &RunController::executionStarting, this, [this] {
        if (ScriptPage* p = documents_->current(); p && !p->fileName.isEmpty())
            recentFiles_.AddRecentFile(p->fileName.toStdString(), true);
    });
    connect(action(CommandId::AMRUList), &QAction::triggered, this, &MainWindow::showRecentFiles);
    connect(action(CommandId::AFind), &QAction::triggered, this, &MainWindow::findText);
    connect(messages_, &MessagesView::openSearchHit, this, &MainWindow::openSearchHit);
    connect(action(CommandId::AFindNext), &QAction::triggered, this, &MainWindow::findNext);
    connect(action(CommandId::AReplace), &QAction::triggered, this, &MainWindow::replaceText);
    connect(recentPopup_, &RecentFilesPopup::openFile, this,
            [this](const QString& name) { documents_->OpenFile(name); });
    // A name chosen in the function reference replaces the editor's selection.
    connect(functionPanel_, &FunctionPanel::nameChosen, this, [this](const QString& name) {
        ScriptPage* p = documents_->current();
        if (!p || p->editor()->isReadOnly()) return;
        p->editor()->replaceSelectedText(name);
        p->editor()->setFocus();
    });
}

WorkbenchState MainWindow::currentState() const {
    WorkbenchState s;
    s.running = runner_->running();
    s.tabCount = documents_->count();
    s.recentFilesListed = recentFiles_.RecentFileCount() > 0;
    if (ScriptPage* p = documents_->current()) {
        ScriptEditor* e = p->editor();
        s.documentModified = p->isModified();
        s.documentEmpty = e->isEmptyDocument();
        s.canUndo = e->isUndoAvailable();
        s.canRedo = e->isRedoAvailable();
        s.editorHasSelection = e->hasSelectedText();
    }
    s.anyModified = documents_->anyModified();
    s.clipboardHasText = clipboardHasText_;
    s.consoleFocused = console_->hasFocus();
    s.consoleEmpty = console_->isEmpty();
    s.consoleHasSelection = console_->hasSelection();
    s.messagesEmpty = messages_->isEmpty();
    s.messageSelected = messages_->hasSelectedLine();
    return s;
}

void MainWindow::updateCommands() {
    if (!documents_ || !runner_) return;
    const EnabledCommands enabled = enabledCommands(currentState());
    // Commands whose module is not part of the workbench yet stay off.
    using C = CommandId;
    for (const CommandInfo& c : kCommands) {
        const bool unavailable = c.id == C::APrintSearch;
        action(c.id)->setEnabled(!unavailable && shell::isEnabled(enabled, c.id));
    }
}

void MainWindow::updateStatusLine() {
    statusPanels_[0]->setText(documents_->caretText());
    statusPanels_[1]->setText(documents_->insertText());
    statusPanels_[2]->setText(documents_->modifiedText());
    statusPanels_[3]->setText(documents_->fileNameText());
}

void MainWindow::setRunningState(bool running) {
    // Only the tab bars are disabled: the editor itself stays usable during a run.
    for (QTabWidget* t : {scriptTabs_, readerTabs_, logTabs_})
        t->tabBar()->setEnabled(!running);
    documents_->setOpenAllowed(!running);
    updateCommands();
    if (!running) {
        if (quitAfterRun_)
            QMetaObject::invokeMethod(
                this, [] { QApplication::exit(0); }, Qt::QueuedConnection);
        else if (closeAfterRun_)
            QMetaObject::invokeMethod(
                this, [this] { close(); }, Qt::QueuedConnection);
        closeAfterRun_ = false;
    }
}

void MainWindow::changeEvent(QEvent* e) {
    // Clipboard changes are not reported while another program has the focus everywhere.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (firstActivation_) {
            firstActivation_ = false;
            if (ScriptPage* p = documents_->current()) p->editor()->setFocus();
        }
        clipboardHasText_ = !QApplication::clipboard()->text().isEmpty();
        updateCommands();
    }
    QMainWindow::changeEvent(e);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (runner_->running()) {
        // The script must unwind before documents and engine go: stop it and close when
        // the run has ended.
        closeAfterRun_ = true;
        runner_->stop();
        e->ignore();
        return;
    }
    if (!documents_->closeForExit()) {
        e->ignore();
        return;
    }
    savePlacement();
    e->accept();
}

void MainWindow::showRequested() {
    if (!startupComplete_) return;
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
    if (windowState() & Qt::WindowMaximized)
        showMaximized();
    else
        showNormal();
    raise();
    activateWindow();
}

void MainWindow::quitRequested() {
    if (runner_->running()) {
        quitAfterRun_ = true;
        runner_->stop();
        return;
    }
    QApplication::exit(0);
}

void MainWindow::restorePlacement() {
    StoredPlacement p;
    p.flags = ReadSettingInt(QStringLiteral("wpf"), 2);
    p.showCommand = ReadSettingInt(QStringLiteral("wps"), 3);
    p.left = ReadSettingInt(QStringLiteral("wpnl"), 0);
    p.top = ReadSettingInt(QStringLiteral("wpnt"), 0);
    p.right = ReadSettingInt(QStringLiteral("wpnr"), width());
    p.bottom = ReadSettingInt(QStringLiteral("wpnb"), height());
    const QRect desk = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const PlacementRect r = fitToDesktop({p.left, p.top, p.right, p.bottom},
                                         {minimumWidth(), minimumHeight()}, {desk.width(), desk.height()});
    setGeometry(QRect(QPoint(r.left + desk.left(), r.top + desk.top()),
                      QPoint(r.right + desk.left() - 1, r.bottom + desk.top() - 1)));
    if (opensMaximized(p))
        showMaximized();
    else
        show();
    QApplication::processEvents();
    QList<int> sizes = mainSplitter_->sizes();
    const int total = sizes[0] + sizes[1] + sizes[2];
    sizes[0] = ReadSettingInt(QStringLiteral("tst"), sizes[0]);
    sizes[2] = ReadSettingInt(QStringLiteral("bst"), sizes[2]);
    sizes[1] = std::max(140, total - sizes[0] - sizes[2]);
    mainSplitter_->setSizes(sizes);
    QApplication::processEvents();
}

void MainWindow::savePlacement() {
    const bool maximized = isMaximized();
    const QRect n = normalGeometry().isValid() ? normalGeometry() : geometry();
    const QRect desk = screen() ? screen()->availableGeometry() : QRect();
    WriteSettingInt(QStringLiteral("wpf"), maximized ? 2 : 0);
    WriteSettingInt(QStringLiteral("wps"), maximized ? 3 : 1);
    // Minimized and maximized positions mean nothing here: their defaults are kept.
    WriteSettingInt(QStringLiteral("wpminx"), 0);
    WriteSettingInt(QStringLiteral("wpminy"), 0);
    WriteSettingInt(QStringLiteral("wpmaxx"), 2147483647);
    WriteSettingInt(QStringLiteral("wpmaxy"), 2147483647);
    WriteSettingInt(QStringLiteral("wpnl"), n.left() - desk.left());
    WriteSettingInt(QStringLiteral("wpnt"), n.top() - desk.top());
    WriteSettingInt(QStringLiteral("wpnr"), n.right() + 1 - desk.left());
    WriteSettingInt(QStringLiteral("wpnb"), n.bottom() + 1 - desk.top());
    WriteSettingInt(QStringLiteral("tst"), readerArea_->height());
    WriteSettingInt(QStringLiteral("bst"), logArea_->height());
}

} // namespace tessaline::shell
