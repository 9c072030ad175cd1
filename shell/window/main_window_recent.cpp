// The main window's side of the recently used files: showing the pop-up under the tool bar
// and reopening the most recent file at startup.
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>

#include "main_window.h"

namespace tessaline::shell {

void MainWindow::showRecentFiles() {
    if (recentFiles_.RecentFileCount() == 0 || runner_->running()) return;
    QStringList open;
    for (int i = 0; i < documents_->count(); ++i)
        if (!documents_->page(i)->fileName.isEmpty()) open << documents_->page(i)->fileName;
    recentPopup_->refresh();
    // Just below the main tool bar, a little to the right of its start; to the left or
    // above when the desktop ends.
    auto* bar = findChild<QToolBar*>(QStringLiteral("MainToolBar"));
    QPoint p = bar ? bar->mapToGlobal(QPoint(0, bar->height())) : mapToGlobal(QPoint(0, 0));
    const QRect desk = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    QPoint at(p.x() + 76, p.y() + 1);
    if (at.x() + recentPopup_->width() > desk.right() + 1) at.setX(p.x() - recentPopup_->width() + 51);
    if (at.y() + recentPopup_->height() > desk.bottom() + 1) at.setY(p.y() - recentPopup_->height() + 25);
    recentPopup_->showAt(at, open);
}

bool MainWindow::openMostRecentFile() {
    ScriptPage* first = documents_->page(0);
    if (first && first->isModified()) return false;
    const std::string name = recentFiles_.FirstExistingRecentFile();
    return !name.empty() && documents_->OpenFile(QString::fromStdString(name));
}

} // namespace tessaline::shell
