// The line formatter: spacing, the dictionary's spelling, comments of both kinds, lines
// it cannot read (left alone), and lines that start inside a comment.
#include <gtest/gtest.h>

#include "shell/core/line_formatter.h"

namespace tessaline::shell {
namespace {

std::string formatted(std::string line, CommentState c = CommentState::None) {
    FormatLine(line, c, keywordList());
    return line;
}

TEST(LineFormatter, RespacesAndRespells) {
    const std::pair<const char*, const char*> cases[] = {
        {"x:=Foo ( 1,2 ) ;//c", "x := Foo(1, 2); //c"},
        {"if(a>b)then", "if (a > b) then"},
        {"BEGIN", "begin"},
        {"END.", "end."},
        {"writeln('a''b')", "WriteLn('a''b')"},
        {"\t\tx:=1;", "  x := 1;"},
        {"  x  :=  $1f  ;   ", "  x := $1f;"},
        {"for i:=1 to 10 do", "for i := 1 to 10 do"},
        {"a[1..2]:=b.c;", "a[1..2] := b.c;"},
        {"r:=1.5e-3*x;", "r := 1.5e-3 * x;"},
        {"if a<>b then x:=-1", "if a <> b then x := - 1"}, // a sign is spaced as any operator
        {"x:=y{ brace }+1", "x := y { brace } + 1"},
        {"x:=y (* paren *) ;", "x := y (* paren *);"},
        {"s:=SCARD_e_timeout", "s := SCARD_E_TIMEOUT"},
        {"var b:tbuffer;", "var b: TBuffer;"},
        {"p:=@proc;", "p := @proc;"},
        {"", ""},
        {"   ", "   "},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(formatted(in), out) << in;
}

TEST(LineFormatter, TokensInTheDictionarysSpelling) {
    FormattedLine f;
    ASSERT_TRUE(formatTokens("\t  BEGIN writeln(x) // c  ", CommentState::None, keywordList(), f));
    EXPECT_EQ(f.indent, 3u);
    ASSERT_EQ(f.tokens.size(), 6u);
    EXPECT_EQ(f.tokens[0].text, "begin");
    EXPECT_EQ(f.tokens[0].wordKind, WordKind::Keyword);
    EXPECT_EQ(f.tokens[1].text, "WriteLn");
    EXPECT_EQ(f.tokens[1].wordKind, WordKind::HostFunction);
    EXPECT_EQ(f.tokens[3].wordKind, WordKind::None);
    EXPECT_EQ(f.tokens[5].kind, FormatTokenKind::Comment);
    EXPECT_EQ(f.tokens[5].text, "// c"); // trailing blanks dropped
    ASSERT_TRUE(formatTokens(" \t ", CommentState::None, keywordList(), f));
    EXPECT_TRUE(f.tokens.empty());
    EXPECT_FALSE(formatTokens("s:=\"x\"", CommentState::None, keywordList(), f));
}

TEST(LineFormatter, UnreadableLinesStayAsTheyAre) {
    const char* cases[] = {
        "x := \"quoted\";", // a double quote outside a string
        "x := #13;",
        "s := 'open",  // an unclosed string
        "x := 1 +);",  // an operator right before ")"
        "x := 12abc;", // a number running into letters
        "y := 'a'b;",  // a string running into letters
    };
    for (const char* in : cases)
        EXPECT_EQ(formatted(in), in) << in;
    std::string line = "x := #1";
    EXPECT_FALSE(FormatLine(line, CommentState::None, keywordList()));
}

TEST(LineFormatter, LinesThatStartInsideAComment) {
    // The text up to the comment's end stays as written; an unclosed comment covers the
    // rest of the line.
    EXPECT_EQ(formatted("still a comment } x:=1", CommentState::Brace), "still a comment } x := 1");
    EXPECT_EQ(formatted("x:=\"not code\"", CommentState::Brace), "x:=\"not code\"");
    EXPECT_EQ(formatted("end of it *) begin", CommentState::Paren), "end of it *) begin");
    EXPECT_EQ(formatted("(* note \"x\" *)"), "(* note \"x\" *)");
    EXPECT_EQ(formatted("{ not \"closed"), "{ not \"closed");

    std::vector<TToken> tokens;
    ASSERT_TRUE(tokenizeLine("x:=Foo(1,2);//c", CommentState::None, tokens));
    std::vector<FormatTokenKind> kinds;
    for (const TToken& t : tokens)
        kinds.push_back(t.kind);
    using K = FormatTokenKind;
    EXPECT_EQ(kinds, (std::vector<K>{K::Identifier, K::Operator, K::Identifier, K::OpenParen, K::Integer,
                                     K::Comma, K::Integer, K::CloseParen, K::Semicolon, K::Comment}));
    EXPECT_EQ(tokens[2].start, 4u);
}

} // namespace
} // namespace tessaline::shell
