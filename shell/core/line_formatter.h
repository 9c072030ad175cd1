#pragma once
// The script line formatter: splits a line into tokens, writes identifiers as the
// dictionary writes them and joins the tokens with single blanks where the spacing rule
// wants one. A line it cannot read is left as it is.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "keyword_list.h"

namespace tessaline::shell {

enum class FormatTokenKind : uint8_t {
    Unscanned = 255,
    Identifier = 1,
    String = 2,
    End = 4,
    Comma = 5,
    Colon = 6,
    Semicolon = 7,
    Comment = 8,
    Integer = 10,
    OpenParen = 11,
    CloseParen = 12,
    Operator = 13,
    Hex = 14,
    Real = 15,
    OpenBracket = 21,
    CloseBracket = 22,
    Range = 23,
    Dot = 24,
};

// Where a line starts: outside comments, or inside a { } or a (* *) comment begun above.
enum class CommentState : uint8_t { None = 0, Brace = 1, Paren = 2 };

struct TToken {
    std::string text;
    FormatTokenKind kind = FormatTokenKind::Unscanned;
    size_t start = 0; // 1-based position in the line
    WordKind wordKind = WordKind::None;
};

// Reads one token from `pos` (0-based, advanced past it); false when the text cannot be
// read. A line that starts inside a comment yields the comment's rest first.
bool NextFormatToken(std::string_view line, size_t& pos, TToken& token, CommentState& inComment);

// The tokens of a whole line (without the end token); false when it cannot be read.
bool tokenizeLine(std::string_view line, CommentState inComment, std::vector<TToken>& tokens);

// Whether a blank goes between two tokens.
bool blankBetween(const TToken& previous, const TToken& next);

// A line in the dictionary's spelling: the number of blanks and tabs it starts with and its
// tokens (none for a blank line), the last one without trailing blanks.
struct FormattedLine {
    size_t indent = 0;
    std::vector<TToken> tokens;
};
// False when the line cannot be read.
bool formatTokens(std::string_view line, CommentState inComment, const TKeyWordList& words,
                  FormattedLine& out);

// Rewrites the line when it can be read: its indentation as blanks, then the tokens in the
// dictionary's spelling joined by the spacing rule. Returns whether the line was read.
bool FormatLine(std::string& line, CommentState inComment, const TKeyWordList& words);

} // namespace tessaline::shell
