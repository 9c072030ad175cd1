// Enter formats the line it leaves, as one undo step of its own; lines inside comments
// and lines the formatter cannot read stay as typed.
#include <QTest>

#include "window_fixture.h"

namespace tessaline::shell::testing {
namespace {

using LineCheckerTest = WindowTest;

TEST_F(LineCheckerTest, EnterFormatsTheLineItLeaves) {
    ScriptEditor& e = editor();
    e.setText("");
    e.setFocus();
    QTest::keyClicks(&e, "x:=Foo ( 1,2 ) ;//c");
    QTest::keyClick(&e, Qt::Key_Return);
    EXPECT_EQ(e.text(), "x := Foo(1, 2); //c\n");
    // One undo restores the line as typed and keeps the line break.
    e.undo();
    EXPECT_EQ(e.text(), "x:=Foo ( 1,2 ) ;//c\n");
    e.redo();
    EXPECT_EQ(e.text(), "x := Foo(1, 2); //c\n");

    e.setText("");
    QTest::keyClicks(&e, "if(a>b)then");
    QTest::keyClick(&e, Qt::Key_Return);
    QTest::keyClicks(&e, "END.");
    QTest::keyClick(&e, Qt::Key_Return);
    EXPECT_EQ(e.text(), "if (a > b) then\nend.\n");
}

TEST_F(LineCheckerTest, CommentsAndUnreadableLinesStay) {
    ScriptEditor& e = editor();
    e.setText("{ a comment\n");
    e.setCursorPosition(1, 0);
    e.setFocus();
    QTest::keyClicks(&e, "x:=1 still inside");
    QTest::keyClick(&e, Qt::Key_Return);
    EXPECT_EQ(e.text(1), "x:=1 still inside\n");
    e.setText("(* open\n");
    e.setCursorPosition(1, 0);
    QTest::keyClicks(&e, "y:=2 *) z:=3");
    QTest::keyClick(&e, Qt::Key_Return);
    EXPECT_EQ(e.text(1), "y:=2 *) z := 3\n");
    e.setText("");
    QTest::keyClicks(&e, "s:=\"x\"");
    QTest::keyClick(&e, Qt::Key_Return);
    EXPECT_EQ(e.text(), "s:=\"x\"\n");
}

} // namespace
} // namespace tessaline::shell::testing
