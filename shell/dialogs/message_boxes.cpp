/*
 * Builds and runs the modal message and question boxes. Both go the same way: split the text into
 * lines, let buildBox create icon and labels, pass the widest line to a layout function, add
 * buttons at the returned positions, then place and execute the dialog. A pointer per kind marks
 * the open box; as exec runs a nested event loop, a second request can arrive meanwhile and is
 * turned away. The two pointers are independent, so a question can open over a message.
 */
#include "message_boxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "components/labels/formatting_label.h"
#include "shell/core/box_layout.h"
#include "shell/core/document_rules.h"

namespace tessaline::shell {

namespace {

// Uses the application's font when Tahoma is not installed; the pixel size of 11 is set either
// way, and linePitch depends on it.
QFont boxFont() {
    QFont f(QStringLiteral("Tahoma"));
    if (!QFontInfo(f).exactMatch()) f = QApplication::font();
    f.setPixelSize(11);
    return f;
}

QStyle::StandardPixmap iconOf(PromptKind kind) {
    switch (kind) {
    case PromptKind::Warning:
        return QStyle::SP_MessageBoxWarning;
    case PromptKind::Information:
        return QStyle::SP_MessageBoxInformation;
    case PromptKind::Error:
        return QStyle::SP_MessageBoxCritical;
    case PromptKind::Confirmation:
        return QStyle::SP_MessageBoxQuestion;
    }
    // Reached for a value outside the enumerators; the switch has no default, so compilers can
    // warn about a kind that was added but not handled.
    return QStyle::SP_MessageBoxInformation;
}

// The dialog with its icon and text lines; returns the widest line.
int buildBox(QDialog& d, const QString& caption, PromptKind kind, const std::vector<std::string>& lines,
             int pitch) {
    d.setWindowTitle(caption);
    d.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                     Qt::MSWindowsFixedSizeDialogHint);
    d.setFont(boxFont());
    auto* icon = new QLabel(&d);
    icon->setPixmap(d.style()->standardIcon(iconOf(kind)).pixmap(32, 32));
    icon->setGeometry(20, 20, 32, 32);
    int widest = 0;
    // Lines beyond kMaxBoxLines are dropped. The callers cap the count they give to the layout in
    // the same way, so height and labels agree.
    for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(kMaxBoxLines); ++i) {
        auto* label = new components::FormattingLabel(&d);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        label->setCaption(lines[i]);
        label->move(kBoxTextLeft, kBoxTextTop + static_cast<int>(i) * pitch);
        widest = std::max(widest, label->width());
    }
    return widest;
}

// Line distance in pixels, derived from the font: 11 pixels are 8.25 points at 96 dpi, cut to 8
// and doubled to 16.
int linePitch() {
    const QFont f = boxFont();
    const double points = f.pixelSize() * 72.0 / 96.0;
    return 2 * static_cast<int>(points);
}

// Centred on the owner and kept on its screen, or centred on the screen.
void place(QDialog& d, QWidget* owner) {
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The frame is known once the box is shown; until then the client size stands in.
    const QSize frame = d.isVisible() ? d.frameGeometry().size() : d.size();
    QRect r(QPoint(0, 0), frame);
    r.moveCenter(owner ? owner->frameGeometry().center() : avail.center());
    // Only an owner can sit partly off screen and drag the box along. Left and top are corrected
    // last, so the top left corner stays visible if the box is too large.
    if (owner) {
        if (r.right() > avail.right()) r.moveRight(avail.right());
        if (r.bottom() > avail.bottom()) r.moveBottom(avail.bottom());
        if (r.left() < avail.left()) r.moveLeft(avail.left());
        if (r.top() < avail.top()) r.moveTop(avail.top());
    }
    d.move(r.topLeft());
}

// Places the box now and again once it is on screen with its frame.
void placeWhenShown(QDialog& d, QWidget* owner) {
    place(d, owner);
    // The dialog is also the timers' context object, so a call still pending when the box is
    // destroyed is dropped and never touches the dead dialog.
    QTimer::singleShot(0, &d, [&d, owner] { place(d, owner); });
    QTimer::singleShot(30, &d, [&d, owner] { place(d, owner); }); // after the window manager framed it
}

QCheckBox* addCheckBox(QDialog& d, const BoxLayout& b, const std::optional<std::string>& caption) {
    auto* check =
        new QCheckBox(QString::fromStdString(caption.value_or("Don't show this message again")), &d);
    check->move(kBoxTextLeft, b.checkBoxTop);
    check->adjustSize();
    return check;
}

} // namespace

// The question is reported first, as it may have been opened while a message was still showing.
QDialog* MessageBoxes::openBox() const {
    if (questionBox_) return questionBox_;
    return messageBox_;
}

uint8_t MessageBoxes::showInformation(std::string_view text) {
    return showMessage(text, PromptKind::Information);
}
uint8_t MessageBoxes::showError(std::string_view text) {
    return showMessage(text, PromptKind::Error);
}

uint8_t MessageBoxes::showMessage(std::string_view text, PromptKind kind) {
    // Turned away before anything is built, so the open box keeps its state.
    if (messageBox_) return 0;
    QDialog d(owner_);
    // Set before the event loop starts and cleared after it ends; in between it blocks further
    // messages.
    messageBox_ = &d;
    const auto lines = splitPromptLines(trimmed(text));
    const int pitch = linePitch();
    const int widest = buildBox(d, caption_, kind, lines, pitch);
    // The layout needs the measured text width, so the labels must exist before buttons and client
    // size can be fixed.
    const BoxLayout b =
        messageBoxLayout(widest, std::min<int>(static_cast<int>(lines.size()), kMaxBoxLines), pitch, false);
    auto* ok = new QPushButton(QStringLiteral("OK"), &d);
    ok->setGeometry(b.buttonLeft[0], b.buttonTop, kBoxButtonWidth, kBoxButtonHeight);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    d.setFixedSize(b.clientWidth, b.clientHeight);
    placeWhenShown(d, owner_);
    ok->setFocus();
    d.exec();
    messageBox_ = nullptr;
    return 0;
}

// Returns the index of the pressed button, 0 to 2. Unlike showMessage, it splits the text without
// trimming it.
uint8_t MessageBoxes::ask(const QuestionRequest& q) {
    if (questionBox_) return 2;
    QDialog d(owner_);
    questionBox_ = &d;
    const auto lines = splitPromptLines(q.text);
    const int pitch = linePitch();
    const int widest = buildBox(d, caption_, q.kind, lines, pitch);
    const BoxLayout b = questionBoxLayout(widest, std::min<int>(static_cast<int>(lines.size()), kMaxBoxLines),
                                          pitch, q.buttons, q.withCheckBox);
    static const char* const kDefaults[] = {"Ja", "Nein", "Abbruch"};
    int answer = 2;
    QPushButton* buttons[3] = {};
    for (int i = 0; i < 3; ++i) {
        // A negative position means the layout leaves this button out; its entry in `buttons`
        // stays null, which the focus step tests.
        if (b.buttonLeft[i] < 0) continue;
        const std::string text = q.captions[i].value_or(kDefaults[i]);
        buttons[i] = new QPushButton(QString::fromStdString(text), &d);
        buttons[i]->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        buttons[i]->setGeometry(b.buttonLeft[i], b.buttonTop, kBoxButtonWidth, kBoxButtonHeight);
        buttons[i]->setAutoDefault(true);
        // `answer` is captured by reference, which works because exec returns before this method
        // ends; `i` is copied, as the loop changes it.
        QObject::connect(buttons[i], &QPushButton::clicked, &d, [&d, &answer, i] {
            answer = i;
            d.accept();
        });
    }
    // The fourth caption, index 3, belongs to the check box; the first three belong to the
    // buttons.
    QCheckBox* check = q.withCheckBox ? addCheckBox(d, b, q.captions[3]) : nullptr;
    d.setFixedSize(b.clientWidth, b.clientHeight);
    placeWhenShown(d, owner_);
    // A default that is out of range or not in this box leaves the focus to Qt.
    if (q.defaultButton < 3 && buttons[q.defaultButton]) buttons[q.defaultButton]->setFocus();
    d.exec(); // Escape and the close box reject: the answer stays 2
    // Read even when the box was dismissed with Escape. A question without a check box leaves the
    // earlier value standing.
    if (check) showAgain_ = !check->isChecked();
    questionBox_ = nullptr;
    return static_cast<uint8_t>(answer);
}

} // namespace tessaline::shell
