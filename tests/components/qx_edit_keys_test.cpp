// The edit control's keys, one table of cases, and what the keys report: change, selection,
// Enter and the context menu; the keys win over the window's shortcuts.
#include <QAction>
#include <QDialog>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QSignalSpy>

#include "edit_fixture.h"

namespace tessaline::components::testing {
namespace {

// One row of the key table: the text and selection to start from, one key press, and what the
// control must report afterwards. The start is 0-based while the expected anchor is 1-based, and a
// negative length puts the caret before the anchor. For "abcd" with selStart 3 and selLength -2
// the selection is "bc", the caret stands at 1 and the control reports anchor 4 and length -2.
struct KeyCase {
    const char* name;
    const char* text;
    int selStart;
    int selLength; // 0: the caret at selStart
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* expected;
    int anchor; // 1-based, 0: no selection
    int length;
    // With a selection this equals anchor - 1 + length, so anchor 4 and length -1 go with caret 2.
    // Without one, anchor and length are both 0 and the caret has to be stated by itself.
    int caret;
    const char* clipboard; // after the key; the clipboard holds "clip" before it
    bool readOnly = false;
};

constexpr Qt::KeyboardModifiers kNone{};
constexpr Qt::KeyboardModifiers kShift{Qt::ShiftModifier};
constexpr Qt::KeyboardModifiers kCtrl{Qt::ControlModifier};
constexpr Qt::KeyboardModifiers kAlt{Qt::AltModifier};
constexpr Qt::KeyboardModifiers kCtrlShift = kCtrl | kShift;

// The names become gtest names, so a new row needs a unique one made of letters, digits and
// underscores. Rows where the key does nothing still state the selection, because it must survive
// the key. The word rows fix that an underscore belongs to the word: Ctrl+Right from 0 in "foo_bar
// baz" stops at 8, past the space, not at 3.
const KeyCase kKeys[] = {
    {"BackspaceDeletesBeforeTheCaret", "abc", 2, 0, Qt::Key_Backspace, kNone, "ac", 0, 0, 1, "clip"},
    {"BackspaceDeletesTheSelection", "abcd", 1, 2, Qt::Key_Backspace, kNone, "ad", 0, 0, 1, "clip"},
    {"BackspaceAtTheStartDoesNothing", "abc", 0, 0, Qt::Key_Backspace, kNone, "abc", 0, 0, 0, "clip"},
    {"AltBackspaceIsSwallowed", "abc", 3, 0, Qt::Key_Backspace, kAlt, "abc", 0, 0, 3, "clip"},
    {"DeleteDeletesAfterTheCaret", "abc", 0, 0, Qt::Key_Delete, kNone, "bc", 0, 0, 0, "clip"},
    {"DeleteDeletesTheSelection", "abcd", 3, -2, Qt::Key_Delete, kNone, "ad", 0, 0, 1, "clip"},
    {"ShiftDeleteCutsTheSelection", "abcd", 1, 2, Qt::Key_Delete, kShift, "ad", 0, 0, 1, "bc"},
    {"ShiftDeleteWithoutSelectionDeletes", "abc", 1, 0, Qt::Key_Delete, kShift, "ac", 0, 0, 1, "clip"},
    {"LeftMovesOneCharacter", "abc", 2, 0, Qt::Key_Left, kNone, "abc", 0, 0, 1, "clip"},
    {"LeftCollapsesTheSelectionToItsStart", "abcd", 1, 2, Qt::Key_Left, kNone, "abcd", 0, 0, 1, "clip"},
    {"ShiftLeftSelectsBackwards", "abc", 3, 0, Qt::Key_Left, kShift, "abc", 4, -1, 2, "clip"},
    {"CtrlLeftStopsBeforeTheWord", "foo_bar baz", 11, 0, Qt::Key_Left, kCtrl, "foo_bar baz", 0, 0, 8, "clip"},
    {"CtrlShiftLeftSelectsTheWord", "foo_bar baz", 8, 0, Qt::Key_Left, kCtrlShift, "foo_bar baz", 9, -8, 0,
     "clip"},
    {"RightMovesOneCharacter", "abc", 0, 0, Qt::Key_Right, kNone, "abc", 0, 0, 1, "clip"},
    {"RightCollapsesTheSelectionToItsEnd", "abcd", 1, 2, Qt::Key_Right, kNone, "abcd", 0, 0, 3, "clip"},
    {"ShiftRightExtendsTheSelection", "abcd", 1, 2, Qt::Key_Right, kShift, "abcd", 2, 3, 4, "clip"},
    {"CtrlRightStopsAtTheNextWord", "foo_bar baz", 0, 0, Qt::Key_Right, kCtrl, "foo_bar baz", 0, 0, 8,
     "clip"},
    {"HomeGoesToTheStart", "abc", 2, 0, Qt::Key_Home, kNone, "abc", 0, 0, 0, "clip"},
    {"ShiftHomeSelectsToTheStart", "abc", 2, 0, Qt::Key_Home, kShift, "abc", 3, -2, 0, "clip"},
    {"EndGoesToTheEnd", "abc", 1, 0, Qt::Key_End, kNone, "abc", 0, 0, 3, "clip"},
    {"ShiftEndSelectsToTheEnd", "abc", 1, 0, Qt::Key_End, kShift, "abc", 2, 2, 3, "clip"},
    {"ShiftInsertPastes", "ab", 1, 0, Qt::Key_Insert, kShift, "aclipb", 0, 0, 5, "clip"},
    {"CtrlInsertCopies", "abcd", 1, 2, Qt::Key_Insert, kCtrl, "abcd", 2, 2, 3, "bc"},
    {"CtrlShiftInsertDoesNothing", "abcd", 1, 2, Qt::Key_Insert, kCtrlShift, "abcd", 2, 2, 3, "clip"},
    {"CtrlASelectsAll", "abc", 1, 0, Qt::Key_A, kCtrl, "abc", 1, 3, 3, "clip"},
    {"CtrlShiftAIsNoCommand", "abc", 1, 0, Qt::Key_A, kCtrlShift, "abc", 0, 0, 1, "clip"},
    {"CtrlCCopies", "abcd", 3, -2, Qt::Key_C, kCtrl, "abcd", 4, -2, 1, "bc"},
    {"CtrlCWithoutSelectionKeepsTheClipboard", "abc", 1, 0, Qt::Key_C, kCtrl, "abc", 0, 0, 1, "clip"},
    {"CtrlVReplacesTheSelection", "abcd", 1, 2, Qt::Key_V, kCtrl, "aclipd", 0, 0, 5, "clip"},
    {"CtrlXCuts", "abcd", 1, 2, Qt::Key_X, kCtrl, "ad", 0, 0, 1, "bc"},
    {"ReadOnlyBackspaceDoesNothing", "abc", 3, 0, Qt::Key_Backspace, kNone, "abc", 0, 0, 3, "clip", true},
    {"ReadOnlyCtrlXDoesNothing", "abcd", 1, 2, Qt::Key_X, kCtrl, "abcd", 2, 2, 3, "clip", true},
    {"ReadOnlyCtrlVDoesNothing", "abc", 1, 0, Qt::Key_V, kCtrl, "abc", 0, 0, 1, "clip", true},
    {"ReadOnlyCtrlCStillCopies", "abcd", 1, 2, Qt::Key_C, kCtrl, "abcd", 2, 2, 3, "bc", true},
};

// gtest builds a new fixture object for each row, so nothing held in it carries over from the row
// before. The clipboard belongs to the application and does carry over.
class EditKeys : public EditTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditKeys, KeyTable) {
    const KeyCase& c = GetParam();
    // The focus comes first because receiving it can move the caret or select the text, which
    // would overwrite the start position set below.
    focus();
    edit->setText(QString::fromLatin1(c.text));
    edit->setReadOnly(c.readOnly);
    // A negative length counts as true here, so backward selections take this branch too; 0 alone
    // means a plain caret.
    if (c.selLength)
        edit->setSelection(c.selStart, c.selLength);
    else
        edit->setCaretPosition(c.selStart);
    // A known value tells a key that copied from one that left the clipboard alone, and it removes
    // what an earlier test put there.
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    QTest::keyClick(edit, c.key, c.modifiers);
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.expected));
    EXPECT_EQ(edit->selectionAnchor(), c.anchor);
    EXPECT_EQ(edit->selectionLength(), c.length);
    EXPECT_EQ(edit->caretPosition(), c.caret);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(c.clipboard));
}

// The third argument names each case after its row, so a failure reads
// QxEdit/EditKeys.KeyTable/CtrlXCuts instead of ending in an index.
INSTANTIATE_TEST_SUITE_P(QxEdit, EditKeys, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return std::string(info.param.name); });

using QxEditKeys = EditTest;

// Each typed character is an undo step of its own, and typing after an undo discards what could
// have been redone.
TEST_F(QxEditKeys, UndoAndRedoOneTypedCharacterAtATime) {
    focus();
    QTest::keyClicks(edit, "ab");
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "a");
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "ab");
    // This leaves "a" with "ab" waiting to be redone, the state in which the next typed character
    // has an entry to drop.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClicks(edit, "c");
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier); // the redo entry was dropped
    EXPECT_EQ(edit->text(), "ac");
}

// The limit applies to the resulting length: the fourth character is refused, but typing over one
// selected character keeps the length at 3 - 1 + 1 = 3.
TEST_F(QxEditKeys, MaxLengthStopsTypingButNotReplacing) {
    focus();
    edit->setMaxLength(3);
    QTest::keyClicks(edit, "abcd");
    EXPECT_EQ(edit->text(), "abc");
    edit->setSelection(1, 1);
    QTest::keyClicks(edit, "d");
    EXPECT_EQ(edit->text(), "adc");
}

// The conversion is part of the stored text and not just of the painting, since text() itself
// returns the capitals.
TEST_F(QxEditKeys, CharCaseConvertsTypedCharacters) {
    focus();
    edit->setCharCase(CharCase::Upper);
    QTest::keyClicks(edit, "dump");
    EXPECT_EQ(edit->text(), "DUMP");
}

TEST_F(QxEditKeys, EveryEditAndSelectionChangeIsReported) {
    focus();
    // The spies are attached after the focus was set, so signals from focusing are not counted.
    QSignalSpy changes(edit, &QxEdit::changed);
    QSignalSpy selections(edit, &QxEdit::selectionChanged);
    QTest::keyClicks(edit, "abc");
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(selections.count(), 0); // the caret moved, nothing was selected
    // From caret 3 the two presses give lengths -1 and -2 with the anchor staying at 4, one signal
    // for each step.
    QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(selections.count(), 2);
    EXPECT_EQ(selections.last().at(0).toInt(), 4);
    EXPECT_EQ(selections.last().at(1).toInt(), -2);
    // One key, two reports: the text loses "bc" and the selection goes away, which is signalled
    // with anchor 0.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(changes.count(), 4);
    EXPECT_EQ(selections.count(), 3);
    EXPECT_EQ(selections.last().at(0).toInt(), 0);
    // Text set by the program is reported like typed text, so a handler of changed that calls
    // setText is entered again unless the text is the same.
    edit->setText("xyz");
    EXPECT_EQ(changes.count(), 5);
    edit->setText("xyz"); // the same text is no change
    EXPECT_EQ(changes.count(), 5);
}

TEST_F(QxEditKeys, EnterAndTheMenuKeyAreReported) {
    focus();
    QSignalSpy returns(edit, &QxEdit::returnPressed);
    QSignalSpy menus(edit, &QxEdit::contextMenuRequested);
    QTest::keyClick(edit, Qt::Key_Return);
    // The keypad's Enter carries KeypadModifier. The signal must drop it and pass on Shift alone,
    // so that receivers can compare modifiers without caring which Enter was pressed.
    QTest::keyClick(edit, Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    ASSERT_EQ(returns.count(), 2);
    EXPECT_EQ(returns.at(0).at(0).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers());
    EXPECT_EQ(returns.at(1).at(0).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    QTest::keyClick(edit, Qt::Key_Menu);
    ASSERT_EQ(menus.count(), 1);
    // A key has no mouse position, so the menu is requested at the centre of the control, in
    // screen coordinates.
    EXPECT_EQ(menus.at(0).at(0).toPoint(), edit->mapToGlobal(edit->rect().center()));
    EXPECT_EQ(edit->text(), "");
}

// A QDialog clicks its default button when Return reaches it unhandled. The box has to consume the
// key, or pressing Enter in it would close the dialog.
TEST_F(QxEditKeys, InADialogEnterGoesToTheBox) {
    QDialog dialog;
    auto* box = new QxEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setGeometry(0, 30, 60, 24);
    ok->setDefault(true);
    // Without this connection a click on OK would leave the dialog open, and the visibility check
    // below would prove nothing.
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // A widget gets the keyboard focus only in the active window, so the wait has to succeed
    // before setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    box->setFocus();
    QSignalSpy returns(box, &QxEdit::returnPressed);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(returns.count(), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
}

// Qt offers a key to the focus widget as a ShortcutOverride event before it looks for shortcuts.
// Accepting that event makes the key arrive as a key press instead of triggering the action.
TEST_F(QxEditKeys, TheBoxKeysWinOverWindowShortcuts) {
    int undos = 0, runs = 0;
    auto* undo = new QAction(window.get());
    undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    QObject::connect(undo, &QAction::triggered, [&] { ++undos; });
    auto* run = new QAction(window.get());
    run->setShortcut(QKeySequence(QStringLiteral("F9")));
    QObject::connect(run, &QAction::triggered, [&] { ++runs; });
    // An action's shortcut works only once the action is added to a widget; a parent alone is not
    // enough.
    window->addAction(undo);
    window->addAction(run);
    focus();
    QTest::keyClicks(edit, "ab");
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "a");
    EXPECT_EQ(undos, 0);
    // This also shows that the window's shortcuts are live, so the 0 undos above come from the box
    // taking Ctrl+Z.
    QTest::keyClick(edit, Qt::Key_F9); // not the box's key: the window's command runs
    EXPECT_EQ(runs, 1);
}

TEST_F(QxEditKeys, ComposedTextIsTypedLikeKeys) {
    focus();
    edit->setMaxLength(3);
    QTest::keyClicks(edit, "a");
    QInputMethodEvent commit;
    // Three characters are committed at once while the limit of 3 leaves room for two after "a",
    // so the commit is cut to fit and not refused as a whole.
    commit.setCommitString(QStringLiteral("\u65e5\u672c\u8a9e"));
    QApplication::sendEvent(edit, &commit);
    EXPECT_EQ(edit->text(), QStringLiteral("a\u65e5\u672c"));
    EXPECT_EQ(edit->caretPosition(), 3);
    EXPECT_EQ(edit->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
    // The committed characters form a single undo step, unlike typed ones: one Ctrl+Z removes
    // both.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "a");
}

TEST_F(QxEditKeys, APasswordIsNotCopied) {
    focus();
    edit->setPasswordChar(u'*');
    QTest::keyClicks(edit, "secret");
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    // The selection is needed for the test to mean anything, as Ctrl+C without one leaves the
    // clipboard alone anyway.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "clip");
    // Ctrl+X must not delete either, or the text would be lost without having reached the
    // clipboard.
    EXPECT_EQ(edit->text(), "secret");
}

TEST_F(QxEditKeys, ClipboardRoundTrip) {
    focus();
    QTest::keyClicks(edit, "Dump Buffer");
    edit->setSelection(5, 6);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "Buffer");
    // Home drops the selection as well as moving the caret, so the paste inserts at 0 instead of
    // replacing "Buffer".
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "BufferDump Buffer");
    // Text from other programs arrives on one line.
    QApplication::clipboard()->setText(QStringLiteral("Get\nATR"));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), "Get ATR");
    // Replacing the selection by pasting is one undo step: a single Ctrl+Z takes out the pasted
    // text and brings back the old one.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), "BufferDump Buffer");
}

} // namespace
} // namespace tessaline::components::testing
