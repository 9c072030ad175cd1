#include "number_settings.h"

#include <clocale>
#include <langinfo.h>
#include <locale.h>

namespace tessaline::hostlib {

namespace {

NumberSettings readUserSettings() {
    NumberSettings s;
    locale_t loc = newlocale(LC_NUMERIC_MASK | LC_MONETARY_MASK, "", static_cast<locale_t>(nullptr));
    if (!loc) return s;
    std::string radix = nl_langinfo_l(RADIXCHAR, loc);
    std::string thousands = nl_langinfo_l(THOUSEP, loc);
    // CRNCYSTR: "-" then the symbol when it goes before the amount, "+" when after, "."
    // when it replaces the decimal separator (shown before the amount here).
    std::string currency = nl_langinfo_l(CRNCYSTR, loc);
    freelocale(loc);
    if (!radix.empty()) s.decimalSeparator = radix;
    if (!thousands.empty() && thousands != s.decimalSeparator) s.thousandsSeparator = thousands;
    if (!currency.empty()) {
        s.currencyFirst = currency[0] != '+';
        s.currencySymbol = currency.substr(1);
    }
    return s;
}

} // namespace

const NumberSettings& userNumberSettings() {
    static const NumberSettings settings = readUserSettings();
    return settings;
}

} // namespace tessaline::hostlib
