// The editor's colouring goes on past characters the tokenizer cannot read: a comment or
// string after them keeps its style, also across lines.
#include "shell/documents/host_names.h"
#include "shell/documents/script_editor.h"
#include "window_fixture.h"

namespace tessaline::shell::testing {
namespace {

int styleAt(ScriptEditor& e, int line, int index) {
    e.SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);
    return static_cast<int>(
        e.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, e.positionFromLineIndex(line, index)));
}

TEST(ScriptLexerRecovery, StrayCharactersAreDefaultTextAndCommentsAfterThemSpanLines) {
    ScriptEditor e(catalogueHostNames());
    e.setText("s := \"x\"; { a comment\n"               // 0
              "  over two lines }\n"                    // 1
              "begin ? (* and\n"                        // 2
              "another *) end; ~ 'text'\n"              // 3
              "WriteLn(#12a); 'open\n"                  // 4
              "{ last\n"                                // 5
              "end.\n");                                // 6
    EXPECT_EQ(styleAt(e, 0, 5), ScriptLexer::Default);  // the double quote
    EXPECT_EQ(styleAt(e, 0, 6), ScriptLexer::Default);  // x, an identifier of the script
    EXPECT_EQ(styleAt(e, 0, 10), ScriptLexer::Comment); // the brace comment after it
    EXPECT_EQ(styleAt(e, 1, 4), ScriptLexer::Comment);  // ... over the next line
    EXPECT_EQ(styleAt(e, 2, 0), ScriptLexer::Keyword);  // begin, after the comment closed
    EXPECT_EQ(styleAt(e, 2, 6), ScriptLexer::Default);  // ?
    EXPECT_EQ(styleAt(e, 2, 9), ScriptLexer::Comment);  // (* ...
    EXPECT_EQ(styleAt(e, 3, 2), ScriptLexer::Comment);  // ... *) on the next line
    EXPECT_EQ(styleAt(e, 3, 11), ScriptLexer::Keyword); // end
    EXPECT_EQ(styleAt(e, 3, 16), ScriptLexer::Default); // ~
    EXPECT_EQ(styleAt(e, 3, 19), ScriptLexer::String);
    EXPECT_EQ(styleAt(e, 4, 0), ScriptLexer::Function); // WriteLn, after a #12a the tokenizer refuses
    EXPECT_EQ(styleAt(e, 4, 17), ScriptLexer::String);  // an unterminated string runs to its line's end
    EXPECT_EQ(styleAt(e, 5, 3), ScriptLexer::Comment);  // an unterminated comment to the text's end
    EXPECT_EQ(styleAt(e, 6, 0), ScriptLexer::Comment);
}

TEST(ScriptLexerRecovery, OpeningACommentAfterAStrayCharacterRecoloursTheLinesBelow) {
    ScriptEditor e(catalogueHostNames());
    e.setText("x := \"a\";\nbegin\nend.\n");
    EXPECT_EQ(styleAt(e, 1, 0), ScriptLexer::Keyword);
    e.insertAt("{", 0, 9);
    EXPECT_EQ(styleAt(e, 1, 0), ScriptLexer::Comment);
    EXPECT_EQ(styleAt(e, 2, 0), ScriptLexer::Comment);
    e.insertAt("}", 1, 5);
    EXPECT_EQ(styleAt(e, 2, 0), ScriptLexer::Keyword);
}

} // namespace
} // namespace tessaline::shell::testing
