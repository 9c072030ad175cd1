#pragma once
// One script tab: its editor, the file it belongs to and the file's encoding.
#include <QWidget>

#include "script_editor.h"
#include "script_file.h"

namespace tessaline::shell {

class ScriptPage : public QWidget {
    Q_OBJECT
public:
    ScriptPage(std::shared_ptr<const HostNames> names, QWidget* parent = nullptr);

    ScriptEditor* editor() const { return editor_; }
    QString fileName; // full path; empty for a document never saved or loaded
    TextEncoding encoding = TextEncoding::Utf8;
    QString caption; // trimmed tab caption

    bool isModified() const { return editor_->isModified(); }
    // The text as the engine sees it: the bytes in the document's encoding.
    QByteArray scriptBytes() const;

private:
    ScriptEditor* editor_;
};

} // namespace tessaline::shell
