// Tokenizes arbitrary bytes to the end, with and without comment and white-space tokens,
// and checks that tokens move forward, stay inside the text, carry the right row and
// column, and that the stream ends exactly at the end of the text or at one error.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/lexer/tokenizer.h"

using tessaline::engine::TokenizerError;
using tessaline::engine::TokenKind;
using tessaline::engine::TPSPascalParser;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Row and column counted independently, moving forward only.
struct LineCounter {
    const std::string& text;
    uint32_t at = 0, row = 1, lineStart = 0;
    void advanceTo(uint32_t pos) {
        for (; at < pos; ++at) {
            const char c = text[at];
            if (c == '\n' || (c == '\r' && !(at + 1 < text.size() && text[at + 1] == '\n'))) {
                ++row;
                lineStart = at + 1;
            }
        }
    }
};

// Identifiers, keywords, numbers, strings and character literals carry their text.
bool hasText(TokenKind k) {
    const auto code = static_cast<uint8_t>(k);
    return k == TokenKind::Identifier || tessaline::engine::isKeyword(k) ||
           (code >= static_cast<uint8_t>(TokenKind::Integer) &&
            code <= static_cast<uint8_t>(TokenKind::HexInt));
}

void run(const std::string& text, bool everything) {
    TPSPascalParser p;
    p.enableComments = everything;
    p.enableWhitespaces = everything;
    int errors = 0;
    p.setErrorHandler([&](TPSPascalParser&, TokenizerError e) {
        check(e != TokenizerError::None);
        ++errors;
    });
    p.SetText(text);
    LineCounter lines{text};
    uint32_t lastEnd = 0;
    for (std::size_t steps = 0;; ++steps) {
        check(steps <= text.size() + 1);
        const uint32_t pos = p.CurrTokenPos();
        const uint32_t len = p.CurrTokenLength();
        check(pos >= lastEnd);
        check(pos <= text.size() && len <= text.size() - pos);
        lines.advanceTo(pos);
        check(p.Row() == lines.row);
        check(p.Col() == pos - lines.lineStart + 1);
        if (p.CurrTokenId() == TokenKind::EndOfText) {
            check(len == 0 && p.GetToken().empty() && p.OriginalToken().empty());
            check(errors <= 1);
            // Without an error the stream ends only just past the last byte.
            if (errors == 0) check(pos == text.size());
            break;
        }
        check(len > 0);
        check(errors == 0);
        // With every token delivered, tokens tile the text.
        if (everything) check(pos == lastEnd);
        if (hasText(p.CurrTokenId())) check(p.OriginalToken() == text.substr(pos, len));
        lastEnd = pos + len;
        p.Next();
    }
    // Further calls keep the stream ended and report nothing more.
    p.Next();
    check(p.CurrTokenId() == TokenKind::EndOfText && errors <= 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    run(text, false);
    run(text, true);
    return 0;
}
