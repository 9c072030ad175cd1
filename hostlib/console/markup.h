#pragma once
// The small markup language of the formatted console writes:
// <b>..</b>, <i>..</i>, <u>..</u>, <s>..</s> and <c:COLOUR>..</c>, where COLOUR is $RRGGBB-style
// hex (a Windows colour value, so $FF is red), a decimal value or a colour name.
// Malformed markup never fails: it is shown as text or dropped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::hostlib {

enum class MarkupTokenKind : uint8_t {
    None = 0,
    Text = 1,
    BoldOn = 2,
    BoldOff = 3,
    ItalicOn = 4,
    ItalicOff = 5,
    UnderlineOn = 6,
    UnderlineOff = 7,
    StrikeOutOn = 8,
    StrikeOutOff = 9,
    PushColor = 10,
    PopColor = 11,
};

struct MarkupToken {
    MarkupTokenKind kind = MarkupTokenKind::None;
    std::string text;
    uint32_t color = 0;
};

// Console style bits.
enum ConsoleStyleBits : uint8_t {
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleUnderline = 4,
    kStyleStrikeOut = 8,
};

// Reads one token from the 1-based `position`, advancing it past the token; false when no
// further token exists.
bool NextMarkupToken(std::string_view text, size_t& position, MarkupToken& token);

struct MarkupRun {
    std::string text;
    uint32_t color = 0;
    uint8_t style = 0;
};

// The runs of a formatted text, starting from the console's current colour and style.
// Closing a colour never pops the console colour itself.
std::vector<MarkupRun> ParseMarkup(std::string_view text, uint32_t consoleColor, uint8_t consoleStyle);

} // namespace tessaline::hostlib
