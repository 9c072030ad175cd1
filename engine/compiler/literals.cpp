// Literals: numbers with their types, runs of string and character literals, and [ ] constructors.
#include <charconv>
#include <limits>

#include "engine/compiler/parser.h"
#include "engine/compiler/type_checks.h"

namespace tessaline::engine {

using namespace typecheck;

// Turns the current number token into a constant: the token kind picks real or integer, and the
// size of an integer picks its type. A failure reports through err and returns null before next(),
// so the token is not consumed.
ExprPtr ScriptParser::parseNumber() {
    DeclPos pos = here();
    const std::string& text = tok_.GetToken();
    auto e = std::make_unique<Expr>(Expr::Kind::Const);
    e->pos = pos;
    if (is(TokenKind::Real)) {
        long double v = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        if (r.ec != std::errc()) {
            // A number such as "3." is real: parse what precedes the period.
            std::string t = text;
            if (!t.empty() && t.back() == '.') t.pop_back();
            r = std::from_chars(t.data(), t.data() + t.size(), v);
            if (r.ec != std::errc()) {
                err(CompilerError::MathError);
                return nullptr;
            }
        }
        e->type = std(Std::Extended);
        e->cv.f = v;
    } else {
        bool hex = is(TokenKind::HexInt);
        std::string_view digits(text);
        // Drops the one-character prefix, since from_chars reads bare digits even in base 16; a
        // prefix with nothing after it is a syntax error.
        if (hex) digits.remove_prefix(1);
        if (digits.empty()) {
            err(CompilerError::SyntaxError);
            return nullptr;
        }
        uint64_t v = 0;
        auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, hex ? 16 : 10);
        // Hexadecimal digits write bits: up to 16 of them are the Int64 with those bits
        // ($8000000000000000 is its minimum). Decimal text must fit the Int64 range.
        if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() ||
            (!hex && v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))) {
            err(CompilerError::MathError);
            return nullptr;
        }
        // The smallest fitting type wins: 2147483647 is a LongInt, 2147483648 and $FFFFFFFF are
        // LongWord, 4294967296 is an Int64. The comparison is unsigned, so $FFFFFFFFFFFFFFFF lands
        // in Int64 and becomes -1 in the cast below.
        e->type = v < 2147483648ull   ? std(Std::LongInt)
                  : v < 4294967296ull ? std(Std::LongWord)
                                      : std(Std::Int64);
        e->cv.i = static_cast<int64_t>(v);
    }
    e->cv.type = e->type;
    next();
    return e;
}

// Joins adjacent string and character tokens into one constant, gathering UTF-16 units first
// because a later token can still make the whole run wide. 'a'#13'b' gives a String of three
// characters.
ExprPtr ScriptParser::parseLiteralRun() {
    DeclPos pos = here();
    std::u16string text;
    bool wide = false;
    bool lastWasString = false;
    while (is(TokenKind::String) || is(TokenKind::Char)) {
        const std::string& t = tok_.GetToken();
        if (is(TokenKind::String)) {
            // Two string tokens in a row are refused; a character code must stand between them.
            if (lastWasString) {
                err(CompilerError::SyntaxError);
                return nullptr;
            }
            // The bounds leave out the opening and closing quotes.
            for (size_t i = 1; i + 1 < t.size(); ++i) {
                // Without the unsigned cast, a byte above 127 would be sign-extended where char is
                // signed, giving a unit such as 0xFFE9 instead of 0x00E9.
                text.push_back(static_cast<unsigned char>(t[i]));
                if (t[i] == '\'') ++i; // a doubled quote stands for one
            }
            lastWasString = true;
        } else {
            std::string_view d(t);
            d.remove_prefix(1);
            int base = 10;
            if (!d.empty() && d[0] == '$') {
                d.remove_prefix(1);
                base = 16;
            }
            uint32_t v = 0;
            auto r = std::from_chars(d.data(), d.data() + d.size(), v, base);
            // 65535 is the largest value one UTF-16 unit holds.
            if (d.empty() || r.ec != std::errc() || v > 65535) {
                err(CompilerError::CharError);
                return nullptr;
            }
            if (v > 255) wide = true;
            text.push_back(static_cast<char16_t>(v));
            lastWasString = false;
        }
        next();
    }
    if (failed_) return nullptr;
    auto e = std::make_unique<Expr>(Expr::Kind::Const);
    e->pos = pos;
    // A single unit becomes a character, not a string: #65 is a Char and #300 a WideChar, both
    // kept in cv.i. An empty literal falls through to String.
    if (text.size() == 1) {
        e->type = wide ? std(Std::WideChar) : std(Std::Char);
        e->cv.i = text[0];
    } else if (wide) {
        e->type = std(Std::WideString);
        e->cv.ws = std::move(text);
    } else {
        e->type = std(Std::String);
        e->cv.s.reserve(text.size());
        // Narrowing loses nothing here: wide is false, so no unit exceeds 255.
        for (char16_t ch : text)
            e->cv.s.push_back(static_cast<char>(ch));
    }
    e->cv.type = e->type;
    return e;
}

ExprPtr ScriptParser::parseSetOrArrayCtor() {
    auto e = std::make_unique<Expr>(Expr::Kind::ArrayCtor);
    e->pos = here();
    e->type = std(Std::VariantArray);
    next(); // [
    // The empty constructor is accepted only here; after a comma the loop goes straight to
    // parseExpression.
    if (is(TokenKind::CloseBlock)) {
        next();
        return e;
    }
    for (;;) {
        ExprPtr a = parseExpression();
        if (!a) return nullptr;
        // Keeps the height above that of the tallest element, so nested constructors add up.
        e->height = std::max(e->height, a->height + 1);
        e->args.push_back(std::move(a));
        if (is(TokenKind::Comma)) {
            next();
            continue;
        }
        if (!expect(TokenKind::CloseBlock, CompilerError::CloseBlockExpected)) return nullptr;
        return e;
    }
}

} // namespace tessaline::engine
