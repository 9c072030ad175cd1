#pragma once
// The message box and the question box: up to 15 formatted text lines beside an icon of
// the box's kind, one to three buttons, centred on the owner window and kept on screen.
// One object each lives for the whole program; a request while its box is open returns
// at once (0 for a message, 2 for a question).
#include <QPointer>
#include <QWidget>

#include "shell/core/prompts.h"

class QDialog;

namespace tessaline::shell {

class MessageBoxes : public Prompts {
public:
    explicit MessageBoxes(QString caption = QStringLiteral("Tessaline")) : caption_(std::move(caption)) {}

    void setOwner(QWidget* owner) { owner_ = owner; }

    uint8_t showInformation(std::string_view text) override;
    uint8_t showError(std::string_view text) override;
    uint8_t ask(const QuestionRequest& request) override;

    // The box on screen now, if any (tests look at it).
    QDialog* openBox() const;
    bool showAgain() const { return showAgain_; }

private:
    uint8_t showMessage(std::string_view text, PromptKind kind);

    QString caption_;
    QPointer<QWidget> owner_;
    QPointer<QDialog> messageBox_;
    QPointer<QDialog> questionBox_;
    bool showAgain_ = true;
};

} // namespace tessaline::shell
