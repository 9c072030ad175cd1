#include "script_page.h"

#include <QVBoxLayout>

namespace tessaline::shell {

ScriptPage::ScriptPage(std::shared_ptr<const HostNames> names, QWidget* parent)
    : QWidget(parent), editor_(new ScriptEditor(std::move(names), this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    setFocusProxy(editor_);
}

QByteArray ScriptPage::scriptBytes() const {
    TextEncoding e = encoding;
    return encodeScript(editor_->text(), e);
}

} // namespace tessaline::shell
