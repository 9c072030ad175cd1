/*
 * Runs Qt's file dialogs modally and turns their outcome into plain values. Opening returns a list
 * of paths, while the three save methods share askSave and differ in filters and suffix handling.
 * A cancelled dialog yields an empty list or a SaveChoice with an empty file name.
 */
#include "file_dialogs.h"

#include <QFileDialog>

namespace tessaline::shell {

namespace {

SaveChoice askSave(QWidget* parent, const QString& start, const QStringList& filters, bool switchSuffix) {
    QFileDialog d(parent);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    // The caller appends the extension first and then asks about replacing (so "foo" does
    // not silently replace foo.pass).
    d.setOption(QFileDialog::DontConfirmOverwrite);
    d.setNameFilters(filters);
    // A folder just sets where the dialog starts; any other path is also proposed as the file
    // name.
    const QFileInfo info(start);
    if (info.isDir())
        d.setDirectory(start);
    else
        d.selectFile(start);
    if (switchSuffix)
        QObject::connect(&d, &QFileDialog::filterSelected, &d, [&d, filters](const QString& f) {
            // Runs when the user picks another filter, so no default suffix is set before that.
            // Position 1 in the filter list must stay the plain text entry.
            d.setDefaultSuffix(filters.indexOf(f) == 1 ? QStringLiteral("TXT") : QStringLiteral("RTF"));
        });
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return {};
    // indexOf gives -1 for a filter that is not in the list; max turns that into the first type.
    return {d.selectedFiles().first(), std::max<int>(0, filters.indexOf(d.selectedNameFilter()))};
}

} // namespace

QStringList QtFileDialogs::openScripts(const QString& folder) {
    QFileDialog d(parent_);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFiles);
    d.setNameFilters({QStringLiteral("Script files (*.pass *.pas)"), QStringLiteral("Any files (*)")});
    d.setDirectory(folder);
    if (d.exec() != QDialog::Accepted) return {};
    return d.selectedFiles();
}

SaveChoice QtFileDialogs::saveScript(const QString& proposed) {
    return askSave(parent_, proposed, {QStringLiteral("Script files (*.pass)")}, false);
}

SaveChoice QtFileDialogs::saveConsole(const QString& folder) {
    return askSave(parent_, folder,
                   {QStringLiteral("Rich text files (*.rtf)"), QStringLiteral("Text files (*.txt)")}, true);
}

SaveChoice QtFileDialogs::saveMessages(const QString& folder) {
    return askSave(parent_, folder, {QStringLiteral("Text files (*.txt)")}, false);
}

} // namespace tessaline::shell
