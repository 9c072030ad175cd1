/*
 * Compares the number and text conversions and the Extended math routines with fixed expected
 * values, mostly kept in tables that a loop walks. Refused text must raise ExceptionError, whose
 * param() holds the message, while StrToIntDef gives its default for the same text. A fault in a
 * math routine must raise MathError instead. The tests share no variables, but the locale test
 * changes the numeric locale of the whole process and puts it back at its end.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "engine/stdlib/errors.h"
#include "engine/stdlib/math_routines.h"
#include "engine/stdlib/number_text.h"

namespace tessaline::engine::stdlib {
namespace {

TEST(NumberText, Int64ToStr) {
    EXPECT_EQ(Int64ToStr(0), "0");
    // Written as a difference because 2147483648 does not fit an int, so a minus sign before it
    // would not give an int constant.
    EXPECT_EQ(Int64ToStr(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(Int64ToStr(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(Int64ToStr(1234567890123LL), "1234567890123");
}

// Accepted forms agree with Free Pascal's StrToInt; overflow is an error (Free Pascal
// wraps decimal text beyond the range, this library refuses it, as the usual rule does).
TEST(NumberText, StrToIntAcceptedForms) {
    struct Case {
        const char* s;
        LongInt expected;
    };
    // Hexadecimal text fills the 32 bits as a pattern, so $FFFFFFFF is -1, while a sign before the
    // prefix negates the value: -$10 is -16.
    const Case cases[] = {
        {"12", 12},
        {" 12", 12},
        {"\t5", 5},
        {"+7", 7},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"$FF", 255},
        {"$ff", 255},
        {"$FFFFFFFF", -1},
        {"0x10", 16},
        {"-$10", -16},
        {"007", 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToInt(c.s), c.expected) << c.s;
}

TEST(NumberText, StrToIntRejectsWithItsMessage) {
    // Blanks are accepted before the number but not after it. 2147483648 and -2147483649 are the
    // first values outside the range on either side, and $100000000 needs a 33rd bit.
    const char* bad[] = {"abc",        "",    "12 ", "$",  "2147483648", "-2147483649",
                         "$100000000", "1.5", "+",   "0x", "1e3",        " "};
    for (const char* s : bad) {
        try {
            StrToInt(s);
            // FAIL() returns from the test instead of throwing, so the catch below cannot swallow
            // it.
            FAIL() << "accepted " << s;
        } catch (const ExceptionError& e) {
            EXPECT_EQ(e.code(), ExecError::erException);
            EXPECT_EQ(e.param(), "'" + std::string(s) + "' is not a valid integer value");
        }
        EXPECT_EQ(StrToIntDef(s, -99), -99) << s;
    }
    EXPECT_EQ(StrToIntDef("42", -99), 42);
    // what() puts "Exception: " before the message, which param() gives without it.
    try {
        StrToInt("abc");
    } catch (const StdlibError& e) {
        EXPECT_STREQ(e.what(), "Exception: 'abc' is not a valid integer value");
    }
}

// Every integer reader takes the same hexadecimal prefixes.
TEST(NumberText, HexadecimalPrefixesAreTheSameForEveryReader) {
    // One blank or sign may stand before the prefix, and the letter x counts in either case, with
    // or without the 0.
    const char* sixteen[] = {"$10", "0x10", "0X10", "x10", "X10", " $10", "+x10"};
    for (const char* s : sixteen) {
        EXPECT_EQ(StrToInt(s), 16) << s;
        EXPECT_EQ(StrToIntDef(s, -99), 16) << s;
        EXPECT_EQ(StrToInt64(s), 16) << s;
    }
    // A prefix needs at least one digit directly after it, and a second prefix is not a digit.
    const char* bad[] = {"x", "0x", "$", "x$10", "0x$10", "$x10", "xx10", "x 10"};
    for (const char* s : bad) {
        EXPECT_THROW(StrToInt(s), ExceptionError) << s;
        EXPECT_EQ(StrToIntDef(s, -99), -99) << s;
        EXPECT_THROW(StrToInt64(s), ExceptionError) << s;
    }
    EXPECT_EQ(StrToInt("-xFF"), -255);
    // Sixteen digits fill all 64 bits, so the pattern is read as two's complement: -2147483648,
    // not a large positive number.
    EXPECT_EQ(StrToInt64("xFFFFFFFF80000000"), int64_t{-2147483648});
}

TEST(NumberText, StrToInt64Range) {
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    // 2 to the power 32, which would become 0 if the value passed through 32 bits.
    EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
    EXPECT_THROW(StrToInt64("9223372036854775808"), ExceptionError);
    EXPECT_THROW(StrToInt64("$10000000000000000"), ExceptionError);
    EXPECT_THROW(StrToInt64("x"), ExceptionError);
}

TEST(NumberText, StrToFloatUsesThePeriod) {
    struct Case {
        const char* s;
        Extended expected;
    };
    // Spaces are allowed on both sides here, unlike in StrToInt. A value too small for Extended,
    // such as 1e-6000, becomes 0 and is no error.
    const Case cases[] = {
        {"1.5", 1.5L},    {"-2", -2.0L},      {"  3.25  ", 3.25L}, {".5", 0.5L}, {"5.", 5.0L},
        {"1e3", 1000.0L}, {"1.5E-2", 0.015L}, {"+4", 4.0L},        {"0", 0.0L},  {"1e-6000", 0.0L},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToFloat(c.s), c.expected) << c.s;
    // inf, nan, 0x1p3 and a leading tab are forms that the C function strtold takes, so they must
    // be refused separately. Unlike underflow, the overflow of 1e99999 is an error.
    const char* bad[] = {"",   "abc", "1,5", "1.5x", "inf", "nan",     "0x1p3",
                         "1e", "1e+", ".",   "-",    "1 5", "1e99999", "\t1"};
    for (const char* s : bad) {
        try {
            StrToFloat(s);
            FAIL() << "accepted " << s;
        } catch (const ExceptionError& e) {
            EXPECT_EQ(e.param(), "Invalid float");
        }
    }
}

TEST(NumberText, FloatToStrHasTwelveDecimals) {
    struct Case {
        Extended e;
        const char* expected;
    };
    // Values that round to zero lose their minus sign. Only 18 significant digits are kept and
    // zeros fill the rest: 1234567.123456789012345 keeps 7 digits before the point and 11 after
    // it, so the twelfth decimal is 0.
    const Case cases[] = {
        {1.5L, "1.500000000000"},
        {-2.0L, "-2.000000000000"},
        {0.0L, "0.000000000000"},
        {-0.0L, "0.000000000000"},
        {-1e-20L, "0.000000000000"},
        {1.0L / 3, "0.333333333333"},
        {2.0L / 3, "0.666666666667"},
        {123456789.125L, "123456789.125000000000"},
        {5e-13L, "0.000000000001"},
        {1e18L, "1000000000000000000.000000000000"},
        {1e30L, "1000000000000000000000000000000.000000000000"},
        {-123456789012345678.9L, "-123456789012345679.000000000000"},
        {1234567.123456789012345L, "1234567.123456789010"},
        {999999.9999999999999L, "1000000.000000000000"},
        {9999999.99999999999999L, "10000000.000000000000"},
        {123456.5L, "123456.500000000000"},
        {std::numeric_limits<Extended>::infinity(), "INF"},
        {-std::numeric_limits<Extended>::infinity(), "-INF"},
        {std::numeric_limits<Extended>::quiet_NaN(), "NAN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStr(c.e), c.expected);
    // The largest Extended has 4933 digits before the point; the point and twelve decimals add 13.
    // Its 18 kept digits end in 177 after rounding, and the 19th is already a filling zero.
    EXPECT_EQ(FloatToStr(std::numeric_limits<Extended>::max()).size(), 4933u + 13u);
    EXPECT_EQ(FloatToStr(std::numeric_limits<Extended>::max()).substr(0, 19), "1189731495357231770");
}

TEST(NumberText, IndependentOfTheProcessLocale) {
    // A locale with a decimal comma must not change the text in either direction.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale may overwrite the text that the returned pointer refers to.
    std::string saved = old ? old : "C";
    // A failed setlocale leaves the locale as it was, so skipping here has nothing to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(FloatToStr(1.5L), "1.500000000000");
    EXPECT_EQ(StrToFloat("2.25"), 2.25L);
    EXPECT_THROW(StrToFloat("2,25"), ExceptionError);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(MathRoutines, RoundTiesToEvenTruncTowardZero) {
    // Expected values from Free Pascal (Round, Trunc).
    struct Case {
        Extended e;
        LongInt round, trunc;
    };
    // Halves go to the even neighbour, 2.5 to 2 but 3.5 to 4. 2147483647.4 lies above the largest
    // LongInt yet is accepted, since the range applies to the rounded result.
    const Case cases[] = {
        {2.5L, 2, 2},
        {3.5L, 4, 3},
        {-2.5L, -2, -2},
        {-0.5L, 0, 0},
        {0.5L, 0, 0},
        {1.5L, 2, 1},
        {-2.7L, -3, -2},
        {2.7L, 3, 2},
        {2.4999L, 2, 2},
        {2147483647.4L, 2147483647, 2147483647},
        {-2147483648.0L, INT32_MIN, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Round(c.e), c.round) << static_cast<double>(c.e);
        EXPECT_EQ(Trunc(c.e), c.trunc) << static_cast<double>(c.e);
    }
}

TEST(MathRoutines, FaultsAreMathErrors) {
    const Extended inf = std::numeric_limits<Extended>::infinity();
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    EXPECT_THROW(Round(2147483647.5L), MathError); // ties to even: 2147483648
    EXPECT_THROW(Round(-2147483649.0L), MathError);
    EXPECT_THROW(Trunc(2147483648.0L), MathError);
    EXPECT_THROW(Round(nan), MathError);
    EXPECT_THROW(Trunc(inf), MathError);
    EXPECT_THROW(Sqrt(-1.0L), MathError);
    EXPECT_THROW(Sin(inf), MathError);
    EXPECT_THROW(Abs(nan), MathError);
    try {
        Sqrt(-4.0L);
    } catch (const StdlibError& e) {
        EXPECT_EQ(e.code(), ExecError::ErMathError);
        EXPECT_STREQ(e.what(), "Math error");
    }
}

TEST(MathRoutines, Values) {
    EXPECT_EQ(Pi(), 3.1415926535897932385L);
    EXPECT_EQ(Sqrt(16.0L), 4.0L);
    EXPECT_EQ(Sqrt(0.0L), 0.0L);
    // Int cuts toward zero and stays an Extended; rounding down would give -3.
    EXPECT_EQ(Int(-2.7L), -2.0L);
    EXPECT_EQ(Int(2.7L), 2.0L);
    EXPECT_EQ(Abs(-3.5L), 3.5L);
    // Pi() is itself rounded, so these two allow a small difference, while the values above are
    // compared exactly.
    EXPECT_NEAR(static_cast<double>(Sin(Pi() / 2)), 1.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(Cos(Pi())), -1.0, 1e-15);
}

} // namespace
} // namespace tessaline::engine::stdlib
