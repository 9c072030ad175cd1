#pragma once
// The separators and the currency that number texts use: the user's regional settings
// (LC_NUMERIC and LC_MONETARY of the environment), read once.
#include <string>

namespace tessaline::hostlib {

struct NumberSettings {
    std::string decimalSeparator = ".";
    std::string thousandsSeparator = ",";
    std::string currencySymbol; // empty in the C locale
    bool currencyFirst = true;  // "$1.00" rather than "1.00 EUR"
    int currencyDecimals = 2;
};

// Neutral settings: "." and ",", no currency symbol.
inline const NumberSettings& neutralNumberSettings() {
    static const NumberSettings settings;
    return settings;
}

// The user's settings (the neutral ones where the locale does not say, or says nothing
// usable, such as an empty thousands separator).
const NumberSettings& userNumberSettings();

} // namespace tessaline::hostlib
