// Constant folding and literal typing: the folded constant is what the main block assigns
// to a Variant, so its type and bytes are visible in the container.
#include <gtest/gtest.h>

#include <cstring>

#include "compile_helpers.h"
#include "engine/core/extended.h"

namespace tessaline::engine::testing {
namespace {

// Observes constant folding from outside, through the code the compiler emits. foldOf compiles one
// assignment and cuts the constant out of the main routine, and intValue and realValue turn its
// bytes back into numbers. If the compile fails or the code does not start with an assignment of
// an inline constant, the type stays ReturnAddress, so a check of the expected type fails.
struct Folded {
    BaseType type = BaseType::ReturnAddress;
    std::string value; // encoded constant bytes
    std::string message;
};

// Compiles "v := <expr>" and decodes the constant operand of the Assign.
Folded foldOf(const std::string& expr) {
    CompileResult r = compileScript("var v: Variant; begin v := " + expr + "; end.");
    Folded f;
    f.message = r.firstMessage();
    if (!r.ok) return f;
    // Routine 0 is the main block. For a LongInt constant its code is 16 bytes: 11 before the
    // value, 4 of value and 1 for the final Ret.
    const std::string& code = r.container.routines[0].code;
    // Assign, kind 0, var (4), kind 1, type (4), value
    if (code.size() < 11 || code[0] != 0 || code[6] != 1) return f;
    uint32_t typeNo;
    std::memcpy(&typeNo, code.data() + 7, 4);
    f.type = r.container.types.at(typeNo).code;
    size_t valueEnd = code.size() - 1; // Ret
    f.value = code.substr(11, valueEnd - 11);
    return f;
}

// Shorter values are copied into a zeroed 64-bit integer, which relies on a little-endian host.
// S32 then needs its sign restored: -3 is read as 4294967293 until the cast. U32 must stay as
// read, or 4294967295 would turn into -1.
int64_t intValue(const Folded& f) {
    int64_t v = 0;
    std::memcpy(&v, f.value.data(), std::min<size_t>(f.value.size(), 8));
    if (f.type == BaseType::S32) v = static_cast<int32_t>(v);
    return v;
}

// No length is passed on, so the value must hold a whole Extended constant.
long double realValue(const Folded& f) {
    return unpackExtended(reinterpret_cast<const unsigned char*>(f.value.data()));
}

TEST(Folding, IntegerResultsTakeTheLeftType) {
    struct Case {
        const char* expr;
        BaseType type;
        int64_t value;
    };
    // S32 results wrap at 32 bits, so 2147483647 + 1 becomes -2147483648. The shift count is taken
    // modulo 32, which makes 1 shl 33 the same as 1 shl 1. shr fills with zeros: (-1) shr 28 keeps
    // the top four bits and gives 15.
    const Case cases[] = {
        {"7 / 2", BaseType::S32, 3},
        {"7 div 2", BaseType::S32, 3},
        {"-7 div 2", BaseType::S32, -3},
        {"-7 mod 2", BaseType::S32, -1},
        {"2147483647 + 1", BaseType::S32, -2147483648LL},
        {"2147483648", BaseType::U32, 2147483648LL},
        {"4294967295", BaseType::U32, 4294967295LL},
        {"4294967296", BaseType::S64, 4294967296LL},
        {"$FF shl 4", BaseType::S32, 0xFF0},
        {"(-1) shr 28", BaseType::S32, 15},
        {"-1 shr 28", BaseType::S32, 0}, // unary minus takes the whole term
        {"1 shl 33", BaseType::S32, 2},
        {"4294967295 div 2", BaseType::U32, 2147483647},
        {"$F0 and $3C or 1 xor 3", BaseType::S32, (0xF0 & 0x3C) | (1 ^ 3)},
        {"not 0", BaseType::S32, -1},
        {"-(2 + 3) * 4", BaseType::S32, -20},
        {"Ord('A')", BaseType::U32, 65},
    };
    for (const auto& c : cases) {
        Folded f = foldOf(c.expr);
        EXPECT_EQ(f.message, "") << c.expr;
        EXPECT_EQ(f.type, c.type) << c.expr;
        EXPECT_EQ(intValue(f), c.value) << c.expr;
    }
}

TEST(Folding, Reals) {
    Folded f = foldOf("7 / 2.0");
    EXPECT_EQ(f.type, BaseType::Extended);
    EXPECT_EQ(realValue(f), 3.5L);
    f = foldOf("1.5e+3 - 0.5");
    EXPECT_EQ(realValue(f), 1499.5L);
    f = foldOf("3.");
    EXPECT_EQ(realValue(f), 3.0L);
    f = foldOf("2 * 0.25");
    EXPECT_EQ(realValue(f), 0.5L);
}

TEST(Folding, BooleansAndComparisons) {
    struct Case {
        const char* expr;
        int64_t value;
    };
    // Mixed signs compare by value: were -1 converted to U32 it would be 4294967295, and
    // 2147483648 > -1 would be false.
    const Case cases[] = {
        {"1 < 2", 1},           {"2 <= 1", 0},      {"'abc' = 'abc'", 1}, {"'a' < 'b'", 1},
        {"True and False", 0},  {"not False", 1},   {"True xor True", 0}, {"1.5 > 1", 1},
        {"2147483648 > -1", 1}, {"'ab' <> 'a'", 1},
    };
    for (const auto& c : cases) {
        Folded f = foldOf(c.expr);
        EXPECT_EQ(f.type, BaseType::U8) << c.expr; // Boolean
        EXPECT_EQ(intValue(f), c.value) << c.expr;
    }
}

// String constants are a 4-byte length followed by the characters. The expected strings pass their
// size explicitly because the zero bytes in the length would otherwise end them early.
TEST(Folding, LiteralRuns) {
    Folded f = foldOf("'a'#13#10'b'");
    EXPECT_EQ(f.type, BaseType::String);
    EXPECT_EQ(f.value, std::string("\x04\0\0\0a\r\nb", 8));
    f = foldOf("'it''s'");
    EXPECT_EQ(f.value, std::string("\x04\0\0\0it's", 8));
    f = foldOf("'x'");
    EXPECT_EQ(f.type, BaseType::Char);
    f = foldOf("#$41");
    EXPECT_EQ(f.type, BaseType::Char);
    EXPECT_EQ(f.value, "A");
    f = foldOf("#$263A");
    EXPECT_EQ(f.type, BaseType::WideChar);
    f = foldOf("'a'#$263A");
    EXPECT_EQ(f.type, BaseType::WideString);
    f = foldOf("'ab' + 'cd'");
    EXPECT_EQ(f.value, std::string("\x04\0\0\0abcd", 8));
    f = foldOf("''");
    EXPECT_EQ(f.type, BaseType::String);
    EXPECT_EQ(f.value, std::string(4, '\0'));
}

// The text before the expression takes 27 columns, so it starts at column 28 and the div of "1 div
// 0" stands at 30. Changing the wrapper script in foldOf shifts these columns.
TEST(Folding, Errors) {
    EXPECT_EQ(foldOf("1 div 0").message, "[Error] (1:30): Divide by Zero");
    EXPECT_EQ(foldOf("1.0 / 0.0").message, "[Error] (1:32): Divide by Zero");
    EXPECT_EQ(foldOf("1e4000 * 1e4000").message, "[Error] (1:35): Math Error");
}

} // namespace
} // namespace tessaline::engine::testing
