#pragma once
// Floating-point numbers as text in the five layouts scripts select (FloatToStrF and the
// e, f, g, n, m types of Format), with the separators and currency of a NumberSettings.
#include <cstdint>
#include <string>

#include "number_settings.h"

namespace tessaline::hostlib {

enum class FloatLayout : int32_t {
    General = 1,  // shortest of fixed and scientific, trailing zeros removed
    Exponent = 2, // d.ddd, "E", sign, exponent of at least `digits` digits
    Fixed = 3,    // `digits` decimals
    Number = 4,   // fixed with thousands separators
    Currency = 5, // number with the currency symbol
};

// The script's format number as a layout; any other number is General.
FloatLayout floatLayoutOf(int32_t format);

// `precision` is the number of significant digits (1 to 18); `digits` the minimum number of
// exponent digits (General, Exponent; 0 to 4) or the number of decimals (Fixed, Number,
// Currency; 0 to 18). Values outside those ranges are clamped. NaN and the infinities are
// "NAN", "INF" and "-INF". Fixed, Number and Currency switch to the scientific form when the
// integer part has more digits than `precision`.
std::string floatToText(long double value, FloatLayout layout, int32_t precision, int32_t digits,
                        const NumberSettings& settings);

} // namespace tessaline::hostlib
