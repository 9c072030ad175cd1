// The edit's content without a widget: typing rules, word steps, deleting across character
// pairs, pasting and the undo list.
#include <gtest/gtest.h>

#include "components/edit/edit_model.h"
#include "components/edit/edit_text.h"
#include "qstring_print.h"

namespace tessaline::components {
namespace {

struct TypingCase {
    const char* name;
    const char16_t* text;
    int selStart;
    int selLength; // 0: caret at selStart
    int maxLength;
    CharCase charCase;
    bool readOnly;
    const char16_t* typed;
    const char16_t* expected;
    int caret;
};

class Typing : public ::testing::TestWithParam<TypingCase> {};

TEST_P(Typing, FollowsTheTypingRules) {
    const TypingCase& c = GetParam();
    EditModel m;
    m.setText(QString::fromUtf16(c.text));
    m.setMaxLength(c.maxLength);
    m.setCharCase(c.charCase);
    m.setReadOnly(c.readOnly);
    if (c.selLength)
        m.setSelection(c.selStart, c.selLength);
    else
        m.moveCaret(c.selStart, false);
    const bool changed = m.type(QString::fromUtf16(c.typed));
    EXPECT_EQ(m.text(), QString::fromUtf16(c.expected));
    EXPECT_EQ(changed, m.text() != QString::fromUtf16(c.text));
    EXPECT_EQ(m.caret(), c.caret);
}

const TypingCase kTyping[] = {
    {"InsertsAtTheCaret", u"ac", 1, 0, 0, CharCase::Normal, false, u"b", u"abc", 2},
    {"ReplacesTheSelection", u"abcd", 1, 2, 0, CharCase::Normal, false, u"x", u"axd", 2},
    {"ReplacesABackwardSelection", u"abcd", 3, -2, 0, CharCase::Normal, false, u"x", u"axd", 2},
    {"AtMaxLengthNothingHappens", u"abc", 3, 0, 3, CharCase::Normal, false, u"d", u"abc", 3},
    {"AtMaxLengthASelectionIsReplaced", u"abc", 1, 1, 3, CharCase::Normal, false, u"d", u"adc", 2},
    {"UpperCase", u"", 0, 0, 0, CharCase::Upper, false, u"a\u00e4", u"A\u00c4", 2},
    {"LowerCase", u"", 0, 0, 0, CharCase::Lower, false, u"Q", u"q", 1},
    {"ControlCharactersAreIgnored", u"a", 1, 0, 0, CharCase::Normal, false, u"\t\r\x7f", u"a", 1},
    {"ReadOnlyIgnoresTyping", u"a", 1, 0, 0, CharCase::Normal, true, u"b", u"a", 1},
    {"ComposedTextIsCutToTheRoomLeft", u"ab", 2, 0, 3, CharCase::Normal, false, u"\u65e5\u672c", u"ab\u65e5",
     3},
    {"APairIsNotSplitAtTheLimit", u"ab", 2, 0, 3, CharCase::Normal, false, u"\U0001F600", u"ab", 2},
};

INSTANTIATE_TEST_SUITE_P(EditModel, Typing, ::testing::ValuesIn(kTyping),
                         [](const auto& info) { return std::string(info.param.name); });

struct WordCase {
    const char* name;
    const char16_t* text;
    int from;
    bool right;
    std::vector<int> stops;
};

class WordSteps : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordSteps, StopAtWordStarts) {
    const WordCase& c = GetParam();
    EditModel m;
    m.setText(QString::fromUtf16(c.text));
    m.moveCaret(c.from, false);
    std::vector<int> stops;
    for (size_t i = 0; i < c.stops.size(); ++i) {
        if (c.right)
            m.moveRight(true, false);
        else
            m.moveLeft(true, false);
        stops.push_back(m.caret());
    }
    EXPECT_EQ(stops, c.stops);
}

const WordCase kWords[] = {
    {"LeftFromTheEnd", u"foo_bar baz", 11, false, {8, 0, 0}},
    {"RightFromTheStart", u"foo_bar baz", 0, true, {8, 11, 11}},
    {"DigitsBelongToWords", u"x1 y22", 6, false, {3, 0}},
    {"PunctuationSeparates", u"a+b.c", 0, true, {2, 4, 5}},
    {"LettersBeyondLatin", u"\u00fcber \u0436\u0443\u043a", 8, false, {5, 0}},
};

INSTANTIATE_TEST_SUITE_P(EditModel, WordSteps, ::testing::ValuesIn(kWords),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EditModel, ShiftedStepsMakeASignedSelection) {
    EditModel m;
    m.setText("foo_bar baz");
    m.moveLeft(true, true); // from the end, backwards over "baz"
    EXPECT_EQ(m.anchor(), 12);
    EXPECT_EQ(m.selectionLength(), -3);
    EXPECT_EQ(m.selectedText(), "baz");
    m.moveLeft(false, false); // a plain step collapses to the selection's start
    EXPECT_EQ(m.caret(), 8);
    EXPECT_FALSE(m.hasSelection());
    EXPECT_EQ(m.anchor(), 0);
}

TEST(EditModel, DeletingTakesACharacterPairAsOne) {
    EditModel m;
    m.setText(QStringLiteral("a\U0001F600b"));
    m.moveCaret(3, false);
    m.moveLeft(false, false);
    EXPECT_EQ(m.caret(), 1); // never between the halves
    m.deleteForward();
    EXPECT_EQ(m.text(), "ab");
    m.setText(QStringLiteral("a\U0001F600"));
    m.deleteBackward();
    EXPECT_EQ(m.text(), "a");
}

TEST(EditModel, PasteMakesOneLineAndKeepsTheTextAfterTheCaret) {
    EditModel m;
    m.setText("abc");
    m.moveCaret(1, false);
    ASSERT_TRUE(m.paste("x\r\ny\tz"));
    EXPECT_EQ(m.text(), "ax y zbc");
    // With a limit only the pasted text is cut; what was there stays.
    m.setText("abc");
    m.setMaxLength(5);
    m.moveCaret(1, false);
    ASSERT_TRUE(m.paste("xyz"));
    EXPECT_EQ(m.text(), "axybc");
    EXPECT_EQ(m.caret(), 3);
    // Undo takes away exactly what was inserted.
    ASSERT_TRUE(m.undo());
    EXPECT_EQ(m.text(), "abc");
    EXPECT_EQ(m.caret(), 1);
    // Nothing fits: nothing changes.
    m.setText("abcde");
    EXPECT_FALSE(m.paste("x"));
    EXPECT_EQ(m.text(), "abcde");
}

TEST(EditModel, UndoStepsOneEditAtATime) {
    EditModel m;
    m.type("a");
    m.type("b");
    ASSERT_EQ(m.undoRecords().size(), 2u);
    EXPECT_EQ(m.undoRecords()[1].position, 1);
    EXPECT_EQ(m.undoRecords()[1].inserted, "b");
    ASSERT_TRUE(m.undo());
    EXPECT_EQ(m.text(), "a");
    EXPECT_EQ(m.caret(), 1);
    ASSERT_TRUE(m.redo());
    EXPECT_EQ(m.text(), "ab");
    ASSERT_TRUE(m.undo());
    m.type("c"); // drops the redo entry
    EXPECT_EQ(m.text(), "ac");
    EXPECT_FALSE(m.canRedo());
    EXPECT_FALSE(m.redo());
    EXPECT_EQ(m.undoRecords().size(), 2u);
    ASSERT_TRUE(m.undo());
    ASSERT_TRUE(m.undo());
    EXPECT_EQ(m.text(), "");
    EXPECT_FALSE(m.undo());
}

TEST(EditModel, UndoRestoresTheSelectionAndRedoTheLastCaret) {
    EditModel m;
    m.setText("abcd");
    m.setSelection(3, -2); // "bc", made backwards
    m.type("x");
    EXPECT_EQ(m.text(), "axd");
    EXPECT_EQ(m.undoRecords().back().removed, "bc");
    m.moveCaret(0, false); // a move after the edit is the edit's after-state
    ASSERT_TRUE(m.undo());
    EXPECT_EQ(m.text(), "abcd");
    EXPECT_EQ(m.anchor(), 4);
    EXPECT_EQ(m.selectionLength(), -2);
    ASSERT_TRUE(m.redo());
    EXPECT_EQ(m.text(), "axd");
    EXPECT_EQ(m.caret(), 0);
}

TEST(EditModel, ReadOnlyBlocksEditsAndUndo) {
    EditModel m;
    m.type("ab");
    m.setReadOnly(true);
    m.selectAll();
    EXPECT_FALSE(m.deleteBackward());
    EXPECT_FALSE(m.deleteForward());
    EXPECT_FALSE(m.deleteSelection());
    EXPECT_FALSE(m.paste("x"));
    EXPECT_FALSE(m.undo());
    EXPECT_EQ(m.text(), "ab");
    m.setReadOnly(false);
    EXPECT_TRUE(m.undo());
}

TEST(EditModel, SettingTheTextClearsTheUndoList) {
    EditModel m;
    m.type("a");
    m.setText("xyz");
    EXPECT_FALSE(m.canUndo());
    EXPECT_EQ(m.caret(), 3);
    EXPECT_FALSE(m.hasSelection());
}

TEST(EditText, SingleLineText) {
    EXPECT_EQ(singleLineText(QStringLiteral("a\r\nb\nc\rd\te\x01"
                                            "f")),
              "a b c d ef");
    EXPECT_EQ(maskedText(QStringLiteral("a\U0001F600b"), u'*'), "***");
    EXPECT_EQ(maskedText("ab", QChar()), "ab");
}

} // namespace
} // namespace tessaline::components
