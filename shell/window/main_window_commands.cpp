// The main window's command handlers: each action is connected to the controller that
// does the work.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabWidget>
#include <Qsci/qsciprinter.h>

#include "info_window.h"
#include "main_window.h"
#include "settings_store.h"
#include "shell/console/rtf_writer.h"
#include "shell/core/document_rules.h"
#include "shell/dialogs/font_dialog.h"
#include "shell/documents/formatted_copy.h"
#include "shell/documents/line_checker.h"
#include "shell/documents/script_file.h"
#include "shell/documents/script_printer.h"

namespace tessaline::shell {

void MainWindow::connectCommands() {
    auto on = [this](CommandId id, auto&& handler) {
        connect(action(id), &QAction::triggered, this, std::forward<decltype(handler)>(handler));
    };
    using C = CommandId;
    auto editor = [this]() -> ScriptEditor* {
        ScriptPage* p = documents_->current();
        return p ? p->editor() : nullptr;
    };
    on(C::ANew, [this] { documents_->NewDocument(true); });
    on(C::ANewSkel, [this] { documents_->NewSkeleton(); });
    on(C::AOpen, [this] { documents_->openWithDialog(); });
    on(C::ASave, [this] { documents_->saveCurrent(false); });
    on(C::ASaveAs, [this] { documents_->saveCurrent(true); });
    on(C::ASaveAll, [this] { documents_->saveAll(); });
    on(C::AClose, [this] { documents_->CloseDocument(documents_->current()); });
    on(C::ACloseAll, [this] { documents_->closeAll(); });
    on(C::ACloseAllOthers, [this] { documents_->closeAllOthers(); });
    on(C::APrint, [this] { printScript(); });
    on(C::AExit, [this] { close(); });
    on(C::AUndo, [editor] {
        if (auto* e = editor()) e->undo();
    });
    on(C::ARedo, [editor] {
        if (auto* e = editor()) e->redo();
    });
    on(C::ACopy, [this, editor] {
        if (console_->hasFocus())
            console_->copy();
        else if (auto* e = editor())
            e->copy();
    });
    on(C::APaste, [editor] {
        if (auto* e = editor()) e->paste();
    });
    on(C::ACut, [editor] {
        if (auto* e = editor()) e->cut();
    });
    on(C::ASelectAll, [this, editor] {
        if (console_->hasFocus())
            console_->selectAll();
        else if (auto* e = editor())
            e->selectAll(true);
    });
    on(C::AIncIndent, [this] { shiftIndent(2); });
    on(C::ADecIndent, [this] { shiftIndent(-2); });
    on(C::ARun, [this] { runScript(); });
    on(C::AStop, [this] { runner_->stop(); });
    on(C::ACompile, [this] { checkSyntax(); });
    on(C::AClearLog, [this] { console_->clear(); });
    on(C::ACopyLog, [this] { console_->copy(); });
    on(C::ASaveLog, [this] { saveConsole(); });
    on(C::APrintLog, [this] { printConsole(); });
    on(C::AClearSearch, [this] { messages_->clear(); });
    on(C::ACopySearch, [this] { QApplication::clipboard()->setText(messages_->linesText(false)); });
    on(C::ASaveSearch, [this] { saveMessages(); });
    on(C::AFont, [this] { changeFont(); });
    on(C::AHelp, [this] { prompts_.showInformation(helpText().toStdString()); });
    on(C::AInfo, [this] { showInfo(); });
    on(C::AFormatText, [editor] {
        if (auto* e = editor(); e && !e->isReadOnly()) formatEditorText(*e, keywordList());
    });
    on(C::ACopyFormatted, [editor] {
        if (auto* e = editor())
            QApplication::clipboard()->setMimeData(
                formattedCopyMimeData(formattedCopy(*e, keywordList(), e->scriptLexer()->defaultFont())));
    });
}

QString MainWindow::helpText() {
    return QStringLiteral("<b>Using ") + QStringLiteral("Tessaline") +
           QStringLiteral(" requires <u>basic</u> knowledge about Pascal.") +
           QStringLiteral("|Additional knowledge about smart cards and cryptography is of advantage.") +
           QStringLiteral(
               "||To help yourself, open, read, execute and try to understand the sample scripts.") +
           QStringLiteral("|Move the mouse over the brown-colored function names to get additional hints.") +
           QStringLiteral(
               "|Have a look at the tree view on the right side to get an overview of the available") +
           QStringLiteral("|functions and their parameters.") +
           QStringLiteral("|It also helps to read the user manuals of the supported card readers.");
}

void MainWindow::showInfo() {
    if (infoWindow_) return;
    InfoWindow w(this);
    infoWindow_ = &w;
    w.exec();
}

void MainWindow::showMaker(std::string_view text) {
    prompts_.showInformation(text);
}

void MainWindow::runScript() {
    ScriptPage* p = documents_->current();
    if (!p || runner_->running()) return;
    runner_->run(*p);
}

void MainWindow::checkSyntax() {
    ScriptPage* p = documents_->current();
    if (!p || runner_->running()) return;
    setEnabled(false);
    runner_->syntaxCheck(*p);
    setEnabled(true);
    if (ScriptPage* c = documents_->current()) c->editor()->setFocus();
}

void MainWindow::shiftIndent(int columns) {
    ScriptPage* p = documents_->current();
    if (!p) return;
    ScriptEditor* e = p->editor();
    int l1, c1, l2, c2;
    e->getSelection(&l1, &c1, &l2, &c2);
    const bool selected = l1 >= 0;
    if (!selected) {
        e->getCursorPosition(&l1, &c1);
        l2 = l1;
        c2 = c1;
    }
    const LineRange r = indentLines(l1, c1, l2, c2);
    e->shiftLines(r.first, r.last, columns);
    // The same lines stay selected, so the command can be repeated.
    if (selected)
        e->setSelection(l1, c1 ? std::max(0, c1 + columns) : 0, l2, c2 ? std::max(0, c2 + columns) : 0);
}

void MainWindow::saveConsole() {
    const QString folder =
        ReadSettingString(QStringLiteral("LogSaveFolder"), DocumentTabs::defaultSaveFolder());
    QString name;
    int type = 0;
    for (QString start = folder;;) {
        const SaveChoice c = dialogs_.saveConsole(start);
        if (c.fileName.isEmpty()) return;
        type = c.typeIndex == 1 ? 1 : 0;
        name = QString::fromStdString(
            withDefaultExtension(c.fileName.toStdString(), type == 1 ? ".txt" : ".rtf"));
        if (!QFileInfo::exists(name) || askReplaceFile(prompts_, name.toStdString())) break;
        start = name;
    }
    console_->flush();
    const QByteArray bytes =
        type == 1 ? console_->toPlainText().toUtf8() : documentToRtf(*console_->document());
    if (!writeFileAtomically(name, bytes)) showUnableToSave(prompts_, name.toStdString());
    WriteSettingString(QStringLiteral("LogSaveFolder"), QFileInfo(name).absolutePath());
}

void MainWindow::saveMessages() {
    const QString folder =
        ReadSettingString(QStringLiteral("LogSaveFolder"), DocumentTabs::defaultSaveFolder());
    QString name;
    for (QString start = folder;;) {
        const SaveChoice c = dialogs_.saveMessages(start);
        if (c.fileName.isEmpty()) return;
        name = QString::fromStdString(withDefaultExtension(c.fileName.toStdString(), ".txt"));
        if (!QFileInfo::exists(name) || askReplaceFile(prompts_, name.toStdString())) break;
        start = name;
    }
    if (!writeFileAtomically(name, (messages_->linesText(true) + QLatin1Char('\n')).toUtf8()))
        showUnableToSave(prompts_, name.toStdString());
    WriteSettingString(QStringLiteral("LogSaveFolder"), QFileInfo(name).absolutePath());
}

void MainWindow::printScript() {
    ScriptPage* p = documents_->current();
    if (!p) return;
    ScriptPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    printDocument(*p, printer);
}

void MainWindow::printDocument(ScriptPage& page, ScriptPrinter& printer) {
    // Titled with the file name (the caption without one); lines wrap at the page edge.
    printer.setDocName(page.fileName.isEmpty() ? page.caption : page.fileName);
    printer.setWrapMode(QsciScintilla::WrapWord);
    printer.setMagnification(0);
    printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    printer.printRange(page.editor());
}

void MainWindow::printConsole() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    console_->printTo(printer);
}

void MainWindow::changeFont() {
    ScriptPage* p = documents_->current();
    if (!p) return;
    QFont font = p->editor()->scriptLexer()->defaultFont();
    font.setBold(false);
    font.setItalic(false);
    if (!SelectFont(this, font)) return;
    p->editor()->applyFont(font);
}

} // namespace tessaline::shell
