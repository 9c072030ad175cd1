// The editor's colouring: every kind of token gets its style, comments spanning lines
// (braces and (* *)) colour the lines they cover, and catalogue names are recognised.
#include "shell/documents/host_names.h"
#include "shell/documents/script_editor.h"
#include "window_fixture.h"

namespace tessaline::shell::testing {
namespace {

int styleAt(ScriptEditor& e, int line, int index) {
    const long pos = e.positionFromLineIndex(line, index);
    e.SendScintilla(QsciScintilla::SCI_COLOURISE, 0, -1);
    return static_cast<int>(e.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, pos));
}

TEST(ScriptLexer, TokensGetTheirStyles) {
    ScriptEditor e(catalogueHostNames());
    e.setText(
        "begin // note\n  x := 12 + $1F;\n  WriteLn('text');\n  Y := SCARD_S_SUCCESS; B: TBuffer;\nend.\n");
    EXPECT_EQ(styleAt(e, 0, 0), ScriptLexer::Keyword);
    EXPECT_EQ(styleAt(e, 0, 7), ScriptLexer::Comment);
    EXPECT_EQ(styleAt(e, 1, 2), ScriptLexer::Default); // an identifier of the script
    EXPECT_EQ(styleAt(e, 1, 4), ScriptLexer::Symbol);  // :=
    EXPECT_EQ(styleAt(e, 1, 7), ScriptLexer::Number);
    EXPECT_EQ(styleAt(e, 1, 12), ScriptLexer::Number);  // $1F
    EXPECT_EQ(styleAt(e, 2, 2), ScriptLexer::Function); // WriteLn, a host routine
    EXPECT_EQ(styleAt(e, 2, 11), ScriptLexer::String);
    EXPECT_EQ(styleAt(e, 3, 8), ScriptLexer::Constant); // SCARD_S_SUCCESS
    EXPECT_EQ(styleAt(e, 3, 28), ScriptLexer::Type);    // TBuffer
}

TEST(ScriptLexer, CommentsAcrossLines) {
    ScriptEditor e(catalogueHostNames());
    e.setText("{ one\ntwo }\nbegin\n(* three\nfour *) end\n");
    EXPECT_EQ(styleAt(e, 1, 0), ScriptLexer::Comment);
    EXPECT_EQ(styleAt(e, 2, 0), ScriptLexer::Keyword);
    EXPECT_EQ(styleAt(e, 4, 0), ScriptLexer::Comment);
    EXPECT_EQ(styleAt(e, 4, 8), ScriptLexer::Keyword);
    // Opening a comment above recolours the lines below it.
    e.insertAt("{", 2, 0);
    EXPECT_EQ(styleAt(e, 2, 1), ScriptLexer::Comment);
    EXPECT_EQ(styleAt(e, 4, 8), ScriptLexer::Comment);
}

} // namespace
} // namespace tessaline::shell::testing
