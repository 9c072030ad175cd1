#pragma once
// Token kinds, tokenizer error kinds and the keyword table, each written once.
#include <cstdint>
#include <span>
#include <string_view>

namespace tessaline::engine {

// The reserved words: X(enumerator, upper-case text, kind code). Kind codes are fixed
// (the compiler and the syntax colouring store them); the lookup table sorted by text
// is derived from this list in keywords.cpp.
// clang-format off
#define TESSALINE_KEYWORDS(X)                                                                          \
    X(And, "AND", 31) X(Array, "ARRAY", 32) X(Begin, "BEGIN", 33) X(Case, "CASE", 34)                  \
    X(Const, "CONST", 35) X(Div, "DIV", 36) X(Do, "DO", 37) X(DownTo, "DOWNTO", 38)                    \
    X(Else, "ELSE", 39) X(End, "END", 40) X(For, "FOR", 41) X(Function, "FUNCTION", 42)                \
    X(If, "IF", 43) X(In, "IN", 44) X(Mod, "MOD", 45) X(Not, "NOT", 46) X(Of, "OF", 47)                \
    X(Or, "OR", 48) X(Procedure, "PROCEDURE", 49) X(Program, "PROGRAM", 50)                            \
    X(Repeat, "REPEAT", 51) X(Record, "RECORD", 52) X(Set, "SET", 53) X(Shl, "SHL", 54)                \
    X(Shr, "SHR", 55) X(Then, "THEN", 56) X(To, "TO", 57) X(Type, "TYPE", 58)                          \
    X(Until, "UNTIL", 59) X(Uses, "USES", 60) X(Var, "VAR", 61) X(While, "WHILE", 62)                  \
    X(With, "WITH", 63) X(Xor, "XOR", 64) X(Exit, "EXIT", 65) X(Class, "CLASS", 66)                    \
    X(Constructor, "CONSTRUCTOR", 67) X(Destructor, "DESTRUCTOR", 68)                                  \
    X(Inherited, "INHERITED", 69) X(Private, "PRIVATE", 70) X(Public, "PUBLIC", 71)                    \
    X(Published, "PUBLISHED", 72) X(Protected, "PROTECTED", 73) X(Property, "PROPERTY", 74)            \
    X(Virtual, "VIRTUAL", 75) X(Override, "OVERRIDE", 76) X(As, "AS", 77) X(Is, "IS", 78)              \
    X(Unit, "UNIT", 79) X(Try, "TRY", 80) X(Except, "EXCEPT", 81) X(Finally, "FINALLY", 82)            \
    X(External, "EXTERNAL", 83) X(Forward, "FORWARD", 84) X(Export, "EXPORT", 85)                      \
    X(Label, "LABEL", 86) X(Goto, "GOTO", 87) X(Chr, "CHR", 88) X(Ord, "ORD", 89)                      \
    X(Interface, "INTERFACE", 90) X(Implementation, "IMPLEMENTATION", 91) X(Out, "OUT", 92)            \
    X(Nil, "NIL", 93)
// clang-format on

// Token kinds: the tokenizer's kind codes, 0..93 (keywords 31..93).
enum class TokenKind : uint8_t {
    EndOfText = 0, // also the kind after a scan error
    Comment = 1,
    WhiteSpace = 2,
    Identifier = 3,
    SemiColon = 4,
    Comma = 5,
    Period = 6,
    Colon = 7,
    OpenRound = 8,
    CloseRound = 9,
    OpenBlock = 10,
    CloseBlock = 11,
    Assignment = 12,
    Equal = 13,
    NotEqual = 14,
    Greater = 15,
    GreaterEqual = 16,
    Less = 17,
    LessEqual = 18,
    Plus = 19,
    Minus = 20,
    Divide = 21,
    Multiply = 22,
    Integer = 23,
    Real = 24,
    String = 25, // with its quotes, doubled quotes still doubled
    Char = 26,   // #nn or #$hh as written
    HexInt = 27, // $hh as written
    AddressOf = 28,
    Dereference = 29,
    TwoDots = 30,
#define X(name, text, code) name = code,
    TESSALINE_KEYWORDS(X)
#undef X
};

enum class TokenizerError : uint8_t {
    None = 0,
    CommentError = 1,
    StringError = 2,
    CharError = 3,
    SyntaxError = 4
};

struct KeywordEntry {
    std::string_view text; // upper case
    TokenKind kind;
};

inline constexpr std::size_t kKeywordCount = 0
#define X(name, text, code) +1
    TESSALINE_KEYWORDS(X)
#undef X
    ;

// Keyword lookup: binary search over the entries sorted by upper-case text.
// Returns TokenKind::Identifier when `upper` is no keyword.
TokenKind keywordKind(std::string_view upper);
// The keyword table sorted by text (for syntax colouring and completion).
std::span<const KeywordEntry> keywords();

constexpr bool isKeyword(TokenKind k) {
    return static_cast<uint8_t>(k) >= static_cast<uint8_t>(TokenKind::And);
}

} // namespace tessaline::engine
