#include "line_formatter.h"

#include <cstring>

namespace tessaline::shell {

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isWordChar(char c) {
    return isLetter(c) || isDigit(c);
}

char at(std::string_view s, size_t i) {
    return i < s.size() ? s[i] : '\0';
}

// What may follow a number, an identifier or a closing quote.
bool validFollower(std::string_view s, size_t i) {
    if (i >= s.size()) return true;
    const char c = s[i];
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || std::strchr("()*+-/:<=>[]^,;{.", c) != nullptr;
}

// Whether an operand may start after an operator.
bool operandMayFollow(std::string_view s, size_t i) {
    if (i >= s.size()) return true;
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 32) return c == '\t' || c == '\n' || c == '\r';
    if (c >= 124) return false;
    return std::strchr("!\"#%&)*,.:;<=>?\\]`", c) == nullptr;
}

bool ieq(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    return true;
}

} // namespace

bool NextFormatToken(std::string_view s, size_t& pos, TToken& t, CommentState& inComment) {
    t = TToken{};
    if (inComment != CommentState::None) {
        const std::string_view closer = inComment == CommentState::Brace ? "}" : "*)";
        const size_t close = s.find(closer, pos);
        const size_t end = close == std::string_view::npos ? s.size() : close + closer.size();
        t.text = std::string(s.substr(pos, end - pos));
        t.kind = FormatTokenKind::Comment;
        t.start = pos + 1;
        pos = end;
        inComment = CommentState::None;
        return true;
    }
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\r' || s[pos] == '\n'))
        ++pos;
    const size_t begin = pos;
    t.start = begin + 1;
    auto finish = [&](FormatTokenKind k, size_t end) {
        t.kind = k;
        t.text = std::string(s.substr(begin, end - begin));
        pos = end;
        return true;
    };
    if (pos >= s.size()) return finish(FormatTokenKind::End, pos);
    const char c = s[pos];

    if (isLetter(c) || ((c == '@' || c == '^') && isLetter(at(s, pos + 1)))) {
        size_t i = pos + 1;
        for (;;) {
            while (isWordChar(at(s, i)))
                ++i;
            if (at(s, i) == '^') ++i;
            if (at(s, i) == '.' && isWordChar(at(s, i + 1)) && !ieq(s.substr(begin, i - begin), "end")) {
                ++i;
                continue;
            }
            break;
        }
        if (!validFollower(s, i)) return false;
        return finish(FormatTokenKind::Identifier, i);
    }
    if (isDigit(c)) {
        size_t i = pos;
        while (isDigit(at(s, i)))
            ++i;
        FormatTokenKind k = FormatTokenKind::Integer;
        if (at(s, i) == '.' && isDigit(at(s, i + 1))) {
            k = FormatTokenKind::Real;
            ++i;
            while (isDigit(at(s, i)))
                ++i;
        }
        if (at(s, i) == 'e' || at(s, i) == 'E') {
            size_t j = i + 1;
            if (at(s, j) == '+' || at(s, j) == '-') ++j;
            if (isDigit(at(s, j))) {
                k = FormatTokenKind::Real;
                i = j;
                while (isDigit(at(s, i)))
                    ++i;
            }
        }
        if (!validFollower(s, i)) return false;
        return finish(k, i);
    }
    if (c == '$') {
        size_t i = pos + 1;
        while (isHexDigit(at(s, i)))
            ++i;
        if (i == pos + 1 || !validFollower(s, i)) return false;
        return finish(FormatTokenKind::Hex, i);
    }
    if (c == '\'') {
        size_t i = pos + 1;
        for (;;) {
            if (i >= s.size() || s[i] == '\n' || s[i] == '\r') return false;
            if (s[i] == '\'') {
                if (at(s, i + 1) == '\'') {
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            ++i;
        }
        if (!validFollower(s, i)) return false;
        return finish(FormatTokenKind::String, i);
    }
    if (c == '/' && at(s, pos + 1) == '/') {
        size_t i = pos;
        while (i < s.size() && s[i] != '\n' && s[i] != '\r')
            ++i;
        return finish(FormatTokenKind::Comment, i);
    }
    if (c == '{' || (c == '(' && at(s, pos + 1) == '*')) {
        const std::string_view closer = c == '{' ? "}" : "*)";
        const size_t close = s.find(closer, pos + (c == '{' ? 1 : 2));
        const size_t lineEnd = std::min(s.find('\n', pos), s.size());
        const size_t end =
            close != std::string_view::npos && close < lineEnd ? close + closer.size() : lineEnd;
        return finish(FormatTokenKind::Comment, end);
    }
    switch (c) {
    case '(':
        return finish(FormatTokenKind::OpenParen, pos + 1);
    case ')':
        return finish(FormatTokenKind::CloseParen, pos + 1);
    case ',':
        return finish(FormatTokenKind::Comma, pos + 1);
    case ';':
        return finish(FormatTokenKind::Semicolon, pos + 1);
    case '[':
        return finish(FormatTokenKind::OpenBracket, pos + 1);
    case ']':
        return finish(FormatTokenKind::CloseBracket, pos + 1);
    case '.':
        return at(s, pos + 1) == '.' ? finish(FormatTokenKind::Range, pos + 2)
                                     : finish(FormatTokenKind::Dot, pos + 1);
    default:
        break;
    }
    size_t opEnd = 0;
    if (c == ':') {
        if (at(s, pos + 1) != '=') return finish(FormatTokenKind::Colon, pos + 1);
        opEnd = pos + 2;
    } else if (c == '<' && (at(s, pos + 1) == '=' || at(s, pos + 1) == '>')) {
        opEnd = pos + 2;
    } else if (c == '>' && at(s, pos + 1) == '=') {
        opEnd = pos + 2;
    } else if (std::strchr("/<>*=+-", c)) {
        opEnd = pos + 1;
    } else {
        return false; // a character that starts no token
    }
    if (!operandMayFollow(s, opEnd)) return false;
    return finish(FormatTokenKind::Operator, opEnd);
}

bool tokenizeLine(std::string_view line, CommentState inComment, std::vector<TToken>& tokens) {
    tokens.clear();
    size_t pos = 0;
    for (;;) {
        const size_t before = pos;
        TToken t;
        if (!NextFormatToken(line, pos, t, inComment)) return false;
        if (t.kind == FormatTokenKind::End) return true;
        if (pos == before) return false;
        tokens.push_back(std::move(t));
    }
}

bool blankBetween(const TToken& p, const TToken& q) {
    using K = FormatTokenKind;
    if (p.kind == K::OpenParen || p.kind == K::OpenBracket || p.kind == K::Range || p.kind == K::Dot)
        return false;
    switch (q.kind) {
    case K::Comma:
    case K::Colon:
    case K::Semicolon:
    case K::CloseParen:
    case K::CloseBracket:
    case K::Range:
    case K::Dot:
        return false;
    case K::OpenParen:
    case K::OpenBracket:
        return p.kind != K::Identifier || p.wordKind == WordKind::Keyword;
    default:
        return true;
    }
}

bool formatTokens(std::string_view line, CommentState inComment, const TKeyWordList& words,
                  FormattedLine& out) {
    out.indent = 0;
    out.tokens.clear();
    while (out.indent < line.size() && (line[out.indent] == ' ' || line[out.indent] == '\t'))
        ++out.indent;
    if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return true;
    if (!tokenizeLine(line.substr(out.indent), inComment, out.tokens)) return false;
    for (TToken& t : out.tokens)
        if (t.kind == FormatTokenKind::Identifier) {
            t.wordKind = words.KindOf(t.text);
            t.text = words.DisplayName(t.text);
        }
    // A comment may end in blanks; the written line never does.
    if (!out.tokens.empty()) {
        std::string& last = out.tokens.back().text;
        while (!last.empty() && (last.back() == ' ' || last.back() == '\t'))
            last.pop_back();
    }
    return true;
}

bool FormatLine(std::string& line, CommentState inComment, const TKeyWordList& words) {
    FormattedLine f;
    if (!formatTokens(line, inComment, words, f)) return false;
    if (f.tokens.empty()) return true; // a blank line stays as it is
    std::string out(f.indent, ' ');
    for (size_t i = 0; i < f.tokens.size(); ++i) {
        if (i > 0 && blankBetween(f.tokens[i - 1], f.tokens[i])) out += ' ';
        out += f.tokens[i].text;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t'))
        out.pop_back();
    line = std::move(out);
    return true;
}

} // namespace tessaline::shell
