/*
 * Turns script text into tokens, one for each call of Next, which drops the previous token, has
 * scanToken classify the bytes at pos_ and then stores kind, length and text. scanToken leaves
 * pos_ and len_ alone, but on its way through blanks and comments it moves row_ and lineStart_ by
 * way of lineBreak, so Next saves both beforehand as the token's own position. The end of the text
 * or a scan error sets stopped_, after which Next does nothing until SetText starts over.
 */
#include "engine/lexer/tokenizer.h"

namespace tessaline::engine {
namespace {

// ASCII only and independent of the locale: a byte above 127 ends an identifier and is a
// SyntaxError where a token should start, while strings and comments accept it.
constexpr bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool isIdentChar(char c) {
    return isLetter(c) || isDigit(c);
}
constexpr bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
constexpr bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}
constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t' || isLineBreak(c);
}

} // namespace

void TPSPascalParser::SetText(std::string text) {
    text_ = std::move(text);
    pos_ = 0;
    len_ = 0;
    kind_ = TokenKind::EndOfText;
    lineStart_ = 0;
    row_ = 1;
    tokenRow_ = 1;
    tokenLineStart_ = 0;
    // Must be cleared before Next, which would otherwise return at once. The error handler and the
    // enable flags are kept, and they already apply to this first token, so set them before
    // calling SetText.
    stopped_ = false;
    Next();
}

void TPSPascalParser::Next() {
    if (stopped_) return;
    for (;;) {
        // A skipped comment or blank run comes back here through continue, so its length is added
        // just like that of a delivered token.
        pos_ += len_;
        len_ = 0;
        tokenRow_ = row_;
        tokenLineStart_ = lineStart_;
        const Scan s = scanToken();
        if (s.error != TokenizerError::None) {
            // Line breaks passed inside an unterminated comment do not move the position
            // reported for the error: it is where the bad token starts.
            row_ = tokenRow_;
            lineStart_ = tokenLineStart_;
            fail(s.error);
            return;
        }
        kind_ = s.kind;
        len_ = s.len;
        switch (kind_) {
        case TokenKind::EndOfText:
            stopped_ = true;
            token_.clear();
            originalToken_.clear();
            return;
        case TokenKind::Comment:
            if (!enableComments) continue;
            break;
        case TokenKind::WhiteSpace:
            if (!enableWhitespaces) continue;
            break;
        case TokenKind::Identifier: {
            originalToken_.assign(text_, pos_, len_);
            token_.assign(originalToken_);
            for (char& c : token_)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            // Looked up in upper case, which makes keywords case-insensitive; originalToken_ keeps
            // the spelling for callers that need it.
            kind_ = keywordKind(token_);
            return;
        }
        case TokenKind::Integer:
        case TokenKind::Real:
        case TokenKind::String:
        case TokenKind::Char:
        case TokenKind::HexInt:
            originalToken_.assign(text_, pos_, len_);
            token_.assign(originalToken_);
            return;
        default:
            break;
        }
        // Symbols end up here, and so do comments and white space when they are enabled. Their
        // text stays empty, so a caller that wants it has to cut it out by position and length.
        token_.clear();
        originalToken_.clear();
        return;
    }
}

// Leaves pos_ at the start of the bad token and calls the handler last, so the handler can read
// the error's offset, row and column from the parser, which is already stopped.
void TPSPascalParser::fail(TokenizerError error) {
    len_ = 0;
    kind_ = TokenKind::EndOfText;
    token_.clear();
    originalToken_.clear();
    stopped_ = true;
    if (onError_) onError_(*this, error);
}

// Expects p to be at a line break. CR LF is taken as one break, so such a file does not count each
// line twice; the result is the offset of the new line's first byte.
std::size_t TPSPascalParser::lineBreak(std::size_t p) {
    if (text_[p] == '\r' && p + 1 < text_.size() && text_[p + 1] == '\n') ++p;
    ++p;
    ++row_;
    lineStart_ = p;
    return p;
}

// Returns the end of the number that starts at p. For example, "1.5e-3" and "2e5" are single
// reals, while "12e" gives the integer 12 and leaves the "e" for the next token.
std::size_t TPSPascalParser::scanNumber(std::size_t p, bool& isReal) const {
    const std::size_t n = text_.size();
    isReal = false;
    while (p < n && isDigit(text_[p]))
        ++p;
    // "1..2" is a range: the number ends before the two dots. A single period belongs to
    // the number even without digits after it ("3." is a real).
    if (p < n && text_[p] == '.' && !(p + 1 < n && text_[p + 1] == '.')) {
        isReal = true;
        ++p;
        while (p < n && isDigit(text_[p]))
            ++p;
    }
    // An exponent needs a digit, possibly after a sign; otherwise "e" starts an identifier.
    if (p < n && (text_[p] == 'e' || text_[p] == 'E')) {
        // Looks ahead with q, so p stays in front of the "e" when no digit follows.
        std::size_t q = p + 1;
        if (q < n && (text_[q] == '+' || text_[q] == '-')) ++q;
        if (q < n && isDigit(text_[q])) {
            isReal = true;
            p = q;
            while (p < n && isDigit(text_[p]))
                ++p;
        }
    }
    return p;
}

TPSPascalParser::Scan TPSPascalParser::scanToken() {
    const std::size_t n = text_.size();
    const std::size_t start = pos_;
    // Only the position just past the last byte ends the text; a NUL byte inside it is an
    // ordinary character (and starts no token).
    if (start >= n) return {TokenKind::EndOfText, 0, TokenizerError::None};
    const auto token = [start](TokenKind k, std::size_t end) {
        return Scan{k, end - start, TokenizerError::None};
    };
    const auto error = [](TokenizerError e) { return Scan{TokenKind::EndOfText, 0, e}; };
    // Gives NUL past the end, which fails the digit test, so a "#" as the last byte is an error
    // and not a read outside the text.
    const auto next = [&](std::size_t p) { return p < n ? text_[p] : '\0'; };
    const auto at = [&](std::size_t p, char c) { return p < n && text_[p] == c; };

    const char c = text_[start];
    std::size_t p = start + 1;
    if (isBlank(c)) {
        // Goes back to the first blank, because it may itself be a line break that has to be
        // counted.
        p = start;
        while (p < n && isBlank(text_[p]))
            p = isLineBreak(text_[p]) ? lineBreak(p) : p + 1;
        return token(TokenKind::WhiteSpace, p);
    }
    if (isLetter(c)) {
        while (p < n && isIdentChar(text_[p]))
            ++p;
        return token(TokenKind::Identifier, p);
    }
    if (isDigit(c)) {
        bool isReal = false;
        p = scanNumber(start, isReal);
        return token(isReal ? TokenKind::Real : TokenKind::Integer, p);
    }
    switch (c) {
    case '$':
        while (p < n && isHexDigit(text_[p]))
            ++p;
        return token(TokenKind::HexInt, p);
    case '#':
        if (at(p, '$')) {
            ++p;
            while (p < n && isHexDigit(text_[p]))
                ++p;
            return token(TokenKind::Char, p);
        }
        if (!isDigit(next(p))) return error(TokenizerError::SyntaxError);
        while (p < n && isDigit(text_[p]))
            ++p;
        // "#13a" is an error as a whole and not a character followed by an identifier, whereas
        // "#13#10" gives two Char tokens.
        if (p < n && isLetter(text_[p])) return error(TokenizerError::CharError);
        return token(TokenKind::Char, p);
    case '\'':
        for (;;) {
            if (p >= n || isLineBreak(text_[p])) return error(TokenizerError::StringError);
            if (text_[p] == '\'') {
                // The token includes its outer quotes, and a doubled quote stays doubled: 'it''s'
                // is one token of seven bytes, and '''' is a string holding one quote.
                if (!at(p + 1, '\'')) return token(TokenKind::String, p + 1);
                p += 2;
            } else {
                ++p;
            }
        }
    case '{':
        // Comments do not nest: the first closing brace ends this one, whatever was opened inside
        // it.
        while (p < n && text_[p] != '}')
            p = isLineBreak(text_[p]) ? lineBreak(p) : p + 1;
        if (p >= n) return error(TokenizerError::CommentError);
        return token(TokenKind::Comment, p + 1);
    case '(':
        if (!at(p, '*')) return token(TokenKind::OpenRound, p);
        // Without this step the star of "(*)" would serve as both opening and closing star.
        ++p;
        for (;;) {
            if (p >= n) return error(TokenizerError::CommentError);
            if (text_[p] == '*' && at(p + 1, ')')) return token(TokenKind::Comment, p + 2);
            p = isLineBreak(text_[p]) ? lineBreak(p) : p + 1;
        }
    case '/':
        if (!at(p, '/')) return token(TokenKind::Divide, p);
        // The line break stays outside the comment and is counted by the white-space token that
        // follows. Reaching the end of the text is no error here, unlike in the other comment
        // forms.
        while (p < n && !isLineBreak(text_[p]))
            ++p;
        return token(TokenKind::Comment, p);
    case ':':
        return at(p, '=') ? token(TokenKind::Assignment, p + 1) : token(TokenKind::Colon, p);
    case '<':
        if (at(p, '=')) return token(TokenKind::LessEqual, p + 1);
        if (at(p, '>')) return token(TokenKind::NotEqual, p + 1);
        return token(TokenKind::Less, p);
    case '>':
        return at(p, '=') ? token(TokenKind::GreaterEqual, p + 1) : token(TokenKind::Greater, p);
    case '.':
        // Two dots are tried first. Together with the check in scanNumber this splits "1..2" into
        // Integer, TwoDots and Integer.
        return at(p, '.') ? token(TokenKind::TwoDots, p + 1) : token(TokenKind::Period, p);
    case ';':
        return token(TokenKind::SemiColon, p);
    case ',':
        return token(TokenKind::Comma, p);
    case ')':
        return token(TokenKind::CloseRound, p);
    case '[':
        return token(TokenKind::OpenBlock, p);
    case ']':
        return token(TokenKind::CloseBlock, p);
    case '=':
        return token(TokenKind::Equal, p);
    case '+':
        return token(TokenKind::Plus, p);
    case '-':
        return token(TokenKind::Minus, p);
    case '*':
        return token(TokenKind::Multiply, p);
    case '@':
        return token(TokenKind::AddressOf, p);
    case '^':
        return token(TokenKind::Dereference, p);
    default:
        return error(TokenizerError::SyntaxError);
    }
}

} // namespace tessaline::engine
