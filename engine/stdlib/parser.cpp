/*
 * Splits the rest of a stream, loaded into memory, into tokens, with one current token at a time.
 * The constructor scans the first token; NextToken then skips blanks, marks tokenStart_, moves
 * pos_ past the token and leaves its kind in token_, which the token queries and checks read.
 * Since pos_ stands just after the current token, TokenComponentIdent and HexToBinary carry on
 * from there by hand. Errors report sourceLine_, which skipBlanks alone advances.
 */
#include "engine/stdlib/parser.h"

#include <algorithm>

#include "engine/core/names.h"
#include "engine/stdlib/errors.h"
#include "engine/stdlib/number_text.h"
#include "engine/stdlib/stream.h"

namespace tessaline::engine::stdlib {

namespace {

bool isIdentStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isIdentChar(char c) {
    return isIdentStart(c) || (c >= '0' && c <= '9');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// Setting bit 0x20 folds 'A'..'F' onto 'a'..'f': 'B' (0x42) becomes 'b' (0x62) and gives 1 + 10 =
// 11. The caller must have checked isHexDigit first.
int hexValue(char c) {
    return isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
}

} // namespace

TParser::TParser(TStream& stream) {
    // Must be taken before ReadRest moves the position. A stream that reports -1 counts from 0.
    origin_ = std::max<int64_t>(stream.Position(), 0);
    text_ = stream.ReadRest();
    // Without a NUL, find gives npos, the largest size_t, so min keeps the whole text.
    text_.resize(std::min(text_.size(), text_.find('\0')));
    NextToken();
}

void TParser::skipBlanks() {
    // Every byte from '!' up is text; control characters and blanks separate tokens.
    while (pos_ < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c > ' ' && c != 0x7F) return;
        if (c == '\n') ++sourceLine_;
        ++pos_;
    }
}

char TParser::NextToken() {
    skipBlanks();
    tokenStart_ = pos_;
    const char c = peek();
    if (isIdentStart(c)) {
        while (isIdentChar(peek()))
            ++pos_;
        token_ = toSymbol;
    } else if (c == '\'' || c == '#') {
        scanString();
        token_ = toString;
    } else if (c == '$' && isHexDigit(peek(1))) {
        ++pos_;
        while (isHexDigit(peek()))
            ++pos_;
        token_ = toInteger;
    } else if (isDigit(c) || (c == '-' && isDigit(peek(1)))) {
        scanNumber();
    } else {
        // At the end peek gives '\0', which equals toEOF, and pos_ stays put, so further calls
        // keep returning toEOF. Bytes 1 to 4 were skipped as blanks and cannot be mistaken for the
        // other token kinds.
        token_ = c;
        if (pos_ < text_.size()) ++pos_;
    }
    return token_;
}

void TParser::scanString() {
    stringValue_.clear();
    for (;;) {
        if (peek() == '#') {
            ++pos_;
            if (!isDigit(peek())) ErrorStr("Invalid string constant");
            unsigned code = 0;
            while (isDigit(peek())) {
                code = code * 10 + static_cast<unsigned>(peek() - '0');
                // Checked after each digit, so code never exceeds 2559 and cannot overflow.
                if (code > 255) ErrorStr("Invalid string constant");
                ++pos_;
            }
            stringValue_ += static_cast<char>(code);
        } else if (peek() == '\'') {
            ++pos_;
            for (;;) {
                const char ch = peek();
                // The pos_ test stops an unclosed string at the end of the text, where peek would
                // give '\0' forever.
                if (pos_ >= text_.size() || ch == '\r' || ch == '\n') ErrorStr("Invalid string constant");
                ++pos_;
                if (ch == '\'') {
                    if (peek() != '\'') break;
                    ++pos_;
                }
                stringValue_ += ch;
            }
        } else {
            return;
        }
    }
}

void TParser::scanNumber() {
    if (peek() == '-') ++pos_;
    while (isDigit(peek()))
        ++pos_;
    token_ = toInteger;
    if (peek() == '.' && isDigit(peek(1))) {
        ++pos_;
        while (isDigit(peek()))
            ++pos_;
        token_ = toFloat;
    }
    // The exponent is looked at before pos_ moves, so "2em" stays the integer 2 followed by the
    // symbol em.
    if (peek() == 'e' || peek() == 'E') {
        size_t k = 1;
        if (peek(k) == '+' || peek(k) == '-') ++k;
        if (isDigit(peek(k))) {
            pos_ += k;
            while (isDigit(peek()))
                ++pos_;
            token_ = toFloat;
        }
    }
}

std::string TParser::TokenString() const {
    if (token_ == toString) return stringValue_;
    return text_.substr(tokenStart_, pos_ - tokenStart_);
}

LongInt TParser::TokenInt() const {
    return StrToInt(TokenString());
}
long double TParser::TokenFloat() const {
    return StrToFloat(TokenString());
}

bool TParser::TokenSymbolIs(std::string_view s) const {
    return token_ == toSymbol && nameUpper(TokenString()) == nameUpper(s);
}

std::string TParser::TokenComponentIdent() {
    CheckToken(toSymbol);
    // tokenStart_ is left alone while pos_ grows, so TokenString then returns the whole dotted
    // name.
    while (peek() == '.') {
        ++pos_;
        if (!isIdentStart(peek())) ErrorStr("Identifier expected");
        while (isIdentChar(peek()))
            ++pos_;
    }
    return TokenString();
}

void TParser::CheckToken(char t) {
    if (token_ == t) return;
    switch (t) {
    case toSymbol:
        ErrorStr("Identifier expected");
    case toString:
        ErrorStr("String expected");
    case toInteger:
    case toFloat:
        ErrorStr("Number expected");
    default:
        ErrorStr("'" + std::string(1, t) + "' expected");
    }
}

void TParser::CheckTokenSymbol(std::string_view s) {
    if (!TokenSymbolIs(s)) ErrorStr(std::string(s) + " expected");
}

void TParser::Error(LongInt ident) const {
    ErrorStr("Error " + std::to_string(ident));
}

void TParser::ErrorStr(std::string_view message) const {
    throw ExceptionError(std::string(message) + " on line " + std::to_string(sourceLine_));
}

void TParser::HexToBinary(TStream& stream) {
    skipBlanks();
    // Expects pos_ to be just past the opening brace. "0AFF" gives the bytes 10 and 255. A lone
    // digit or the end of the text yields no pair and raises the error; runs before it have
    // already been written.
    while (peek() != '}') {
        std::string bytes;
        while (isHexDigit(peek()) && isHexDigit(peek(1))) {
            bytes += static_cast<char>(hexValue(peek()) * 16 + hexValue(peek(1)));
            pos_ += 2;
        }
        if (bytes.empty()) ErrorStr("Invalid binary value");
        stream.WriteExact(bytes.data(), static_cast<int64_t>(bytes.size()));
        skipBlanks();
    }
    NextToken(); // the '}'
}

} // namespace tessaline::engine::stdlib
