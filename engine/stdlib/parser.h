#pragma once
// TParser: the classic Object Pascal text parser for form-like text ("object Form1:
// TForm1 ... end"). It splits a stream into symbols, strings, integers, floats and single
// characters.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/stdlib/object.h"

namespace tessaline::engine::stdlib {

class TStream;

constexpr char toEOF = 0;
constexpr char toSymbol = 1;
constexpr char toString = 2;
constexpr char toInteger = 3;
constexpr char toFloat = 4;

class TParser : public TObject {
public:
    // Reads the rest of the stream (up to a NUL byte, which ends the text) and moves to
    // the first token.
    explicit TParser(TStream& stream);
    std::string ClassName() const override { return "TParser"; }

    // Token kinds:
    //   toSymbol   a letter or '_' followed by letters, digits and '_'
    //   toString   quoted pieces 'it''s' and character codes #13, written next to each
    //              other ('a'#13#10'b'); a line break or the end inside quotes is an error
    //   toInteger  digits with an optional leading '-', or '$' and hexadecimal digits
    //   toFloat    an integer followed by a fraction and/or an exponent (1.5, 2e3, -1.5E-2)
    //   toEOF      the end of the text
    // Any other character is a token of its own, returned as itself.
    char NextToken();
    char Token() const { return token_; }
    // The source text of the token; for a string token, its decoded value.
    std::string TokenString() const;
    // TokenString as a number; bad text raises the conversion's ExceptionError.
    LongInt TokenInt() const;
    long double TokenFloat() const;
    // True when the token is a symbol equal to s, ignoring case.
    bool TokenSymbolIs(std::string_view s) const;
    // A symbol with the dotted names that follow it ("Items.Strings"), which it consumes.
    std::string TokenComponentIdent();

    // Raise ExceptionError "<message> on line <n>" unless the token is as expected:
    // "Identifier expected", "String expected", "Number expected", "'<c>' expected", or
    // "<S> expected" for CheckTokenSymbol.
    void CheckToken(char t);
    void CheckTokenSymbol(std::string_view s);
    // Raise ExceptionError "<message> on line <n>". Error takes a message number;
    // program resource strings do not exist here, so its message is "Error <number>".
    [[noreturn]] void Error(LongInt ident) const;
    [[noreturn]] void ErrorStr(std::string_view message) const;

    // Reads pairs of hexadecimal digits (blanks and line breaks between pairs are fine)
    // up to a '}' and writes the bytes to stream; the '}' becomes the current token.
    // Anything else raises "Invalid binary value".
    void HexToBinary(TStream& stream);

    // The stream offset of the start of the current token.
    LongInt SourcePos() const { return static_cast<LongInt>(origin_ + tokenStart_); }
    // The line of the current position, from 1.
    LongInt SourceLine() const { return sourceLine_; }

private:
    char peek(size_t offset = 0) const { return pos_ + offset < text_.size() ? text_[pos_ + offset] : '\0'; }
    void skipBlanks();
    void scanString();
    void scanNumber();

    std::string text_;
    int64_t origin_ = 0;
    size_t pos_ = 0;
    size_t tokenStart_ = 0;
    std::string stringValue_;
    char token_ = toEOF;
    LongInt sourceLine_ = 1;
};

} // namespace tessaline::engine::stdlib
