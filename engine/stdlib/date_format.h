#pragma once
// Date and time text: FormatDateTime with the usual Object Pascal format specifiers,
// DateToStr and StrToDate, driven by a set of locale settings.
#include <array>
#include <string>
#include <string_view>

#include "engine/stdlib/date_time.h"

namespace tessaline::engine::stdlib {

struct DateFormatSettings {
    char dateSeparator = '/';
    char timeSeparator = ':';
    std::string shortDateFormat = "m/d/yyyy";
    std::string longDateFormat = "dddd, mmmm d, yyyy";
    std::string shortTimeFormat = "h:nn AMPM";
    std::string longTimeFormat = "h:nn:ss AMPM";
    std::string timeAMString = "AM";
    std::string timePMString = "PM";
    std::array<std::string, 12> shortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> longMonthNames{"January",   "February", "March",    "April",
                                               "May",       "June",     "July",     "August",
                                               "September", "October",  "November", "December"};
    // Sunday first.
    std::array<std::string, 7> shortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> longDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};

    // The English defaults above.
    static DateFormatSettings english();
    // Read from the LC_TIME category of the process's current C locale (which Qt sets from
    // the environment): names, AM/PM texts, the order and separators of the date and time
    // formats. Two-digit years of the locale's date format are widened to four digits so
    // that DateToStr and StrToDate round-trip. Anything the locale leaves empty keeps its
    // English default.
    static DateFormatSettings fromProcessLocale();
    // Sets the date and time formats and separators from a locale's strftime formats
    // (such as "%d.%m.%Y" and "%H:%M:%S"); an empty format leaves its settings alone.
    void applyStrftimeFormats(std::string_view dateFormat, std::string_view timeFormat);
};

// The settings of the process locale, read once on first use.
const DateFormatSettings& processDateFormatSettings();

// Format specifiers (letters in either case):
//   c          short date, then the long time if the time is not midnight
//   d dd       day, without / with a leading zero; ddd dddd short / long day name;
//              ddddd short date format; dddddd long date format
//   m mm       month (minutes directly after an h or hh); mmm mmmm short / long month name
//   yy yyyy    two- / four-digit year
//   h hh       hour (12-hour clock when an am/pm specifier follows)
//   n nn s ss  minute, second; z zzz millisecond
//   t tt       short / long time format
//   am/pm a/p  "am"/"pm" or "a"/"p" in the case written; ampm the locale's AM/PM texts
//   / :        the date and time separators
//   'x' "x"    literal text; any other character is copied
// An empty format means "c".
std::string FormatDateTime(std::string_view format, TDateTime d, const DateFormatSettings& settings);
std::string FormatDateTime(std::string_view format, TDateTime d);

// The date in the short date format.
std::string DateToStr(TDateTime d, const DateFormatSettings& settings);
std::string DateToStr(TDateTime d);

// Reads up to three numbers separated by the date separator in the order of the short
// date format (day, month and year in the order their letters appear). Two numbers give a
// date in the current year; a year of one or two digits falls within 50 years of the
// current year. Bad text raises ExceptionError "'<text>' is not a valid date".
TDateTime StrToDate(std::string_view s, const DateFormatSettings& settings, Word currentYear);
TDateTime StrToDate(std::string_view s, const DateFormatSettings& settings);
TDateTime StrToDate(std::string_view s);

} // namespace tessaline::engine::stdlib
