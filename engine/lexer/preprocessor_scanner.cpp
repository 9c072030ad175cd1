/*
 * Cuts a script into consecutive chunks held as views of the caller's text, which must therefore
 * outlive the scanner. Each step drops the previous chunk, finds where the new one ends, then
 * walks it to count line breaks and report line starts. The chunks leave no gaps, and strings and
 * comments pass through whole, so a directive written inside a string is not taken for one.
 */
#include "engine/lexer/preprocessor_scanner.h"

namespace tessaline::engine {
namespace {

constexpr bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

TPSPascalPreProcessorParser::TPSPascalPreProcessorParser(std::string_view text, NewLineHandler onNewLine)
    : text_(text), onNewLine_(std::move(onNewLine)) {
    // countLines reports only starts that follow a break, so the first line is reported here, even
    // for an empty text.
    if (onNewLine_) onNewLine_(0);
}

bool TPSPascalPreProcessorParser::Next() {
    pos_ += len_;
    len_ = 0;
    directive_ = false;
    if (pos_ >= text_.size()) return false;
    // Saved before countLines moves row_ and lineStart_ on, so a chunk that spans lines reports
    // where it starts.
    tokenRow_ = row_;
    tokenLineStart_ = lineStart_;
    const std::size_t end = chunkEnd();
    len_ = end - pos_;
    countLines(end);
    return true;
}

std::size_t TPSPascalPreProcessorParser::chunkEnd() {
    const std::size_t n = text_.size();
    const auto at = [&](std::size_t p, char c) { return p < n && text_[p] == c; };
    std::size_t p = pos_ + 1;
    switch (text_[pos_]) {
    case '\'':
        // Ends after the closing quote; an unclosed string ends before the line break
        // and is left for the tokenizer to report.
        while (p < n && !isLineBreak(text_[p])) {
            if (text_[p] == '\'') {
                if (!at(p + 1, '\'')) return p + 1;
                ++p;
            }
            ++p;
        }
        return p;
    case '(':
        if (!at(p, '*')) return p;
        // Steps over the star first, so that the three characters (*) do not close themselves.
        for (++p; p < n; ++p)
            if (text_[p] == '*' && at(p + 1, ')')) return p + 2;
        return n;
    case '/':
        if (!at(p, '/')) return p;
        while (p < n && !isLineBreak(text_[p]))
            ++p;
        return p;
    case '{': {
        const bool dollar = at(p, '$');
        while (p < n && text_[p] != '}')
            ++p;
        if (p >= n) return n; // an unclosed brace is a comment for the tokenizer to report
        directive_ = dollar;
        return p + 1;
    }
    default:
        while (p < n && text_[p] != '\'' && text_[p] != '(' && text_[p] != '/' && text_[p] != '{')
            ++p;
        return p;
    }
}

void TPSPascalPreProcessorParser::countLines(std::size_t end) {
    if (counted_ < pos_) counted_ = pos_;
    while (counted_ < end) {
        const char c = text_[counted_++];
        if (c == '\r' && counted_ < text_.size() && text_[counted_] == '\n') ++counted_;
        if (isLineBreak(c)) {
            ++row_;
            lineStart_ = counted_;
            if (onNewLine_) onNewLine_(static_cast<uint32_t>(counted_));
        }
    }
}

} // namespace tessaline::engine
