/*
 * Turns text with inline style and colour tags into runs that each carry one colour and one style.
 * ParseMarkup calls NextMarkupToken in a loop, and the two share a 1-based position that moves
 * forward on every successful call. The tokenizer is a character-by-character state machine that
 * knows nothing of nesting. ParseMarkup keeps the nesting: colours on a stack, styles as plain
 * bits. The numeric values of MarkupTokenKind are computed from state numbers here, so the enum
 * and the states must change together.
 */
#include "markup.h"

#include "colors.h"

#include <charconv>

namespace tessaline::hostlib {

namespace {

// Records which notation the tag's value was written in, so that convertColor knows how to read
// the collected characters.
enum class ValueKind { None, Hex, Decimal, Name };

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::optional<uint32_t> convertColor(ValueKind kind, const std::string& value) {
    switch (kind) {
    case ValueKind::Hex: {
        // More than six hex digits would not fit a 24-bit colour. The digits were already checked
        // by state 7, so from_chars needs no error test here.
        if (value.empty() || value.size() > 6) return std::nullopt;
        uint32_t v = 0;
        std::from_chars(value.data(), value.data() + value.size(), v, 16);
        return v;
    }
    case ValueKind::Decimal: {
        if (value.size() > 8) return std::nullopt;
        uint32_t v = 0;
        auto r = std::from_chars(value.data(), value.data() + value.size(), v, 10);
        if (r.ec != std::errc() || r.ptr != value.data() + value.size()) return std::nullopt;
        // Eight digits fit in 32 bits but can exceed 24, so the high byte is cut off: 16777217
        // becomes 1.
        return v & 0xFFFFFF;
    }
    case ValueKind::Name:
        return markupColorByName(value);
    case ValueKind::None:
        break;
    }
    return std::nullopt;
}

} // namespace

// Position must be at least 1 on entry, because the character read is text[position - 1]. At the
// end of the text it rests at size + 1, so a further call returns false.
bool NextMarkupToken(std::string_view text, size_t& position, MarkupToken& token) {
    // Kind None means that no plain text has been seen in this call; the branches for '<' and for
    // the end of the text depend on it.
    token = MarkupToken{};
    std::string value;
    ValueKind valueKind = ValueKind::None;
    int state = 0;
    const size_t start = position; // 1-based
    // Takes everything from where this call began, so a failed tag's characters come back along
    // with the text after it.
    auto textFrom = [&](size_t endExclusive) {
        size_t from = start - 1, to = endExclusive - 1;
        return from < to ? std::string(text.substr(from, to - from)) : std::string();
    };

    for (;;) {
        if (position > text.size()) {
            // A tag still open at the end leaves the kind at None and is dropped: "a<b" gives the
            // text "a" and then no more tokens.
            if (token.kind != MarkupTokenKind::None) {
                token.text = textFrom(text.size() + 1);
                return true;
            }
            return false;
        }
        const char c = text[position - 1];
        const char lc = lower(c);
        switch (state) {
        case 0:
            if (c == '<') {
                // Text ends before the '<', which is left unconsumed so that the next call starts
                // on the tag.
                if (token.kind == MarkupTokenKind::Text) {
                    token.text = textFrom(position);
                    return true;
                }
                state = 1;
            } else {
                token.kind = MarkupTokenKind::Text;
            }
            break;
        case 1:
            // Blanks are skipped between the parts of a tag, so "< b >" works like "<b>".
            if (isBlank(c)) break;
            if (c == '/')
                state = 15;
            else if (lc == 'b')
                state = 2;
            else if (lc == 'i')
                state = 3;
            else if (lc == 'u')
                state = 4;
            else if (lc == 's')
                state = 5;
            else if (lc == 'c')
                state = 6;
            else {
                // An unknown letter makes the '<' ordinary text, so "<x>" is shown unchanged.
                token.kind = MarkupTokenKind::Text;
                state = 0;
            }
            break;
        case 2:
        case 3:
        case 4:
        case 5:
            if (isBlank(c)) break;
            if (c == '>') {
                ++position;
                // Maps states 2 to 5 onto the even "on" kinds: state 3 gives 2 + 1 * 2 = 4,
                // ItalicOn.
                token.kind = static_cast<MarkupTokenKind>(2 + (state - 2) * 2);
                return true;
            }
            // The kind stays None here, so the text only begins with the next plain character:
            // "<bq>hi" is returned whole, while "<bq" at the end is dropped.
            state = 0;
            break;
        case 6:
            if (isBlank(c)) break;
            state = c == ':' ? 11 : 0;
            break;
        case 11:
            if (isBlank(c)) break;
            if (c == '$') {
                // The '$' is not stored, since from_chars accepts bare hex digits only. The other
                // two notations store their first character because it is part of the value.
                valueKind = ValueKind::Hex;
                state = 7;
            } else if (c >= '0' && c <= '9') {
                valueKind = ValueKind::Decimal;
                value.push_back(c);
                state = 8;
            } else if (lc == 'c') {
                valueKind = ValueKind::Name;
                value.push_back(c);
                state = 10;
            } else {
                state = 0;
            }
            break;
        case 7:
        case 8:
        case 10:
            if ((state == 7 && isHexDigit(c)) || (state == 8 && c >= '0' && c <= '9') ||
                (state == 10 && isLetter(c)))
                value.push_back(c);
            else if (isBlank(c))
                state = 9;
            else if (c == '>')
                state = 12;
            else
                state = 0;
            break;
        case 9:
            if (isBlank(c)) break;
            state = c == '>' ? 12 : 0;
            break;
        case 12:
            // The colour tag is complete; the current character is not consumed.
            token.kind = MarkupTokenKind::Text;
            // A value that cannot be converted, as in "<c:$>", yields a Text token with empty
            // text, so the tag vanishes and the colour stays as it was.
            if (auto color = convertColor(valueKind, value)) {
                token.kind = MarkupTokenKind::PushColor;
                token.color = *color;
            }
            // The '>' was consumed on entering this state, so position already points at the first
            // character after the tag.
            return true;
        case 15:
            if (isBlank(c)) break;
            if (lc == 'b')
                state = 16;
            else if (lc == 'i')
                state = 17;
            else if (lc == 'u')
                state = 18;
            else if (lc == 's')
                state = 19;
            else if (lc == 'c')
                state = 20;
            else {
                token.kind = MarkupTokenKind::Text;
                state = 0;
            }
            break;
        default: // 16..20
            if (isBlank(c)) break;
            if (c == '>') {
                ++position;
                // Maps states 16 to 20 onto the odd "off" kinds: 16 gives 3, BoldOff, and 20 gives
                // 3 + 4 * 2 = 11, PopColor.
                token.kind = static_cast<MarkupTokenKind>(3 + (state - 16) * 2);
                return true;
            }
            state = 0;
            break;
        }
        ++position;
    }
}

std::vector<MarkupRun> ParseMarkup(std::string_view text, uint32_t consoleColor, uint8_t consoleStyle) {
    std::vector<MarkupRun> runs;
    std::vector<uint32_t> colors{consoleColor};
    // Keeps just the four bits that ConsoleStyleBits defines.
    uint8_t style = consoleStyle & 0x0F;
    size_t position = 1;
    MarkupToken token;
    while (NextMarkupToken(text, position, token)) {
        switch (token.kind) {
        case MarkupTokenKind::Text:
            // Moving the text out is fine because the next call resets the token first.
            runs.push_back({std::move(token.text), colors.back(), style});
            break;
        case MarkupTokenKind::BoldOn:
        case MarkupTokenKind::ItalicOn:
        case MarkupTokenKind::UnderlineOn:
        case MarkupTokenKind::StrikeOutOn:
            // Kinds 2, 4, 6 and 8 become bits 1, 2, 4 and 8. Styles are not counted, so one
            // closing tag ends a style however often it was opened, even one inherited from the
            // console.
            style |= static_cast<uint8_t>(1u << ((static_cast<int>(token.kind) - 2) / 2));
            break;
        case MarkupTokenKind::BoldOff:
        case MarkupTokenKind::ItalicOff:
        case MarkupTokenKind::UnderlineOff:
        case MarkupTokenKind::StrikeOutOff:
            style &= static_cast<uint8_t>(~(1u << ((static_cast<int>(token.kind) - 3) / 2)));
            break;
        case MarkupTokenKind::PushColor:
            colors.push_back(token.color);
            break;
        case MarkupTokenKind::PopColor:
            if (colors.size() > 1) colors.pop_back();
            break;
        case MarkupTokenKind::None:
            break;
        }
    }
    return runs;
}

} // namespace tessaline::hostlib
