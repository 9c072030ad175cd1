/*
 * Turns date-time values into text by interpreting a format string, and reads dates back from
 * text. DateTimeFormatter decodes the value once, then append walks the format, calling itself for
 * specifiers that stand for a whole format from the settings. StrToDate takes numbers from a
 * DateScanner and uses dateOrder on the short date format to decide which is day, month or year.
 * The overloads without settings use those of the process locale.
 */
#include "engine/stdlib/date_format.h"

#include "engine/core/names.h"
#include "engine/stdlib/errors.h"

namespace tessaline::engine::stdlib {

namespace {

// Only s is converted, so prefix must be given in upper case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && nameUpper(s.substr(0, prefix.size())) == prefix;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

class DateTimeFormatter {
public:
    // The settings are held by reference and must outlive the formatter.
    DateTimeFormatter(TDateTime d, const DateFormatSettings& s) : value_(d), settings_(s) {
        DecodeDate(d, year_, month_, day_);
        DecodeTime(d, hour_, min_, sec_, msec_);
    }

    void append(std::string_view f, int level = 0) {
        // Formats name other formats (c, ddddd, t ...) at most two levels deep, so a
        // locale format that names itself cannot recurse for ever.
        if (level >= 2) return;
        // Both variables are local to one call, so a nested format starts without the hour context
        // of the format that named it.
        char lastToken = ' ';
        bool use12Hour = false;
        size_t i = 0;
        while (i < f.size()) {
            const char starter = f[i++];
            char token = upper(starter);
            if (token >= 'A' && token <= 'Z') {
                // An m run after an hour means minutes. Separators and quoted text leave lastToken
                // alone, so "h:mm" works; the run then counts as N, so in "h:mm m" the last m is
                // the month again.
                if (token == 'M' && lastToken == 'H') token = 'N';
                lastToken = token;
            }
            // The run must repeat the same character in the same case, so "dD" is two specifiers.
            // Counting starts at 1 because i is already past the first character.
            auto count = [&] {
                size_t n = 1;
                while (i < f.size() && f[i] == starter)
                    ++i, ++n;
                return n;
            };
            switch (token) {
            case 'Y': {
                size_t n = count();
                if (n <= 2)
                    number(year_ % 100, 2);
                else
                    number(year_, 4);
                break;
            }
            case 'M': {
                size_t n = count();
                if (n <= 2)
                    number(month_, n);
                else if (month_ >= 1)
                    out_ +=
                        n == 3 ? settings_.shortMonthNames[month_ - 1] : settings_.longMonthNames[month_ - 1];
                break;
            }
            case 'D': {
                size_t n = count();
                if (n <= 2)
                    number(day_, n);
                else if (n == 3)
                    out_ += settings_.shortDayNames[DayOfWeek(value_) - 1];
                else if (n == 4)
                    out_ += settings_.longDayNames[DayOfWeek(value_) - 1];
                else if (n == 5)
                    append(settings_.shortDateFormat, level + 1);
                else
                    append(settings_.longDateFormat, level + 1);
                break;
            }
            case 'H': {
                size_t n = count();
                // Once set, the 12-hour clock stays on for later hours in this format.
                if (!use12Hour) use12Hour = ampmFollows(f.substr(i));
                unsigned h = hour_;
                // Hour 0 becomes 12, 12 stays 12 and 15 becomes 3.
                if (use12Hour) h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
                number(h, n > 2 ? 2 : n);
                break;
            }
            case 'N': {
                size_t n = count();
                number(min_, n > 2 ? 2 : n);
                break;
            }
            case 'S': {
                size_t n = count();
                number(sec_, n > 2 ? 2 : n);
                break;
            }
            case 'Z': {
                size_t n = count();
                // For 7 milliseconds, "z" and "zz" give 7 and "zzz" gives 007.
                number(msec_, n < 3 ? 1 : 3);
                break;
            }
            case 'T': {
                size_t n = count();
                append(n == 1 ? settings_.shortTimeFormat : settings_.longTimeFormat, level + 1);
                break;
            }
            case 'C': {
                // Called only to skip the run, so "ccc" gives the same text as "c".
                count();
                append(settings_.shortDateFormat, level + 1);
                if (hour_ != 0 || min_ != 0 || sec_ != 0) {
                    out_ += ' ';
                    append(settings_.longTimeFormat, level + 1);
                }
                break;
            }
            case 'A': {
                // Starts again at the letter just read. Since i is already one past it, each
                // branch advances by the specifier's length less one, for example 4 for "AM/PM".
                std::string_view rest = f.substr(i - 1);
                if (startsWithNoCase(rest, "AM/PM")) {
                    // The text is cut from the format itself, which keeps its case: at 15:00
                    // "am/pm" gives "pm" and "AM/PM" gives "PM".
                    out_ += rest.substr(hour_ >= 12 ? 3 : 0, 2);
                    i += 4;
                    use12Hour = true;
                } else if (startsWithNoCase(rest, "A/P")) {
                    out_ += rest.substr(hour_ >= 12 ? 2 : 0, 1);
                    i += 2;
                    use12Hour = true;
                } else if (startsWithNoCase(rest, "AMPM")) {
                    out_ += hour_ < 12 ? settings_.timeAMString : settings_.timePMString;
                    i += 3;
                    use12Hour = true;
                } else if (startsWithNoCase(rest, "AAAA")) {
                    out_ += settings_.longDayNames[DayOfWeek(value_) - 1];
                    i += 3;
                } else if (startsWithNoCase(rest, "AAA")) {
                    out_ += settings_.shortDayNames[DayOfWeek(value_) - 1];
                    i += 2;
                } else {
                    out_ += starter;
                }
                break;
            }
            case '/':
                if (settings_.dateSeparator != '\0') out_ += settings_.dateSeparator;
                break;
            case ':':
                if (settings_.timeSeparator != '\0') out_ += settings_.timeSeparator;
                break;
            case '\'':
            case '"': {
                size_t end = f.find(starter, i);
                // An unclosed quote takes the rest of the format as literal text.
                if (end == std::string_view::npos) end = f.size();
                out_.append(f.substr(i, end - i));
                i = end < f.size() ? end + 1 : end;
                break;
            }
            default:
                out_ += starter;
            }
        }
    }

    // Moves the text out, so call it once, after the last append.
    std::string take() { return std::move(out_); }

private:
    // Pads with zeros but never shortens: 7 with two digits gives 07, and 12 with one digit stays
    // 12.
    void number(unsigned v, size_t digits) {
        std::string s = std::to_string(v);
        if (s.size() < digits) out_.append(digits - s.size(), '0');
        out_ += s;
    }

    // An hour uses the 12-hour clock when the first 'a' after it (outside quotes, and
    // before any further hour) starts am/pm, a/p or ampm.
    static bool ampmFollows(std::string_view rest) {
        bool quoted = false;
        for (size_t k = 0; k < rest.size(); ++k) {
            char c = rest[k];
            if (c == '\'' || c == '"')
                quoted = !quoted;
            else if (!quoted && (c == 'h' || c == 'H'))
                return false;
            else if (!quoted && (c == 'a' || c == 'A')) {
                std::string_view p = rest.substr(k);
                return startsWithNoCase(p, "AM/PM") || startsWithNoCase(p, "A/P") ||
                       startsWithNoCase(p, "AMPM");
            }
        }
        return false;
    }

    TDateTime value_;
    const DateFormatSettings& settings_;
    Word year_, month_, day_, hour_, min_, sec_, msec_;
    std::string out_;
};

// Date scanning for StrToDate.
class DateScanner {
public:
    explicit DateScanner(std::string_view s) : s_(s) {}

    void skipBlanks() {
        while (pos_ < s_.size() && s_[pos_] == ' ')
            ++pos_;
    }
    // The two results are written only on success. The length counts leading zeros, which lets
    // StrToDate tell the year "05", to be widened, from "0005", taken as it stands.
    bool number(unsigned& value, size_t& length) {
        skipBlanks();
        size_t start = pos_;
        unsigned v = 0;
        while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9' && v < 1000)
            v = v * 10 + static_cast<unsigned>(s_[pos_++] - '0');
        if (pos_ == start) return false;
        // More digits than a four-digit year may have make the text invalid.
        if (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') return false;
        value = v;
        length = pos_ - start;
        return true;
    }
    bool character(char c) {
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == c) {
            ++pos_;
            return true;
        }
        // When the separator is a blank, skipBlanks has already consumed it, so there is nothing
        // left to match and the call succeeds.
        return c == ' ';
    }
    bool atEnd() const { return pos_ >= s_.size(); }

private:
    std::string_view s_;
    size_t pos_ = 0;
};

enum class DateOrder { MDY, DMY, YMD };

// The first y, m or d outside quotes decides alone: "d.m.yyyy" gives DMY and "yyyy-mm-dd" gives
// YMD. A format with none of them counts as MDY.
DateOrder dateOrder(std::string_view format) {
    bool quoted = false;
    char q = 0;
    for (char c : format) {
        if (quoted) {
            if (c == q) quoted = false;
            continue;
        }
        if (c == '\'' || c == '"') {
            quoted = true;
            q = c;
            continue;
        }
        switch (upper(c)) {
        case 'Y':
            return DateOrder::YMD;
        case 'M':
            return DateOrder::MDY;
        case 'D':
            return DateOrder::DMY;
        default:
            break;
        }
    }
    return DateOrder::MDY;
}

} // namespace

std::string FormatDateTime(std::string_view format, TDateTime d, const DateFormatSettings& settings) {
    DateTimeFormatter f(d, settings);
    f.append(format.empty() ? std::string_view("c") : format);
    return f.take();
}

std::string FormatDateTime(std::string_view format, TDateTime d) {
    return FormatDateTime(format, d, processDateFormatSettings());
}

std::string DateToStr(TDateTime d, const DateFormatSettings& settings) {
    return FormatDateTime("ddddd", d, settings);
}
std::string DateToStr(TDateTime d) {
    return DateToStr(d, processDateFormatSettings());
}

// The current year is a parameter, so this overload does not depend on the clock.
TDateTime StrToDate(std::string_view s, const DateFormatSettings& settings, Word currentYear) {
    DateScanner scan(s);
    const char sep = settings.dateSeparator;
    unsigned n1 = 0, n2 = 0, n3 = 0;
    size_t l1 = 0, l2 = 0, l3 = 0;
    unsigned y = 0, m = 0, d = 0;
    bool ok = scan.number(n1, l1) && scan.character(sep) && scan.number(n2, l2);
    const DateOrder order = dateOrder(settings.shortDateFormat);
    // Text left after a second separator must begin with a third number. In "5/3x" no separator
    // matches, so the two-number branch runs and the leftover x raises the error below.
    if (ok && scan.character(sep) && !scan.atEnd()) {
        ok = scan.number(n3, l3);
        size_t yearLength = 4;
        switch (order) {
        case DateOrder::MDY:
            y = n3, yearLength = l3, m = n1, d = n2;
            break;
        case DateOrder::DMY:
            y = n3, yearLength = l3, m = n2, d = n1;
            break;
        case DateOrder::YMD:
            y = n1, yearLength = l1, m = n2, d = n3;
            break;
        }
        if (ok && yearLength <= 2) {
            // Picks the year in the hundred years starting 50 before the current one. For 2024 the
            // base is 1974 and its century 1900: 80 becomes 1980, while 30 becomes 1930, lies
            // below the base and moves to 2030.
            const int centuryBase = currentYear - 50;
            y += static_cast<unsigned>(centuryBase / 100 * 100);
            if (static_cast<int>(y) < centuryBase) y += 100;
        }
    } else if (ok) {
        // A trailing separator after two numbers is allowed ("5/3/").
        y = currentYear;
        if (order == DateOrder::DMY)
            d = n1, m = n2;
        else
            m = n1, d = n2;
    }
    if (ok) scan.skipBlanks();
    TDateTime result;
    // The ranges are tested before the values are narrowed to Word. A date that TryEncodeDate
    // rejects raises the same error.
    if (!ok || !scan.atEnd() || y > 9999 || m > 12 || d > 31 ||
        !TryEncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d), result))
        throw ExceptionError("'" + std::string(s) + "' is not a valid date");
    return result;
}

TDateTime StrToDate(std::string_view s, const DateFormatSettings& settings) {
    Word y, m, d;
    DecodeDate(Date(), y, m, d);
    return StrToDate(s, settings, y);
}

TDateTime StrToDate(std::string_view s) {
    return StrToDate(s, processDateFormatSettings());
}

} // namespace tessaline::engine::stdlib
