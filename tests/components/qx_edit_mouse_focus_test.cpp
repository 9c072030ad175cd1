// The edit control under the mouse and the focus, and its scrolling: selecting by pressing
// and dragging, Shift extending, the right button's context menu, what receiving the focus
// does, and the caret staying in view in a long text.
#include <QSignalSpy>

#include "edit_fixture.h"

namespace tessaline::components::testing {
namespace {

class QxEditMouse : public EditTest {
protected:
    int xOf(int index) const { return edit->xOfCharacter(index); }
    QPoint at(int x) const { return QPoint(x, edit->height() / 2); }
};

TEST_F(QxEditMouse, PressAndDragSelect) {
    edit->setText("Hello world");
    const int x0 = xOf(0), x5 = xOf(5);
    QSignalSpy selections(edit, &QxEdit::selectionChanged);
    QTest::mousePress(edit, Qt::LeftButton, {}, at(x5 + 1));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->caretPosition(), 5); // the press put it there, not the focus
    EXPECT_EQ(edit->selectionAnchor(), 6);
    QTest::mouseMove(edit, at(x0));
    QTest::mouseRelease(edit, Qt::LeftButton, {}, at(x0));
    EXPECT_EQ(edit->selectedText(), "Hello");
    EXPECT_EQ(edit->selectionAnchor(), 6);
    EXPECT_EQ(edit->selectionLength(), -5); // made backwards
    EXPECT_EQ(selections.last().at(1).toInt(), -5);
    // Shift+press extends from the anchor.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::ShiftModifier, at(xOf(11)));
    EXPECT_EQ(edit->selectedText(), " world");
    // A click without dragging leaves no selection and no anchor.
    QTest::mouseClick(edit, Qt::LeftButton, {}, at(xOf(2)));
    EXPECT_EQ(edit->caretPosition(), 2);
    EXPECT_EQ(edit->selectionAnchor(), 0);
    EXPECT_EQ(edit->selectionLength(), 0);
}

TEST_F(QxEditMouse, DraggingBeyondTheAreaScrollsOneCharacter) {
    edit->setText(QString(80, u'w'));
    edit->setCaretPosition(0);
    QTest::mouseClick(edit, Qt::LeftButton, {}, at(edit->textArea().left()));
    ASSERT_EQ(edit->caretPosition(), 0);
    ASSERT_EQ(edit->scrollPosition(), 0);
    QTest::mousePress(edit, Qt::LeftButton, {}, at(edit->textArea().left() + 1));
    const QPoint outside(edit->width() + 20, edit->height() / 2);
    QTest::mouseMove(edit, outside);
    EXPECT_EQ(edit->scrollPosition(), 1);
    QTest::mouseMove(edit, outside + QPoint(1, 0));
    EXPECT_EQ(edit->scrollPosition(), 2);
    QTest::mouseRelease(edit, Qt::LeftButton, {}, outside);
    EXPECT_GT(edit->selectionLength(), 0);
    EXPECT_LT(edit->caretX(), edit->textArea().right() + 1);
}

TEST_F(QxEditMouse, RightReleaseAsksForTheContextMenu) {
    QSignalSpy menus(edit, &QxEdit::contextMenuRequested);
    QTest::mouseClick(edit, Qt::RightButton, {}, QPoint(30, 8));
    ASSERT_EQ(menus.count(), 1);
    EXPECT_EQ(menus.at(0).at(0).toPoint(), edit->mapToGlobal(QPoint(30, 8)));
}

TEST_F(QxEditMouse, TheCursorIsTheIBeam) {
    EXPECT_EQ(edit->cursor().shape(), Qt::IBeamCursor);
}

using QxEditFocus = EditTest;

TEST_F(QxEditFocus, KeyboardFocusPutsTheCaretAtTheEndOrSelectsAll) {
    edit->setText("abc");
    edit->setCaretPosition(1);
    EXPECT_FALSE(edit->hasCaret());
    focus(Qt::TabFocusReason);
    EXPECT_TRUE(edit->hasCaret());
    EXPECT_EQ(edit->caretPosition(), 3);
    EXPECT_EQ(edit->selectionLength(), 0);
    edit->clearFocus();
    EXPECT_FALSE(edit->hasCaret());
    edit->setAutoSelect(true);
    focus(Qt::TabFocusReason);
    EXPECT_EQ(edit->selectedText(), "abc");
    // Back from a pop-up the selection is as it was.
    edit->setSelection(0, 1);
    edit->clearFocus();
    focus(Qt::PopupFocusReason);
    EXPECT_EQ(edit->selectedText(), "a");
}

TEST_F(QxEditFocus, TheCaretBlinks) {
    focus();
    QTest::keyClicks(edit, "x");
    // The caret column is painted, then not, at the platform's flash rate.
    auto caretPainted = [&] {
        const QImage img = shot();
        const int x = edit->caretX();
        const int y = edit->height() / 2;
        return QColor(img.pixel(x, y)) == edit->look().fontColor;
    };
    bool seenOn = false, seenOff = false;
    QElapsedTimer t;
    t.start();
    while ((!seenOn || !seenOff) && t.elapsed() < 3000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        (caretPainted() ? seenOn : seenOff) = true;
    }
    EXPECT_TRUE(seenOn);
    EXPECT_TRUE(seenOff);
}

using QxEditScrolling = EditTest;

TEST_F(QxEditScrolling, TheCaretStaysInViewInALongText) {
    QString text;
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("GetResponse%1 ").arg(i);
    focus();
    QTest::keyClicks(edit, text);
    const QRect area = edit->textArea();
    auto inView = [&] { return edit->caretX() >= area.left() && edit->caretX() <= area.right(); };
    EXPECT_GT(edit->scrollPosition(), 0);
    EXPECT_TRUE(inView());
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_EQ(edit->scrollPosition(), 0);
    EXPECT_EQ(edit->caretX(), area.left());
    QTest::keyClick(edit, Qt::Key_End);
    EXPECT_TRUE(inView());
    // Leaving the view on the left brings back about 30 % of the width of text before the caret.
    const int first = edit->scrollPosition();
    edit->setCaretPosition(first - 1);
    EXPECT_LT(edit->scrollPosition(), first - 1);
    const int lead = edit->caretX() - area.left();
    EXPECT_GE(lead, edit->width() * 3 / 10 - 1);
    EXPECT_LE(lead, edit->width() * 3 / 10 + 12);
    // Walking right from the start keeps the caret in view all the way.
    QTest::keyClick(edit, Qt::Key_Home);
    for (int i = 0; i < text.size(); ++i) {
        QTest::keyClick(edit, Qt::Key_Right);
        ASSERT_TRUE(inView()) << "at " << i;
    }
}

TEST_F(QxEditScrolling, RightAlignedTextEndsAtTheRightMargin) {
    edit->setTextAlignment(TextAlignment::Right);
    focus();
    QTest::keyClicks(edit, "abc");
    const QRect area = edit->textArea();
    EXPECT_EQ(edit->caretX(), area.right());
    QString more;
    for (int i = 0; i < 40; ++i)
        more += QStringLiteral("xy");
    QTest::keyClicks(edit, more);
    EXPECT_EQ(edit->caretX(), area.right());
    // Home leaves the view on the left: the text moves right, the caret stays inside.
    QTest::keyClick(edit, Qt::Key_Home);
    EXPECT_GE(edit->caretX(), area.left());
    EXPECT_LE(edit->caretX(), area.right());
    EXPECT_LT(edit->scrollPosition(), static_cast<int>(edit->text().size()));
    QTest::keyClick(edit, Qt::Key_End);
    EXPECT_EQ(edit->caretX(), area.right());
}

} // namespace
} // namespace tessaline::components::testing
