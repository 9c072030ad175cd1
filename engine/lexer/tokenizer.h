#pragma once
// The compiler's scanner: walks an 8-bit script text and delivers one token at a time
// with its kind, its text, its byte offset, row and column.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/lexer/keywords.h"

namespace tessaline::engine {

class TPSPascalParser {
public:
    using ErrorHandler = std::function<void(TPSPascalParser& parser, TokenizerError kind)>;

    // Takes the text, resets to row 1 and scans the first token.
    void SetText(std::string text);
    // Advances to the next token; comments and white space are skipped unless enabled.
    // After a scan error or at the end of the text the current token stays EndOfText.
    void Next();

    TokenKind CurrTokenId() const { return kind_; }
    // Token text; upper case for identifiers and keywords, empty for symbols.
    const std::string& GetToken() const { return token_; }
    // Token text as written.
    const std::string& OriginalToken() const { return originalToken_; }
    // Byte offset of the token in the text.
    uint32_t CurrTokenPos() const { return static_cast<uint32_t>(pos_); }
    // Length of the token in bytes (0 at the end of the text and after an error).
    uint32_t CurrTokenLength() const { return static_cast<uint32_t>(len_); }
    // 1-based row and column (bytes) of the token's first character.
    uint32_t Row() const { return tokenRow_; }
    uint32_t Col() const { return static_cast<uint32_t>(pos_ - tokenLineStart_ + 1); }

    void setErrorHandler(ErrorHandler h) { onError_ = std::move(h); }

    bool enableComments = false;    // deliver comment tokens
    bool enableWhitespaces = false; // deliver white-space tokens

private:
    struct Scan {
        TokenKind kind;
        std::size_t len;
        TokenizerError error;
    };
    Scan scanToken();
    std::size_t scanNumber(std::size_t p, bool& isReal) const;
    // Skips one line break at p (CR, LF or CR LF) and records the new line.
    std::size_t lineBreak(std::size_t p);
    void fail(TokenizerError error);

    std::string text_;
    std::size_t lineStart_ = 0; // offset just after the last line break scanned
    uint32_t row_ = 1;          // row of lineStart_
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    // Row and line start at the current token's first character. A comment or white-space
    // token may span lines; its position is where it starts.
    uint32_t tokenRow_ = 1;
    std::size_t tokenLineStart_ = 0;
    TokenKind kind_ = TokenKind::EndOfText;
    bool stopped_ = false; // end of text reached or a scan error reported
    std::string token_;
    std::string originalToken_;
    ErrorHandler onError_;
};

} // namespace tessaline::engine
