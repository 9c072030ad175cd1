/*
 * Checks TParser on short texts held in memory: the tokens with their kinds, lines and offsets,
 * the number conversions, and the messages it raises. streamOf builds the input and TParser reads
 * from it; its constructor already fetches the first token, so a test can inspect that token
 * before any NextToken. Where the message matters, the failing call runs inside errorOf, which
 * turns the exception into text to compare.
 */
#include "engine/stdlib/parser.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/stdlib/errors.h"
#include "engine/stdlib/memory_stream.h"

namespace tessaline::engine::stdlib {
namespace {

// Writing leaves the position at the end of the data, and the parser starts at the current
// position, so without the rewind it would see no text.
TMemoryStream streamOf(std::string_view text) {
    TMemoryStream m;
    m.WriteExact(text.data(), static_cast<int64_t>(text.size()));
    m.SetPosition(0);
    return m;
}

// A call that raises nothing yields "no error", so a missing exception shows up as a text
// mismatch. Exceptions of other types pass through and fail the test.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ExceptionError& e) {
        return e.param();
    }
    return "no error";
}

// Token kinds, texts and lines agree with Free Pascal's TParser on the same text, except
// SourcePos, which here is the offset of the token's start.
TEST(Parser, TokensOfAFormText) {
    const std::string text = "object Form1: TForm1\n"
                             "  Left = -12\r\n"
                             "  Caption = 'It''s' + #65#66'x'\n"
                             "  Scale = 1.5e3\n"
                             "  Hex = $1F\n"
                             "  Data = {\n"
                             "    0A0b FF\n"
                             "  }\n"
                             "  Items.Strings = (\n"
                             "    'a')\n"
                             "  F = 5-3\n"
                             "end";
    TMemoryStream m = streamOf(text);
    TParser p(m);
    struct Tok {
        // Punctuation is its own kind, so '=' or '{' can stand here beside the named constants.
        char kind;
        const char* text;
        LongInt line;
    };
    const Tok expected[] = {
        {toSymbol, "object", 1}, {toSymbol, "Form1", 1}, {':', ":", 1},          {toSymbol, "TForm1", 1},
        {toSymbol, "Left", 2},   {'=', "=", 2},          {toInteger, "-12", 2},  {toSymbol, "Caption", 3},
        {'=', "=", 3},           {toString, "It's", 3},  {'+', "+", 3},          {toString, "ABx", 3},
        {toSymbol, "Scale", 4},  {'=', "=", 4},          {toFloat, "1.5e3", 4},  {toSymbol, "Hex", 5},
        {'=', "=", 5},           {toInteger, "$1F", 5},  {toSymbol, "Data", 6},  {'=', "=", 6},
        {'{', "{", 6},           {'}', "}", 8},          {toSymbol, "Items", 9}, {'=', "=", 9},
        {'(', "(", 9},           {toString, "a", 10},    {')', ")", 10},         {toSymbol, "F", 11},
        {'=', "=", 11},          {toInteger, "5", 11},   {toInteger, "-3", 11},  {toSymbol, "end", 12},
    };
    for (const Tok& t : expected) {
        ASSERT_EQ(p.Token(), t.kind) << t.text;
        EXPECT_EQ(p.TokenString(), t.text);
        EXPECT_EQ(p.SourceLine(), t.line) << t.text;
        const std::string_view s = t.text;
        // String tokens hold decoded text, so It's does not match its source form 'It''s' and
        // cannot be compared at the offset.
        if (t.kind != toString) {
            EXPECT_EQ(text.substr(static_cast<size_t>(p.SourcePos()), s.size()), s);
        }
        if (t.kind == '{') {
            TMemoryStream bin;
            // Must be called while '{' is the current token. Blanks and line breaks between digit
            // pairs are skipped, so the two groups give three bytes.
            p.HexToBinary(bin);
            EXPECT_EQ(bin.Memory(), "\x0A\x0B\xFF");
            continue; // the '}' is now the token
        }
        // The comparison ignores case. TokenComponentIdent also consumes the dot and Strings,
        // which is why the table goes straight from Items to '='.
        if (p.TokenSymbolIs("ITEMS")) {
            EXPECT_EQ(p.TokenComponentIdent(), "Items.Strings");
        }
        p.NextToken();
    }
    EXPECT_EQ(p.Token(), toEOF);
    // Asking for more tokens at the end is allowed and keeps giving toEOF.
    EXPECT_EQ(p.NextToken(), toEOF);
}

TEST(Parser, NumbersConvert) {
    TMemoryStream m = streamOf("-12 $1F 1.5e3 2.25 7E-1 99999999999");
    TParser p(m);
    EXPECT_EQ(p.TokenInt(), -12);
    p.NextToken();
    EXPECT_EQ(p.TokenInt(), 31);
    p.NextToken();
    EXPECT_EQ(p.TokenFloat(), 1500.0L);
    p.NextToken();
    EXPECT_EQ(p.TokenFloat(), 2.25L);
    p.NextToken();
    EXPECT_EQ(p.Token(), toFloat);
    EXPECT_EQ(p.TokenFloat(), 0.7L);
    p.NextToken();
    // The token is an integer by its form alone; the range is checked only when TokenInt converts
    // it, and this value needs more than 32 bits.
    EXPECT_EQ(p.Token(), toInteger);
    EXPECT_THROW(p.TokenInt(), ExceptionError);
}

TEST(Parser, CheckingAndErrors) {
    TMemoryStream m = streamOf("begin\n  x = 'unterminated\n");
    TParser p(m);
    p.CheckToken(toSymbol);
    p.CheckTokenSymbol("BEGIN");
    EXPECT_EQ(errorOf([&] { p.CheckToken(toString); }), "String expected on line 1");
    EXPECT_EQ(errorOf([&] { p.CheckToken(toInteger); }), "Number expected on line 1");
    EXPECT_EQ(errorOf([&] { p.CheckToken(toFloat); }), "Number expected on line 1");
    EXPECT_EQ(errorOf([&] { p.CheckToken('='); }), "'=' expected on line 1");
    EXPECT_EQ(errorOf([&] { p.CheckTokenSymbol("end"); }), "end expected on line 1");
    EXPECT_EQ(errorOf([&] { p.ErrorStr("boom"); }), "boom on line 1");
    EXPECT_EQ(errorOf([&] { p.Error(42); }), "Error 42 on line 1");
    p.NextToken();
    EXPECT_EQ(errorOf([&] {
                  // The token is now x, a symbol, so this check passes and the next one raises.
                  p.CheckToken(toSymbol);
                  p.CheckTokenSymbol("begin");
              }),
              "begin expected on line 2");
    p.NextToken();
    // The current token is '=', and fetching the next one meets the string that the line break
    // cuts off.
    EXPECT_EQ(errorOf([&] { p.NextToken(); }), "Invalid string constant on line 2");

    struct Case {
        const char* text;
        const char* error;
    };
    const Case bad[] = {
        {"#", "Invalid string constant on line 1"},
        {"#256", "Invalid string constant on line 1"},
        {"'abc", "Invalid string constant on line 1"},
    };
    for (const Case& c : bad) {
        TMemoryStream s = streamOf(c.text);
        // The exception comes from the constructor, since it reads the first token.
        EXPECT_EQ(errorOf([&] { TParser q(s); }), c.error) << c.text;
    }
}

TEST(Parser, HexToBinaryRejectsBadDigits) {
    // The three texts fail for different reasons: an odd number of digits, a character that is not
    // a hex digit, and an end of text before the closing brace.
    for (const char* text : {"{ 0A0 }", "{ 0G }", "{ 0A0B"}) {
        TMemoryStream m = streamOf(text);
        TParser p(m);
        TMemoryStream out;
        EXPECT_EQ(errorOf([&] { p.HexToBinary(out); }), "Invalid binary value on line 1") << text;
    }
}

TEST(Parser, ComponentIdentNeedsIdentifiersAfterDots) {
    TMemoryStream m = streamOf("a.b.c d. 1");
    TParser p(m);
    EXPECT_EQ(p.TokenComponentIdent(), "a.b.c");
    p.NextToken();
    EXPECT_EQ(errorOf([&] { p.TokenComponentIdent(); }), "Identifier expected on line 1");
}

TEST(Parser, StartsAtTheStreamPositionAndStopsAtNul) {
    // The explicit length of 20 keeps the bytes after the NUL, which a string built from the bare
    // literal would drop.
    const std::string text("skip:name 'x'\0hidden", 20);
    TMemoryStream m = streamOf(text);
    m.SetPosition(5);
    TParser p(m);
    EXPECT_EQ(p.TokenString(), "name");
    // Offsets count from the start of the stream, not from where parsing began: name follows the
    // five bytes of "skip:", and the opening quote of 'x' is at 10.
    EXPECT_EQ(p.SourcePos(), 5);
    p.NextToken();
    EXPECT_EQ(p.SourcePos(), 10);
    EXPECT_EQ(p.TokenString(), "x");
    EXPECT_EQ(p.NextToken(), toEOF);
}

} // namespace
} // namespace tessaline::engine::stdlib
