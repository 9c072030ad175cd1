// The real message and question boxes: lines, geometry, focus, keys, re-entry.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "box_watch.h"
#include "components/labels/formatting_label.h"
#include "shell/core/box_layout.h"
#include "shell/dialogs/message_boxes.h"
#include "window_fixture.h"

namespace tessaline::shell::testing {
namespace {

// Runs `inspect` on the box once it is open, then closes it with `key`.
void whenOpen(MessageBoxes& boxes, std::function<void(QDialog&)> inspect, int key) {
    // The handler is registered before the box opens because showInformation and ask return only
    // once the box is closed, so the test body has no later chance to act on it.
    whenBoxOpens(boxes, [inspect, key](QDialog& d) {
        inspect(d);
        // The key goes to the widget with focus, so Return reaches the default button as a typed
        // key would. With no focus widget the dialog itself gets it.
        QWidget* target = d.focusWidget() ? d.focusWidget() : &d;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    });
}

// Finds the labels by object name, Label1 upwards, so the result is in line order. The search goes
// on to 20, past the limit of 15, so that surplus lines would be counted and not missed.
std::vector<components::FormattingLabel*> labels(QDialog& d) {
    std::vector<components::FormattingLabel*> v;
    for (int i = 1; i <= 20; ++i)
        if (auto* l = d.findChild<components::FormattingLabel*>(QStringLiteral("Label%1").arg(i)))
            v.push_back(l);
    return v;
}

TEST(MessageBox, ShowsAtMostFifteenLinesWithTheButtonBelow) {
    MessageBoxes boxes;
    std::string text;
    for (int i = 1; i <= 20; ++i)
        text += (i > 1 ? "|" : "") + std::string("line ") + std::to_string(i);
    // Starts at 0 so that the last check also fails if the handler did not run.
    int shown = 0;
    whenOpen(
        boxes,
        [&](QDialog& d) {
            shown = static_cast<int>(labels(d).size());
            auto* ok = d.findChild<QPushButton*>();
            // A failed ASSERT leaves this lambda alone: whenOpen still sends the key, so the box
            // closes and the test goes on.
            ASSERT_TRUE(ok);
            EXPECT_EQ(ok->text(), "OK");
            // Fifteen lines of 16 pixels plus 60 put the button at 300, although the text has 20
            // lines.
            EXPECT_EQ(ok->y(), 16 * 15 + 60);
            EXPECT_EQ(d.windowTitle(), "Tessaline");
            int widest = 0;
            for (auto* l : labels(d))
                widest = std::max(widest, l->width());
            EXPECT_EQ(d.width(), std::max(widest, 100) + 138);
        },
        Qt::Key_Escape);
    EXPECT_EQ(boxes.showInformation(text), 0);
    EXPECT_EQ(shown, 15);
}

TEST(MessageBox, TwoLinesAndRequestsWhileOpen) {
    MessageBoxes boxes;
    // 9 is not an expected answer, so a call that was skipped shows up in the checks at the end.
    uint8_t nested = 9, nestedQuestion = 9;
    whenOpen(
        boxes,
        [&](QDialog& d) {
            EXPECT_EQ(labels(d).size(), 2u);
            EXPECT_EQ(d.findChild<QPushButton*>()->y(), 16 * 2 + 60);
            // A message requested while another one is open returns 0. No handler is set up here
            // that would close a second box.
            nested = boxes.showError("again");
            QuestionRequest q;
            q.text = "?";
            // A question is another object: it may open, and is answered with Escape.
            whenOpen(
                boxes, [](QDialog&) {}, Qt::Key_Escape);
            nestedQuestion = boxes.ask(q);
        },
        Qt::Key_Return);
    boxes.showInformation("Finished searching the document.|The search item was not found.");
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(nestedQuestion, 2);
}

// buttons is a bit mask with bit 0 for the first button: 7 shows three, 3 the first two.
// defaultButton and answer count from zero. Escape answers 2 even with mask 3, where there is no
// third button.
struct KeyCase {
    const char* name;
    uint8_t buttons, defaultButton;
    int key;
    uint8_t answer;
};

class QuestionKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(QuestionKeys, FocusAndKeys) {
    const KeyCase& c = GetParam();
    MessageBoxes boxes;
    QuestionRequest q;
    q.text = "\"" + promptLiteral("R&D|<b>.pass") + "\" already exists.|Do you want to replace it?";
    q.buttons = c.buttons;
    q.defaultButton = c.defaultButton;
    q.captions = {"&Yes", "&No", "&Cancel", std::nullopt};
    whenOpen(
        boxes,
        [&](QDialog& d) {
            auto* focused = qobject_cast<QPushButton*>(d.focusWidget());
            ASSERT_TRUE(focused);
            // Object names count from one and defaultButton from zero, so default 1 must focus
            // Button2.
            EXPECT_EQ(focused->objectName(), QStringLiteral("Button%1").arg(c.defaultButton + 1));
            const auto ls = labels(d);
            ASSERT_EQ(ls.size(), 2u); // the "|" inside the name does not split the line
            EXPECT_NE(ls[0]->caption().find("R&D|<b>.pass"), std::string::npos);
        },
        c.key);
    EXPECT_EQ(boxes.ask(q), c.answer);
}

INSTANTIATE_TEST_SUITE_P(Questions, QuestionKeys,
                         ::testing::Values(KeyCase{"SaveEnterYes", 7, 0, Qt::Key_Return, 0},
                                           KeyCase{"SaveEscapeCancel", 7, 0, Qt::Key_Escape, 2},
                                           KeyCase{"OverwriteEnterNo", 3, 1, Qt::Key_Return, 1},
                                           KeyCase{"OverwriteEscapeGivesTwo", 3, 1, Qt::Key_Escape, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessageBox, StaysOnScreenBesideAnOwnerAtTheEdge) {
    QWidget owner;
    // The owner starts 50 pixels from the right edge, while a box is at least 238 wide, so a box
    // placed around the owner would run off the screen.
    owner.setGeometry(QApplication::primaryScreen()->availableGeometry().right() - 50, 100, 40, 40);
    owner.show();
    MessageBoxes boxes;
    boxes.setOwner(&owner);
    whenOpen(
        boxes,
        [](QDialog& d) {
            // The condition stays false, so this keeps the event loop running for the full 80 ms.
            waitFor([] { return false; }, 80); // the box is placed again once its frame is known
            EXPECT_LE(d.frameGeometry().right(), QApplication::primaryScreen()->availableGeometry().right());
        },
        Qt::Key_Escape);
    boxes.showInformation("near the edge");
}

} // namespace
} // namespace tessaline::shell::testing
