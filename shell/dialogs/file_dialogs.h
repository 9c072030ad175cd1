#pragma once
// The file dialogs the window asks, behind an interface so that tests answer them.
#include <QString>
#include <QStringList>

class QWidget;

namespace tessaline::shell {

struct SaveChoice {
    QString fileName;  // empty: cancelled
    int typeIndex = 0; // the chosen filter entry
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Script files to open; empty when cancelled.
    virtual QStringList openScripts(const QString& folder) = 0;
    // A script file name to save under, proposed `proposed`; the caller asks before
    // replacing a file.
    virtual SaveChoice saveScript(const QString& proposed) = 0;
    // A file for the console output: rich text (type 0) or plain text (type 1).
    virtual SaveChoice saveConsole(const QString& folder) = 0;
    // A text file for the messages.
    virtual SaveChoice saveMessages(const QString& folder) = 0;
};

// The real dialogs, owned by `parent`.
class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent) : parent_(parent) {}
    QStringList openScripts(const QString& folder) override;
    SaveChoice saveScript(const QString& proposed) override;
    SaveChoice saveConsole(const QString& folder) override;
    SaveChoice saveMessages(const QString& folder) override;

private:
    QWidget* parent_;
};

} // namespace tessaline::shell
