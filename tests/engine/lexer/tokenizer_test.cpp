/*
 * Runs short Pascal texts through the tokenizer and compares kinds, texts, positions and errors
 * with fixed expectations. Two helpers walk a text to its end: scanAll gathers kinds and spellings
 * plus reported errors, and places gathers offsets, rows and columns. SetText already reads the
 * first token, so both look at the current token before they call Next. A handler has to be
 * installed ahead of SetText, because a bad first token is reported from inside that call.
 */
#include "engine/lexer/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessaline::engine {
namespace {

using K = TokenKind;

// The text stays empty for symbols and comments, so {K::Plus, ""} is a complete expectation. The
// defaulted comparison lets whole token vectors be compared at once.
struct Tok {
    K kind;
    std::string text; // OriginalToken
    bool operator==(const Tok&) const = default;
};

struct Scanned {
    std::vector<Tok> tokens;
    std::vector<TokenizerError> errors;
};

// Returns the tokens up to, but not including, EndOfText. An error ends the stream, so the tokens
// in front of it are still returned along with it.
Scanned scanAll(std::string text, bool comments = false, bool whitespace = false) {
    Scanned out;
    TPSPascalParser p;
    p.enableComments = comments;
    p.enableWhitespaces = whitespace;
    p.setErrorHandler([&](TPSPascalParser&, TokenizerError e) { out.errors.push_back(e); });
    p.SetText(std::move(text));
    // The guard turns a tokenizer that fails to reach the end into a wrong result instead of a
    // hang; it also cuts off a text of more than 1000 tokens.
    for (int guard = 0; p.CurrTokenId() != K::EndOfText && guard < 1000; ++guard) {
        out.tokens.push_back({p.CurrTokenId(), p.OriginalToken()});
        p.Next();
    }
    return out;
}

std::string describe(const std::vector<Tok>& toks) {
    std::string s;
    for (const auto& t : toks)
        s += std::to_string(static_cast<int>(t.kind)) + ":'" + t.text + "' ";
    return s;
}

// With an error other than None, tokens lists what comes before the bad token, and the error is
// expected exactly once. Leaving error out means that the handler must not run at all.
struct StreamCase {
    std::string text;
    std::vector<Tok> tokens;
    TokenizerError error = TokenizerError::None;
};

class TokenStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(TokenStream, YieldsTokensAndError) {
    const auto& c = GetParam();
    const auto r = scanAll(c.text);
    EXPECT_EQ(r.tokens, c.tokens) << "text: " << c.text << "\n got: " << describe(r.tokens);
    if (c.error == TokenizerError::None) {
        EXPECT_TRUE(r.errors.empty()) << c.text;
    } else {
        ASSERT_EQ(r.errors.size(), 1u) << c.text;
        EXPECT_EQ(r.errors[0], c.error) << c.text;
    }
}

// An exponent needs a digit, so "1e+" falls apart into 1, e and plus, while "3." is already a
// Real. A point followed by a second point stays out of the number, which keeps "1..2" a range. A
// decimal character code followed directly by a letter or underscore is an error, but "#$4g" gives
// "#$4" and then g. String texts keep their quotes, doubled ones included, and a line break or the
// end of the text inside a string is an error.
INSTANTIATE_TEST_SUITE_P(
    Literals, TokenStream,
    ::testing::Values(
        StreamCase{"a:=1..2",
                   {{K::Identifier, "a"},
                    {K::Assignment, ""},
                    {K::Integer, "1"},
                    {K::TwoDots, ""},
                    {K::Integer, "2"}}},
        StreamCase{"1.5e+3", {{K::Real, "1.5e+3"}}},
        StreamCase{"2E-7 3e4", {{K::Real, "2E-7"}, {K::Real, "3e4"}}},
        StreamCase{"1e", {{K::Integer, "1"}, {K::Identifier, "e"}}},
        StreamCase{"1e+", {{K::Integer, "1"}, {K::Identifier, "e"}, {K::Plus, ""}}},
        StreamCase{"1E-x", {{K::Integer, "1"}, {K::Identifier, "E"}, {K::Minus, ""}, {K::Identifier, "x"}}},
        StreamCase{"3.", {{K::Real, "3."}}}, StreamCase{"3.x", {{K::Real, "3."}, {K::Identifier, "x"}}},
        StreamCase{"3.e2", {{K::Real, "3.e2"}}},
        StreamCase{"1.2.3", {{K::Real, "1.2"}, {K::Period, ""}, {K::Integer, "3"}}},
        StreamCase{"1.2..3", {{K::Real, "1.2"}, {K::TwoDots, ""}, {K::Integer, "3"}}},
        StreamCase{"007", {{K::Integer, "007"}}},
        StreamCase{"$1F $ $abcdefg",
                   {{K::HexInt, "$1F"}, {K::HexInt, "$"}, {K::HexInt, "$abcdef"}, {K::Identifier, "g"}}},
        StreamCase{"#13#10", {{K::Char, "#13"}, {K::Char, "#10"}}},
        StreamCase{"#$41#$4g", {{K::Char, "#$41"}, {K::Char, "#$4"}, {K::Identifier, "g"}}},
        StreamCase{"#$", {{K::Char, "#$"}}},
        StreamCase{"x #65x", {{K::Identifier, "x"}}, TokenizerError::CharError},
        StreamCase{"#65_", {}, TokenizerError::CharError}, StreamCase{"# 1", {}, TokenizerError::SyntaxError},
        StreamCase{"'it''s' ''''", {{K::String, "'it''s'"}, {K::String, "''''"}}},
        StreamCase{"''", {{K::String, "''"}}},
        StreamCase{"'a'#13'b'", {{K::String, "'a'"}, {K::Char, "#13"}, {K::String, "'b'"}}},
        StreamCase{"x := 'abc\n';", {{K::Identifier, "x"}, {K::Assignment, ""}}, TokenizerError::StringError},
        StreamCase{"'abc\r'", {}, TokenizerError::StringError},
        StreamCase{"'abc", {}, TokenizerError::StringError},
        StreamCase{"'ab''", {}, TokenizerError::StringError},
        StreamCase{std::string("'a\0b'", 5), {{K::String, std::string("'a\0b'", 5)}}}),
    [](const auto& info) { return std::to_string(info.index); });

// The comment styles do not nest: in "{ (* } x *)" the first closing brace ends the comment and
// the rest is read as ordinary symbols. The star of an opening "(*" cannot also close it, so "(*)"
// is unclosed while "(**)" is complete. Points are paired from the left, which makes "a...b" a
// TwoDots and then a Period. A form feed does not count as white space.
INSTANTIATE_TEST_SUITE_P(
    CommentsAndSymbols, TokenStream,
    ::testing::Values(
        StreamCase{"a { x } b (* y *) c // z",
                   {{K::Identifier, "a"}, {K::Identifier, "b"}, {K::Identifier, "c"}}},
        StreamCase{"a//", {{K::Identifier, "a"}}},
        StreamCase{"a { never closed", {{K::Identifier, "a"}}, TokenizerError::CommentError},
        StreamCase{"a (* never closed *", {{K::Identifier, "a"}}, TokenizerError::CommentError},
        StreamCase{"(*)", {}, TokenizerError::CommentError}, StreamCase{"(**)x", {{K::Identifier, "x"}}},
        StreamCase{"{ (* } x *)", {{K::Identifier, "x"}, {K::Multiply, ""}, {K::CloseRound, ""}}},
        StreamCase{"// a\nb", {{K::Identifier, "b"}}},
        StreamCase{":= : <= <> < >= > .. . ; , ( ) [ ] = + - / * @ ^",
                   {{K::Assignment, ""}, {K::Colon, ""},        {K::LessEqual, ""},  {K::NotEqual, ""},
                    {K::Less, ""},       {K::GreaterEqual, ""}, {K::Greater, ""},    {K::TwoDots, ""},
                    {K::Period, ""},     {K::SemiColon, ""},    {K::Comma, ""},      {K::OpenRound, ""},
                    {K::CloseRound, ""}, {K::OpenBlock, ""},    {K::CloseBlock, ""}, {K::Equal, ""},
                    {K::Plus, ""},       {K::Minus, ""},        {K::Divide, ""},     {K::Multiply, ""},
                    {K::AddressOf, ""},  {K::Dereference, ""}}},
        StreamCase{"a...b", {{K::Identifier, "a"}, {K::TwoDots, ""}, {K::Period, ""}, {K::Identifier, "b"}}},
        StreamCase{"x ? y", {{K::Identifier, "x"}}, TokenizerError::SyntaxError},
        StreamCase{"x \x80", {{K::Identifier, "x"}}, TokenizerError::SyntaxError},
        StreamCase{"x\fy", {{K::Identifier, "x"}}, TokenizerError::SyntaxError}, StreamCase{"", {}}),
    [](const auto& info) { return std::to_string(info.index); });

// A keyword counts only as a whole name, so "end1" and "do_" are identifiers and not a keyword
// with a rest. GetToken gives the upper-case form, OriginalToken the spelling from the text.
TEST(Tokenizer, KeywordsInAnyCaseAndPrefixIdentifiers) {
    struct Case {
        const char* text;
        K kind;
        const char* upper;
    };
    const Case cases[] = {
        {"begin", K::Begin, "BEGIN"},
        {"BeGiN", K::Begin, "BEGIN"},
        {"END", K::End, "END"},
        {"implementation", K::Implementation, "IMPLEMENTATION"},
        {"nil", K::Nil, "NIL"},
        {"Of", K::Of, "OF"},
        {"beginx", K::Identifier, "BEGINX"},
        {"end1", K::Identifier, "END1"},
        {"do_", K::Identifier, "DO_"},
        {"_if", K::Identifier, "_IF"},
        {"ifx", K::Identifier, "IFX"},
        {"Writeln", K::Identifier, "WRITELN"},
    };
    for (const auto& c : cases) {
        TPSPascalParser p;
        p.SetText(c.text);
        EXPECT_EQ(p.CurrTokenId(), c.kind) << c.text;
        EXPECT_EQ(p.GetToken(), c.upper) << c.text;
        EXPECT_EQ(p.OriginalToken(), c.text) << c.text;
    }
}

TEST(Keywords, EveryEntryIsFoundAndTheTableIsSorted) {
    const auto table = keywords();
    ASSERT_EQ(table.size(), 63u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Strictly smaller also rules out the same spelling appearing twice.
        if (i > 0) {
            EXPECT_LT(table[i - 1].text, table[i].text);
        }
        EXPECT_EQ(keywordKind(table[i].text), table[i].kind) << table[i].text;
    }
    EXPECT_EQ(keywordKind("A"), K::Identifier);
    EXPECT_EQ(keywordKind("ZZZ"), K::Identifier);
    EXPECT_EQ(keywordKind("begin"), K::Identifier); // the lookup takes the upper-case spelling
    EXPECT_EQ(keywordKind(""), K::Identifier);
    // These pin the numeric values of the enum, so a kind inserted ahead of them shows up here
    // even if the names are still found.
    EXPECT_EQ(static_cast<int>(keywordKind("AND")), 31);
    EXPECT_EQ(static_cast<int>(keywordKind("NIL")), 93);
    EXPECT_EQ(static_cast<int>(keywordKind("WITH")), 63);
    // Names one letter longer or shorter than a keyword are identifiers (unless they are
    // keywords themselves), also past the longest keyword.
    auto isKeyword = [&](std::string_view t) {
        for (const auto& e : table)
            if (e.text == t) return true;
        return false;
    };
    for (const auto& e : table) {
        const std::string longer = std::string(e.text) + "S";
        if (!isKeyword(longer)) {
            EXPECT_EQ(keywordKind(longer), K::Identifier) << longer;
        }
        // Just a view into the table's text, for example "O" from "OF"; the longer form above
        // needs a string with storage of its own.
        const std::string_view shorter = e.text.substr(0, e.text.size() - 1);
        if (!isKeyword(shorter)) {
            EXPECT_EQ(keywordKind(shorter), K::Identifier) << shorter;
        }
    }
    EXPECT_EQ(keywordKind("IMPLEMENTATIONIMPLEMENTATION"), K::Identifier);
}

TEST(Tokenizer, EmbeddedNulIsASyntaxErrorNotTheEnd) {
    // The length is passed because a string built from the bare literal would end at the NUL, and
    // the tokenizer would see just "a".
    const auto r = scanAll(std::string("a\0b", 3));
    EXPECT_EQ(r.tokens, (std::vector<Tok>{{K::Identifier, "a"}}));
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], TokenizerError::SyntaxError);

    // Inside comments a NUL is an ordinary character.
    const auto c = scanAll(std::string("{\0} x", 5));
    EXPECT_EQ(c.tokens, (std::vector<Tok>{{K::Identifier, "x"}}));
    EXPECT_TRUE(c.errors.empty());
}

// Once the bad token is met, the stream is at EndOfText for good: more calls of Next neither
// report again nor move the position.
TEST(Tokenizer, ErrorFiresOnceAndTheStreamStaysEnded) {
    TPSPascalParser p;
    int fired = 0;
    TokenizerError seen = TokenizerError::None;
    // The current token is already EndOfText when the handler runs, so a handler can read the
    // error's place from the sender but not the bad token's text.
    p.setErrorHandler([&](TPSPascalParser& sender, TokenizerError e) {
        ++fired;
        seen = e;
        EXPECT_EQ(&sender, &p);
        EXPECT_EQ(sender.CurrTokenId(), K::EndOfText);
    });
    // The opening quote is at offset 4, after "abc" and a blank. SetText reads just abc; the error
    // comes with the first Next.
    p.SetText("abc 'x");
    EXPECT_EQ(p.CurrTokenId(), K::Identifier);
    p.Next();
    EXPECT_EQ(p.CurrTokenId(), K::EndOfText);
    EXPECT_EQ(p.CurrTokenLength(), 0u);
    EXPECT_EQ(p.CurrTokenPos(), 4u);
    EXPECT_TRUE(p.GetToken().empty());
    EXPECT_TRUE(p.OriginalToken().empty());
    p.Next();
    p.Next();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(seen, TokenizerError::StringError);
    EXPECT_EQ(p.CurrTokenPos(), 4u);

    // A new text starts afresh.
    p.SetText("y");
    EXPECT_EQ(p.CurrTokenId(), K::Identifier);
    EXPECT_EQ(p.GetToken(), "Y");
}

TEST(Tokenizer, SymbolTokensHaveEmptyTextsAfterAnIdentifier) {
    TPSPascalParser p;
    // The text starts with a name so that a leftover "ABC" would be noticed once the semicolon is
    // current.
    p.SetText("abc;");
    EXPECT_EQ(p.GetToken(), "ABC");
    p.Next();
    EXPECT_EQ(p.CurrTokenId(), K::SemiColon);
    EXPECT_TRUE(p.GetToken().empty());
    EXPECT_TRUE(p.OriginalToken().empty());
}

TEST(Tokenizer, DeliversCommentsAndWhiteSpaceWhenEnabled) {
    const auto r = scanAll("a {c}\n(*d*)//e", true, true);
    const std::vector<K> kinds = {K::Identifier, K::WhiteSpace, K::Comment,
                                  K::WhiteSpace, K::Comment,    K::Comment};
    ASSERT_EQ(r.tokens.size(), kinds.size()) << describe(r.tokens);
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(r.tokens[i].kind, kinds[i]) << i;

    const auto onlyComments = scanAll("a {c} b", true, false);
    EXPECT_EQ(onlyComments.tokens,
              (std::vector<Tok>{{K::Identifier, "a"}, {K::Comment, ""}, {K::Identifier, "b"}}));
}

// pos counts from 0, row and col count from 1. len is the extent in the source, so ":=" has length
// 2 although its text is empty.
struct Place {
    K kind;
    uint32_t pos, row, col, len;
    bool operator==(const Place&) const = default;
};

// Unlike scanAll, this keeps the closing EndOfText, so the position behind the last character is
// checked too. The loop has no guard and relies on the tokenizer reaching the end.
std::vector<Place> places(std::string text, bool comments = false, bool whitespace = false) {
    TPSPascalParser p;
    p.enableComments = comments;
    p.enableWhitespaces = whitespace;
    p.SetText(std::move(text));
    std::vector<Place> out;
    for (;;) {
        out.push_back({p.CurrTokenId(), p.CurrTokenPos(), p.Row(), p.Col(), p.CurrTokenLength()});
        if (p.CurrTokenId() == K::EndOfText) break;
        p.Next();
    }
    return out;
}

std::string describe(const std::vector<Place>& v) {
    std::string s;
    for (const auto& t : v)
        s += "{" + std::to_string(static_cast<int>(t.kind)) + " p" + std::to_string(t.pos) + " " +
             std::to_string(t.row) + ":" + std::to_string(t.col) + " l" + std::to_string(t.len) + "} ";
    return s;
}

TEST(Tokenizer, RowsAndColumnsAcrossLineBreakStyles) {
    struct Case {
        std::string text;
        std::vector<Place> expected;
    };
    // A CR LF pair is one line break, while LF CR and CR CR are two: in "a\n\rb" the b is at
    // offset 3 in row 3. Breaks inside comments count as well: in "a{x\ny\r\nz}b" the last row
    // holds z, the brace and b, which puts b in column 3. A tab moves on by one column.
    const std::vector<Case> cases = {
        {"a\nbc\n d",
         {{K::Identifier, 0, 1, 1, 1},
          {K::Identifier, 2, 2, 1, 2},
          {K::Identifier, 6, 3, 2, 1},
          {K::EndOfText, 7, 3, 3, 0}}},
        {"a\r\nbc\r\n d",
         {{K::Identifier, 0, 1, 1, 1},
          {K::Identifier, 3, 2, 1, 2},
          {K::Identifier, 8, 3, 2, 1},
          {K::EndOfText, 9, 3, 3, 0}}},
        {"a\rb\r\rc",
         {{K::Identifier, 0, 1, 1, 1},
          {K::Identifier, 2, 2, 1, 1},
          {K::Identifier, 5, 4, 1, 1},
          {K::EndOfText, 6, 4, 2, 0}}},
        {"a\n\rb", {{K::Identifier, 0, 1, 1, 1}, {K::Identifier, 3, 3, 1, 1}, {K::EndOfText, 4, 3, 2, 0}}},
        {"a{x\ny\r\nz}b",
         {{K::Identifier, 0, 1, 1, 1}, {K::Identifier, 9, 3, 3, 1}, {K::EndOfText, 10, 3, 4, 0}}},
        {"(*\r*)\tq", {{K::Identifier, 6, 2, 4, 1}, {K::EndOfText, 7, 2, 5, 0}}},
        {"// c\r\nx", {{K::Identifier, 6, 2, 1, 1}, {K::EndOfText, 7, 2, 2, 0}}},
        {"\tx := 'a b';",
         {{K::Identifier, 1, 1, 2, 1},
          {K::Assignment, 3, 1, 4, 2},
          {K::String, 6, 1, 7, 5},
          {K::SemiColon, 11, 1, 12, 1},
          {K::EndOfText, 12, 1, 13, 0}}},
    };
    for (const auto& c : cases) {
        const auto got = places(c.text);
        EXPECT_EQ(got, c.expected) << "text: " << c.text << "\n got: " << describe(got);
    }
}

TEST(Tokenizer, MultiLineCommentAndWhiteSpaceTokensReportWhereTheyStart) {
    // The comment covers offsets 2 to 6, its line break included, and reports row 1, column 3. The
    // white space after it starts in row 2, column 3, and runs over the next break up to b in row
    // 3.
    const auto got = places("a {1\n2} \n b", true, true);
    const std::vector<Place> expected = {
        {K::Identifier, 0, 1, 1, 1}, {K::WhiteSpace, 1, 1, 2, 1},  {K::Comment, 2, 1, 3, 5},
        {K::WhiteSpace, 7, 2, 3, 3}, {K::Identifier, 10, 3, 2, 1}, {K::EndOfText, 11, 3, 3, 0},
    };
    EXPECT_EQ(got, expected) << describe(got);
}

TEST(Tokenizer, ErrorPositionIsTheStartOfTheBadToken) {
    struct Case {
        std::string text;
        TokenizerError error;
        uint32_t pos, row, col;
    };
    // An unclosed comment swallows the rest of the text, yet the place reported is that of its
    // opener: in the first case offset 4, row 2, column 3, and not a row after the trailing
    // breaks.
    const std::vector<Case> cases = {
        {"a\n  { open\n\n", TokenizerError::CommentError, 4, 2, 3},
        {"a\n(* open\r\n", TokenizerError::CommentError, 2, 2, 1},
        {"x\r\n y := 'abc", TokenizerError::StringError, 9, 2, 7},
        {"\n\n #9z", TokenizerError::CharError, 3, 3, 2},
        {"a\n b ~", TokenizerError::SyntaxError, 5, 2, 4},
    };
    for (const auto& c : cases) {
        TPSPascalParser p;
        // Without this flag the case would pass if the handler were not called at all.
        bool fired = false;
        p.setErrorHandler([&](TPSPascalParser& sender, TokenizerError e) {
            fired = true;
            EXPECT_EQ(e, c.error) << c.text;
            EXPECT_EQ(sender.CurrTokenPos(), c.pos) << c.text;
            EXPECT_EQ(sender.Row(), c.row) << c.text;
            EXPECT_EQ(sender.Col(), c.col) << c.text;
        });
        p.SetText(c.text);
        while (p.CurrTokenId() != K::EndOfText)
            p.Next();
        EXPECT_TRUE(fired) << c.text;
    }
}

} // namespace
} // namespace tessaline::engine
