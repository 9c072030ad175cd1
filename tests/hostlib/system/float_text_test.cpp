// Floating-point layouts of FloatToStrF and Format.
#include <gtest/gtest.h>

#include <cmath>

#include "../script_session.h"
#include "hostlib/system/float_text.h"

namespace th = tessaline::hostlib;
using tessaline::hostlib::testing::ScriptSession;
using th::FloatLayout;

namespace {

// Pins the text of floating-point numbers for each layout. Every row of the table gives a value, a
// layout, two counts and the expected text, and goes through floatToText with neutral settings.
// Separate tests cover other separators and currency symbols, the mapping from a number to a
// layout, and the same formatting reached from a script.
struct Case {
    const char* name;
    // The wide type matters: PrecisionClampedTo18 expects 18 significant digits, more than a
    // double carries.
    long double value;
    FloatLayout layout;
    // precision counts significant digits. digits means decimals for Fixed, Number and Currency,
    // but the least number of exponent digits for General and Exponent: 1.5e20 with 3 gives E020.
    int precision, digits;
    const char* expected;
};

// Rounding to the precision comes first, then the layout: 1.23456789 at precision 4 is 1.235, and
// six decimals pad it to 1.235000. Ties go away from zero, so 2.25 gives 2.3 and -2.5 gives -3. A
// result that rounds to zero loses its minus sign. A Fixed value with more whole digits than the
// precision, such as 1e20 at 15, turns scientific. General does so from 1e15 at precision 15, and
// for 0.00001 but not for 0.0001.
const Case kCases[] = {
    {"GeneralInteger", 1234, FloatLayout::General, 15, 0, "1234"},
    {"GeneralFraction", 1234.5678L, FloatLayout::General, 6, 0, "1234.57"},
    {"GeneralRoundsToPrecision", 0.1L + 0.2L, FloatLayout::General, 15, 0, "0.3"},
    {"GeneralSmallStaysFixed", 0.0001L, FloatLayout::General, 15, 0, "0.0001"},
    {"GeneralTinyIsScientific", 0.00001L, FloatLayout::General, 15, 0, "1E-5"},
    {"GeneralBeyondPrecisionIsScientific", 1e15L, FloatLayout::General, 15, 0, "1E15"},
    {"GeneralExponentDigits", 1.5e20L, FloatLayout::General, 15, 3, "1.5E020"},
    {"GeneralZero", 0, FloatLayout::General, 15, 0, "0"},
    {"GeneralNegativeZero", -0.0L, FloatLayout::General, 15, 0, "0"},
    {"ExponentSignAndDigits", 1234.5678L, FloatLayout::Exponent, 4, 2, "1.235E+03"},
    {"ExponentNegative", -0.00012L, FloatLayout::Exponent, 3, 1, "-1.20E-4"},
    {"ExponentZero", 0, FloatLayout::Exponent, 4, 3, "0.000E+000"},
    {"FixedTwoDecimals", 1234.5678L, FloatLayout::Fixed, 15, 2, "1234.57"},
    {"FixedTieRoundsAway", 2.25L, FloatLayout::Fixed, 15, 1, "2.3"},
    {"FixedNegativeTie", -2.5L, FloatLayout::Fixed, 15, 0, "-3"},
    {"FixedPadsZeros", 1.5L, FloatLayout::Fixed, 15, 4, "1.5000"},
    {"FixedDigitsBeyondPrecisionAreZeros", 1.23456789L, FloatLayout::Fixed, 4, 6, "1.235000"},
    {"FixedSmallRoundsToZeroWithoutSign", -0.004L, FloatLayout::Fixed, 15, 2, "0.00"},
    {"FixedSmallRoundsUp", 0.005L, FloatLayout::Fixed, 15, 2, "0.01"},
    {"FixedCarryIntoNewDigit", 9.999L, FloatLayout::Fixed, 15, 2, "10.00"},
    {"FixedTooLargeForPrecision", 1e20L, FloatLayout::Fixed, 15, 2, "1E20"},
    {"NumberGroups", 1234567.891L, FloatLayout::Number, 15, 2, "1,234,567.89"},
    {"NumberNegative", -1234.5L, FloatLayout::Number, 15, 1, "-1,234.5"},
    {"NumberBelowThousand", 999, FloatLayout::Number, 15, 0, "999"},
    {"CurrencyWithoutSymbol", 1234.5L, FloatLayout::Currency, 15, 2, "1,234.50"},
    {"PrecisionClampedTo18", 1.0L / 3, FloatLayout::General, 40, 0, "0.333333333333333333"},
    {"NotANumber", NAN, FloatLayout::Fixed, 15, 2, "NAN"},
    {"Infinity", INFINITY, FloatLayout::General, 15, 0, "INF"},
    {"NegativeInfinity", -INFINITY, FloatLayout::Number, 15, 2, "-INF"},
};

class FloatText : public ::testing::TestWithParam<Case> {};

TEST_P(FloatText, Layout) {
    const Case& c = GetParam();
    EXPECT_EQ(th::floatToText(c.value, c.layout, c.precision, c.digits, th::neutralNumberSettings()),
              c.expected);
}

// The lambda names each case after its row, so a failure shows the row's name and not an index.
INSTANTIATE_TEST_SUITE_P(Table, FloatText, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

// The table cases are registered as Table/FloatText, so a plain TEST can use the suite name
// FloatText beside them.
TEST(FloatText, SettingsGiveSeparatorsAndCurrency) {
    th::NumberSettings euro;
    euro.decimalSeparator = ",";
    euro.thousandsSeparator = ".";
    euro.currencySymbol = "EUR";
    euro.currencyFirst = false;
    // The minus sign leads the whole text; a symbol placed last is set off by a blank, while one
    // placed first, as in $1.234,50, has none.
    EXPECT_EQ(th::floatToText(-1234.5L, FloatLayout::Currency, 15, 2, euro), "-1.234,50 EUR");
    euro.currencySymbol = "$";
    euro.currencyFirst = true;
    EXPECT_EQ(th::floatToText(1234.5L, FloatLayout::Currency, 15, 2, euro), "$1.234,50");
    // General takes over the decimal separator but shows no currency symbol, though one is set.
    EXPECT_EQ(th::floatToText(0.5L, FloatLayout::General, 15, 0, euro), "0,5");
}

TEST(FloatText, FormatNumberOutsideOneToFiveIsGeneral) {
    EXPECT_EQ(th::floatLayoutOf(0), FloatLayout::General);
    EXPECT_EQ(th::floatLayoutOf(6), FloatLayout::General);
    EXPECT_EQ(th::floatLayoutOf(3), FloatLayout::Fixed);
}

// The script passes plain numbers for the layouts; 99 names none of them and falls back to
// General, hence 0.5.
TEST(FloatToStrFRoutine, ScriptConstantsSelectTheLayout) {
    ScriptSession s;
    EXPECT_EQ(s.run("begin Write(FloatToStrF(1234.5678, ffFixed, 15, 2) + '|' + FloatToStrF(1234.5678, "
                    "ffExponent, 4, 2)"
                    " + '|' + FloatToStrF(0.5, 99, 15, 0)); end."),
              "1234.57|1.235E+03|0.5");
}

} // namespace
