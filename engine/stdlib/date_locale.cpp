// Date format settings from the process's C locale (LC_TIME). The locale describes its
// formats in strftime notation; they are translated into the format specifiers of
// FormatDateTime, with the first separator of the date format becoming '/' (the date
// separator) and that of the time format becoming ':' (the time separator).
#include <langinfo.h>

#include <string>

#include "engine/stdlib/date_format.h"

namespace tessaline::engine::stdlib {

namespace {

std::string langinfo(nl_item item) {
    const char* s = nl_langinfo(item);
    return s ? std::string(s) : std::string();
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Expands the composite strftime conversions into their parts.
std::string expandComposites(std::string_view f) {
    std::string out;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%' || i + 1 >= f.size()) {
            out += f[i];
            continue;
        }
        char c = f[++i];
        // Skip the glibc flags and field widths ("%-d", "%_m", "%Ey", "%Od").
        while ((c == '-' || c == '_' || c == '0' || c == '^' || c == '#' || c == 'E' || c == 'O') &&
               i + 1 < f.size())
            c = f[++i];
        switch (c) {
        case 'D':
            out += "%m/%d/%y";
            break;
        case 'F':
            out += "%Y-%m-%d";
            break;
        case 'T':
            out += "%H:%M:%S";
            break;
        case 'R':
            out += "%H:%M";
            break;
        case 'r':
            out += "%I:%M:%S %p";
            break;
        default:
            out += '%', out += c;
        }
    }
    return out;
}

// Translates a strftime format. separator receives the first literal punctuation
// character (written as sepSpecifier); other literal text is quoted.
std::string translate(std::string_view strftime, char& separator, char sepSpecifier) {
    const std::string f = expandComposites(strftime);
    std::string out, literal;
    auto flush = [&] {
        if (literal.empty()) return;
        bool plain = true;
        for (char c : literal)
            if (isLetter(c) || c == '\'' || c == '"' || static_cast<unsigned char>(c) >= 0x80) plain = false;
        if (plain)
            out += literal;
        else
            out += (literal.find('"') == std::string::npos ? "\"" + literal + "\"" : "'" + literal + "'");
        literal.clear();
    };
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') {
            char c = f[i];
            bool punct = !isLetter(c) && c != ' ' && c != ',' && static_cast<unsigned char>(c) < 0x80 &&
                         !(c >= '0' && c <= '9') && c != '\'' && c != '"';
            if (punct && (separator == '\0' || c == separator)) {
                separator = c;
                flush();
                out += sepSpecifier;
            } else {
                literal += c;
            }
            continue;
        }
        if (++i >= f.size()) break;
        flush();
        switch (f[i]) {
        case 'd':
            out += "dd";
            break;
        case 'e':
            out += "d";
            break;
        case 'm':
            out += "mm";
            break;
        case 'y': // widened so the year survives a round trip through the text
        case 'Y':
            out += "yyyy";
            break;
        case 'b':
        case 'h':
            out += "mmm";
            break;
        case 'B':
            out += "mmmm";
            break;
        case 'a':
            out += "ddd";
            break;
        case 'A':
            out += "dddd";
            break;
        case 'H':
        case 'I':
            out += "hh";
            break;
        case 'k':
        case 'l':
            out += "h";
            break;
        case 'M':
            out += "nn";
            break;
        case 'S':
            out += "ss";
            break;
        case 'p':
        case 'P':
            out += "ampm";
            break;
        case 'n':
        case 't':
            out += ' ';
            break;
        case '%':
            literal += '%';
            break;
        default:
            break; // time zone and other fields have no specifier
        }
    }
    flush();
    // Trim blanks left by dropped fields.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The short time format: the long one without its seconds, their separator and a quoted
// unit that follows them (the seconds sign of some locales).
std::string withoutSeconds(std::string f) {
    const size_t p = f.find("ss");
    if (p == std::string::npos) return f;
    size_t start = p, end = p + 2;
    if (start > 0 && f[start - 1] == ':') --start;
    if (end < f.size() && (f[end] == '"' || f[end] == '\'')) {
        const size_t close = f.find(f[end], end + 1);
        end = close == std::string::npos ? f.size() : close + 1;
    }
    f.erase(start, end - start);
    while (!f.empty() && f.back() == ' ')
        f.pop_back();
    return f;
}

} // namespace

DateFormatSettings DateFormatSettings::english() {
    return DateFormatSettings{};
}

DateFormatSettings DateFormatSettings::fromProcessLocale() {
    DateFormatSettings s;
    for (int i = 0; i < 12; ++i) {
        if (auto v = langinfo(static_cast<nl_item>(ABMON_1 + i)); !v.empty()) s.shortMonthNames[i] = v;
        if (auto v = langinfo(static_cast<nl_item>(MON_1 + i)); !v.empty()) s.longMonthNames[i] = v;
    }
    for (int i = 0; i < 7; ++i) {
        if (auto v = langinfo(static_cast<nl_item>(ABDAY_1 + i)); !v.empty()) s.shortDayNames[i] = v;
        if (auto v = langinfo(static_cast<nl_item>(DAY_1 + i)); !v.empty()) s.longDayNames[i] = v;
    }
    if (auto v = langinfo(AM_STR); !v.empty()) s.timeAMString = v;
    if (auto v = langinfo(PM_STR); !v.empty()) s.timePMString = v;
    s.applyStrftimeFormats(langinfo(D_FMT), langinfo(T_FMT));
    return s;
}

void DateFormatSettings::applyStrftimeFormats(std::string_view dateFormat, std::string_view timeFormat) {
    DateFormatSettings& s = *this;
    if (const std::string_view v = dateFormat; !v.empty()) {
        char sep = '\0';
        std::string f = translate(v, sep, '/');
        if (!f.empty()) {
            s.shortDateFormat = f;
            if (sep != '\0') s.dateSeparator = sep;
            // The long date: names in the order of the short one.
            const size_t d = f.find('d'), m = f.find('m'), y = f.find('y');
            if (y < m && y < d)
                s.longDateFormat = "yyyy mmmm d, dddd";
            else if (d < m)
                s.longDateFormat = "dddd d mmmm yyyy";
            else
                s.longDateFormat = "dddd, mmmm d, yyyy";
        }
    }
    if (const std::string_view v = timeFormat; !v.empty()) {
        char sep = '\0';
        std::string f = translate(v, sep, ':');
        if (!f.empty()) {
            s.longTimeFormat = f;
            s.shortTimeFormat = withoutSeconds(f);
            if (sep != '\0') s.timeSeparator = sep;
        }
    }
}

const DateFormatSettings& processDateFormatSettings() {
    static const DateFormatSettings settings = DateFormatSettings::fromProcessLocale();
    return settings;
}

} // namespace tessaline::engine::stdlib
