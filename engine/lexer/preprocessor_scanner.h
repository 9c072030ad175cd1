#pragma once
// The preprocessor's coarse scanner: splits a script text into chunks that matter for
// directives (strings, comments, directives) and runs of everything else, and counts lines.
#include <cstdint>
#include <functional>
#include <string_view>

namespace tessaline::engine {

class TPSPascalPreProcessorParser {
public:
    // Called with 0 for the first line and with the offset of every further line start.
    using NewLineHandler = std::function<void(uint32_t lineStart)>;

    TPSPascalPreProcessorParser(std::string_view text, NewLineHandler onNewLine);

    // Steps to the next chunk; false at the end of the text.
    bool Next();

    std::string_view Token() const { return text_.substr(pos_, len_); }
    // A brace comment whose first character after the brace is '$' and that is closed.
    bool IsDirective() const { return directive_; }
    uint32_t Pos() const { return static_cast<uint32_t>(pos_); }
    // Row and column (1-based, bytes) of the chunk's first character.
    uint32_t Row() const { return tokenRow_; }
    uint32_t Col() const { return static_cast<uint32_t>(pos_ - tokenLineStart_ + 1); }
    // Offset of the start of the line holding the chunk's first character.
    uint32_t LineStart() const { return static_cast<uint32_t>(tokenLineStart_); }

private:
    std::size_t chunkEnd(); // also sets directive_
    void countLines(std::size_t end);

    std::string_view text_;
    NewLineHandler onNewLine_;
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool directive_ = false;
    std::size_t counted_ = 0; // line breaks before this offset have been counted
    std::size_t lineStart_ = 0;
    uint32_t row_ = 1;
    std::size_t tokenLineStart_ = 0;
    uint32_t tokenRow_ = 1;
};

} // namespace tessaline::engine
