/*
 * Checks date arithmetic, formatting and parsing against fixed values. A date is a serial day
 * number and the time of day its fraction, so tests build a moment by adding the results of
 * EncodeDate and EncodeTime. Formatting and parsing take a settings object that supplies names,
 * separators and default formats; it is filled by hand, from strftime formats or from the process
 * locale. The locale test changes process-wide state and restores the C locale after its German
 * part.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "engine/stdlib/date_format.h"
#include "engine/stdlib/date_time.h"
#include "engine/stdlib/errors.h"

namespace tessaline::engine::stdlib {
namespace {

TEST(DateTime, EncodeAndDecodeRoundTrip) {
    struct Case {
        Word y, m, d;
        TDateTime serial;
        Word dayOfWeek;
    };
    // Serial 0 is 1899-12-30, and the day of the week runs from 1 for Sunday to 7 for Saturday, so
    // that Saturday gives 7. The rows for 0001-01-01 and 9999-12-31 are the two ends of the range
    // that can be encoded.
    const Case cases[] = {
        {1899, 12, 30, 0, 7},       {1970, 1, 1, 25569, 5}, {2000, 2, 29, 36585, 3}, {1, 1, 1, -693593, 2},
        {9999, 12, 31, 2958465, 6}, {1899, 12, 29, -1, 6},  {2026, 3, 7, 46088, 7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
        Word y, m, d;
        // Before 1899-12-30 the time of day is written with the sign of the date.
        DecodeDate(c.serial < 0 ? c.serial - 0.75 : c.serial + 0.75, y, m, d);
        // For serial -1 the call above was given -1.75. The day comes from the whole part, -1;
        // rounding down would give -2, one day too early.
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(DayOfWeek(c.serial), c.dayOfWeek) << c.serial;
    }
}

TEST(DateTime, InvalidPartsRaiseOrReturnFalse) {
    struct DateCase {
        Word y, m, d;
    };
    // Years outside 1 to 9999, months outside 1 to 12 and days the month does not have. 1900 is no
    // leap year, as it divides by 100 but not by 400, unlike 2000 in the test above.
    const DateCase badDates[] = {{0, 1, 1},     {10000, 1, 1}, {2023, 2, 29}, {1900, 2, 29},
                                 {2024, 13, 1}, {2024, 0, 1},  {2024, 4, 31}, {2024, 1, 0}};
    for (const DateCase& c : badDates) {
        // An arbitrary starting value shows that a failed call leaves its output alone.
        TDateTime out = 123;
        EXPECT_FALSE(TryEncodeDate(c.y, c.m, c.d, out));
        EXPECT_EQ(out, 123);
        try {
            EncodeDate(c.y, c.m, c.d);
            FAIL() << c.y << "-" << c.m << "-" << c.d;
        } catch (const ExceptionError& e) {
            EXPECT_EQ(e.param(), "Invalid argument to date encode");
        }
    }
    TDateTime out;
    EXPECT_TRUE(TryEncodeDate(2024, 2, 29, out));
    struct TimeCase {
        Word h, n, s, ms;
    };
    const TimeCase badTimes[] = {{24, 0, 0, 0}, {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}};
    for (const TimeCase& c : badTimes) {
        EXPECT_FALSE(TryEncodeTime(c.h, c.n, c.s, c.ms, out));
        EXPECT_THROW(EncodeTime(c.h, c.n, c.s, c.ms), ExceptionError);
    }
    EXPECT_TRUE(TryEncodeTime(23, 59, 59, 999, out));
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
}

TEST(DateTime, DecodeTimeRoundsToMilliseconds) {
    Word h, n, s, ms;
    DecodeTime(EncodeTime(14, 5, 9, 42), h, n, s, ms);
    EXPECT_EQ((std::array<Word, 4>{h, n, s, ms}), (std::array<Word, 4>{14, 5, 9, 42}));
    // Negative values: the fraction still counts forward from midnight of the earlier day.
    DecodeTime(-1.25, h, n, s, ms);
    // -1.25 is day -1 with a fraction of 0.25, a quarter of a day, so it reads 6:00 and not 18:00.
    EXPECT_EQ((std::array<Word, 4>{h, n, s, ms}), (std::array<Word, 4>{6, 0, 0, 0}));
    // 23:59:59.9999 rounds into the next day.
    Word y, m, d;
    // A tenth of a millisecond before the end of day 10. Date and time have to round alike: 00:00
    // goes together with 10 January, serial 11, since 00:00 on the 9th would be a whole day off.
    const TDateTime lateNight = 10 + (kMSecPerDay - 0.1) / kMSecPerDay;
    DecodeTime(lateNight, h, n, s, ms);
    DecodeDate(lateNight, y, m, d);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(d, 10); // serial 10 is 1900-01-09
    // Outside the calendar: zeros, not garbage.
    DecodeDate(1e300, y, m, d);
    EXPECT_EQ((std::array<Word, 3>{y, m, d}), (std::array<Word, 3>{0, 0, 0}));
    DecodeDate(NAN, y, m, d);
    EXPECT_EQ(y, 0);
    DecodeTime(NAN, h, n, s, ms);
    EXPECT_EQ(h, 0);
}

TEST(DateTime, UnixConversions) {
    EXPECT_EQ(DateTimeToUnix(25569), 0);
    EXPECT_EQ(UnixToDateTime(86400), 25570);
    EXPECT_EQ(UnixToDateTime(0), 25569);
    EXPECT_EQ(DateTimeToUnix(EncodeDate(2001, 9, 9) + EncodeTime(1, 46, 40, 0)), 1000000000);
    EXPECT_EQ(DateTimeToUnix(UnixToDateTime(-86400 * 365LL)), -86400 * 365LL);
    // 1/256 day is exactly 337.5 s, 3/256 day 1012.5 s: ties go to the even second.
    EXPECT_EQ(DateTimeToUnix(25569 + 1.0 / 256), 338);
    // Both fractions are exact in binary, so these are true ties and not values a little to one
    // side.
    EXPECT_EQ(DateTimeToUnix(25569 + 3.0 / 256), 1012);
    // Neither value has a usable count of seconds, so the conversion raises an error instead of
    // returning some number.
    EXPECT_THROW(DateTimeToUnix(1e300), MathError);
    EXPECT_THROW(DateTimeToUnix(NAN), MathError);
}

TEST(DateTime, ClockReadings) {
    // Readings before and after bracket the other two, so the date checks hold even if midnight
    // passes between the calls.
    const TDateTime before = Now();
    const TDateTime date = Date();
    const TDateTime time = Time();
    const TDateTime after = Now();
    EXPECT_EQ(date, std::floor(date));
    EXPECT_GE(time, 0);
    EXPECT_LT(time, 1);
    EXPECT_LE(before, after);
    EXPECT_GE(date, std::floor(before));
    EXPECT_LE(date, std::floor(after));
    EXPECT_GT(before, EncodeDate(2020, 1, 1));
}

// Expected texts from Free Pascal's FormatDateTime with the same settings. One row
// differs on purpose: Free Pascal writes letters that are no specifier in upper case
// ("X Q"); the usual rule, followed here, copies them as written.
TEST(DateFormat, FormatDateTimeMatchesObjectPascal) {
    // The value column below is an index into this list: an afternoon with milliseconds, a bare
    // date at midnight, half past midnight, and a negative serial, which is 6:00 on 1899-12-29.
    const TDateTime values[] = {
        EncodeDate(2026, 3, 7) + EncodeTime(14, 5, 9, 42),
        EncodeDate(1999, 12, 31),
        EncodeDate(2001, 1, 1) + EncodeTime(0, 30, 0, 7),
        -1.25,
    };
    struct Case {
        int value;
        const char* format;
        const char* expected;
    };
    // The letter m means minutes after hours and otherwise the month, so "hh:mm" gives 14:05 but
    // "yyyy/mm/dd" a month. The am/pm forms switch h to the 12-hour clock although they come later
    // in the format, so h depends on what follows it; hour 0 becomes 12. Their case follows the
    // specifier, and ampm gives upper case. An empty format means the same as "c", which leaves
    // out the time at midnight. A single z is not padded, so 7 ms is "7".
    const Case cases[] = {
        {0, "c", "3/7/2026 2:05:09 PM"},
        {0, "d dd ddd dddd", "7 07 Sat Saturday"},
        {0, "ddddd", "3/7/2026"},
        {0, "dddddd", "Saturday, March 7, 2026"},
        {0, "m mm mmm mmmm", "3 03 Mar March"},
        {0, "yy yyyy", "26 2026"},
        {0, "h:n:s.z", "14:5:9.42"},
        {0, "hh:nn:ss.zzz", "14:05:09.042"},
        {0, "hh:mm", "14:05"},
        {0, "h am/pm", "2 pm"},
        {0, "hh AM/PM", "02 PM"},
        {0, "h a/p", "2 p"},
        {0, "h:nn ampm", "2:05 PM"},
        {0, "yyyy/mm/dd", "2026/03/07"},
        {0, "'quoted d' \"mm\"", "quoted d mm"},
        {0, "t", "2:05 PM"},
        {0, "tt", "2:05:09 PM"},
        {0, "dd-mmm-yy hh:nn", "07-Mar-26 14:05"},
        {0, "H:MM:SS", "14:05:09"},
        {0, "x q ! d", "x q ! 7"},
        {0, "", "3/7/2026 2:05:09 PM"},
        {0, "hh\" h \"nn", "14 h 05"},
        {1, "c", "12/31/1999"},
        {1, "d dd ddd dddd", "31 31 Fri Friday"},
        {1, "ddddd", "12/31/1999"},
        {1, "dddddd", "Friday, December 31, 1999"},
        {1, "m mm mmm mmmm", "12 12 Dec December"},
        {1, "yy yyyy", "99 1999"},
        {1, "h:n:s.z", "0:0:0.0"},
        {1, "hh:nn:ss.zzz", "00:00:00.000"},
        {1, "hh:mm", "00:00"},
        {1, "h am/pm", "12 am"},
        {1, "hh AM/PM", "12 AM"},
        {1, "h a/p", "12 a"},
        {1, "h:nn ampm", "12:00 AM"},
        {1, "yyyy/mm/dd", "1999/12/31"},
        {1, "'quoted d' \"mm\"", "quoted d mm"},
        {1, "t", "12:00 AM"},
        {1, "tt", "12:00:00 AM"},
        {1, "dd-mmm-yy hh:nn", "31-Dec-99 00:00"},
        {1, "H:MM:SS", "0:00:00"},
        {1, "x q ! d", "x q ! 31"},
        {1, "", "12/31/1999"},
        {1, "hh\" h \"nn", "00 h 00"},
        {2, "c", "1/1/2001 12:30:00 AM"},
        {2, "d dd ddd dddd", "1 01 Mon Monday"},
        {2, "ddddd", "1/1/2001"},
        {2, "dddddd", "Monday, January 1, 2001"},
        {2, "m mm mmm mmmm", "1 01 Jan January"},
        {2, "yy yyyy", "01 2001"},
        {2, "h:n:s.z", "0:30:0.7"},
        {2, "hh:nn:ss.zzz", "00:30:00.007"},
        {2, "hh:mm", "00:30"},
        {2, "h am/pm", "12 am"},
        {2, "hh AM/PM", "12 AM"},
        {2, "h a/p", "12 a"},
        {2, "h:nn ampm", "12:30 AM"},
        {2, "yyyy/mm/dd", "2001/01/01"},
        {2, "'quoted d' \"mm\"", "quoted d mm"},
        {2, "t", "12:30 AM"},
        {2, "tt", "12:30:00 AM"},
        {2, "dd-mmm-yy hh:nn", "01-Jan-01 00:30"},
        {2, "H:MM:SS", "0:30:00"},
        {2, "x q ! d", "x q ! 1"},
        {2, "", "1/1/2001 12:30:00 AM"},
        {2, "hh\" h \"nn", "00 h 30"},
        {3, "c", "12/29/1899 6:00:00 AM"},
        {3, "d dd ddd dddd", "29 29 Fri Friday"},
        {3, "ddddd", "12/29/1899"},
        {3, "dddddd", "Friday, December 29, 1899"},
        {3, "m mm mmm mmmm", "12 12 Dec December"},
        {3, "yy yyyy", "99 1899"},
        {3, "h:n:s.z", "6:0:0.0"},
        {3, "hh:nn:ss.zzz", "06:00:00.000"},
        {3, "hh:mm", "06:00"},
        {3, "h am/pm", "6 am"},
        {3, "hh AM/PM", "06 AM"},
        {3, "h a/p", "6 a"},
        {3, "h:nn ampm", "6:00 AM"},
        {3, "yyyy/mm/dd", "1899/12/29"},
        {3, "'quoted d' \"mm\"", "quoted d mm"},
        {3, "t", "6:00 AM"},
        {3, "tt", "6:00:00 AM"},
        {3, "dd-mmm-yy hh:nn", "29-Dec-99 06:00"},
        {3, "H:MM:SS", "6:00:00"},
        {3, "x q ! d", "x q ! 29"},
        {3, "", "12/29/1899 6:00:00 AM"},
        {3, "hh\" h \"nn", "06 h 00"},
    };
    const DateFormatSettings english = DateFormatSettings::english();
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, values[c.value], english), c.expected)
            << c.value << " [" << c.format << "]";
}

TEST(DateFormat, SettingsDriveNamesAndSeparators) {
    DateFormatSettings s;
    // In a format, / and : stand for these separators, so "dd/mm/yyyy" is written as 07.03.2026
    // and "hh:nn" as 14h05.
    s.dateSeparator = '.';
    s.timeSeparator = 'h';
    s.shortDateFormat = "dd/mm/yyyy";
    // Month names count from 0, so 2 is March. Day names start with Sunday, so 6 is Saturday, one
    // less than DayOfWeek returns.
    s.longMonthNames[2] = "M\xC3\xA4rz";
    s.longDayNames[6] = "Samstag";
    const TDateTime d = EncodeDate(2026, 3, 7) + EncodeTime(14, 5, 0, 0);
    EXPECT_EQ(FormatDateTime("ddddd hh:nn", d, s), "07.03.2026 14h05");
    EXPECT_EQ(FormatDateTime("dddd d. mmmm", d, s), "Samstag 7. M\xC3\xA4rz");
    EXPECT_EQ(DateToStr(d, s), "07.03.2026");
    // A format that names itself stops after two levels instead of recursing.
    s.shortDateFormat = "ddddd";
    // The self-reference yields no text; the bar behind it shows that the outer format is still
    // carried on to its end.
    EXPECT_EQ(FormatDateTime("ddddd|", d, s), "|");
    // An unterminated quote runs to the end.
    EXPECT_EQ(FormatDateTime("yyyy 'abc", d, s), "2026 abc");
}

TEST(DateFormat, StrToDateFollowsTheShortDateOrder) {
    DateFormatSettings mdy;
    DateFormatSettings dmy;
    dmy.shortDateFormat = "dd.mm.yyyy";
    dmy.dateSeparator = '.';
    DateFormatSettings ymd;
    ymd.shortDateFormat = "yyyy-mm-dd";
    ymd.dateSeparator = '-';
    struct Case {
        const DateFormatSettings* s;
        const char* text;
        Word y, m, d;
    };
    // With 2026 as the given year, two-digit years fall into 1976 to 2075, so 76 is 1976 and 75 is
    // 2075. Four digits are taken as they are, which makes 0001 the year 1. A date without a year
    // gets the given one, and blanks around the parts are skipped.
    const Case cases[] = {
        {&mdy, "3/7/2026", 2026, 3, 7},   {&mdy, " 3 / 7 / 2026 ", 2026, 3, 7},
        {&mdy, "12/31/99", 1999, 12, 31}, {&mdy, "1/2/30", 2030, 1, 2},
        {&mdy, "1/2/76", 1976, 1, 2},     {&mdy, "1/2/75", 2075, 1, 2},
        {&mdy, "5/6", 2026, 5, 6},        {&mdy, "5/6/", 2026, 5, 6},
        {&dmy, "07.03.2026", 2026, 3, 7}, {&dmy, "7.3", 2026, 3, 7},
        {&ymd, "2026-03-07", 2026, 3, 7}, {&mdy, "2/29/2024", 2024, 2, 29},
        {&mdy, "1/1/0001", 1, 1, 1},
    };
    for (const Case& c : cases) {
        Word y, m, d;
        // The current year is passed in, so the results do not change with the clock.
        DecodeDate(StrToDate(c.text, *c.s, 2026), y, m, d);
        EXPECT_EQ((std::array<Word, 3>{y, m, d}), (std::array<Word, 3>{c.y, c.m, c.d})) << c.text;
    }
    // Besides impossible dates, these have text after the year, a missing day, a fourth part, a
    // separator other than the one in the settings, or a year above 9999.
    const char* bad[] = {"",   "abc",        "3/7/2026x", "13/1/2026", "2/30/2024", "3",
                         "3/", "3/7/2026/1", "3-7-2026",  "1/1/10000", "1/1/99999"};
    for (const char* text : bad) {
        try {
            StrToDate(text, mdy, 2026);
            FAIL() << "accepted " << text;
        } catch (const ExceptionError& e) {
            EXPECT_EQ(e.param(), "'" + std::string(text) + "' is not a valid date");
        }
    }
    // A year written with two digits would come back as one near 2026, so year 1 and 1899 show
    // that the full year is written.
    for (TDateTime d : {EncodeDate(1, 1, 1), EncodeDate(2026, 12, 31), EncodeDate(1899, 12, 30)})
        for (const DateFormatSettings* s : {&mdy, &dmy, &ymd})
            EXPECT_EQ(StrToDate(DateToStr(d, *s), *s, 2026), d);
}

// Date and time formats of common locales, translated into format specifiers.
TEST(DateFormat, LocaleFormatsTranslate) {
    struct Case {
        const char* dateFormat;
        const char* timeFormat;
        const char* shortDate;
        char dateSeparator;
        const char* longTime;
        const char* shortTime;
        char timeSeparator;
        const char* formatted; // "c" of 2026-03-07 14:05:09
    };
    // A one-byte separator goes into the settings while the format gets / or : in its place, so
    // "%d.%m.%Y" turns into "dd/mm/yyyy" with a point. Characters of several bytes are kept as
    // quoted text instead, and the separators stay / and :. The year %y is widened to four digits,
    // the time zone is dropped, and the short time is the long one without its seconds.
    const Case cases[] = {
        {"%d.%m.%Y", "%T", "dd/mm/yyyy", '.', "hh:nn:ss", "hh:nn", ':', "07.03.2026 14:05:09"},
        {"%m/%d/%Y", "%r", "mm/dd/yyyy", '/', "hh:nn:ss ampm", "hh:nn ampm", ':', "03/07/2026 02:05:09 PM"},
        {"%Y-%m-%d", "%H.%M.%S", "yyyy/mm/dd", '-', "hh:nn:ss", "hh:nn", '.', "2026-03-07 14.05.09"},
        {"%d/%m/%y", "%H:%M:%S %Z", "dd/mm/yyyy", '/', "hh:nn:ss", "hh:nn", ':', "07/03/2026 14:05:09"},
        {"%Y\xE5\xB9\xB4%m\xE6\x9C\x88%d\xE6\x97\xA5", "%H\xE6\x99\x82%M\xE5\x88\x86%S\xE7\xA7\x92",
         "yyyy\"\xE5\xB9\xB4\"mm\"\xE6\x9C\x88\"dd\"\xE6\x97\xA5\"", '/',
         "hh\"\xE6\x99\x82\"nn\"\xE5\x88\x86\"ss\"\xE7\xA7\x92\"", "hh\"\xE6\x99\x82\"nn\"\xE5\x88\x86\"",
         ':',
         "2026\xE5\xB9\xB4"
         "03\xE6\x9C\x88"
         "07\xE6\x97\xA5 14\xE6\x99\x82"
         "05\xE5\x88\x86"
         "09\xE7\xA7\x92"},
        {"%e %B %Y", "%k:%M", "d mmmm yyyy", '/', "h:nn", "h:nn", ':', "7 March 2026 14:05"},
    };
    const TDateTime d = EncodeDate(2026, 3, 7) + EncodeTime(14, 5, 9, 0);
    for (const Case& c : cases) {
        // Fresh settings for each row, so a separator from the previous row cannot linger where
        // the new format brings none.
        DateFormatSettings s;
        s.applyStrftimeFormats(c.dateFormat, c.timeFormat);
        EXPECT_EQ(s.shortDateFormat, c.shortDate) << c.dateFormat;
        EXPECT_EQ(s.dateSeparator, c.dateSeparator) << c.dateFormat;
        EXPECT_EQ(s.longTimeFormat, c.longTime) << c.timeFormat;
        EXPECT_EQ(s.shortTimeFormat, c.shortTime) << c.timeFormat;
        EXPECT_EQ(s.timeSeparator, c.timeSeparator) << c.timeFormat;
        // "c" joins the short date and the long time, so this exercises both translated formats
        // with their separators.
        EXPECT_EQ(FormatDateTime("c", d, s), c.formatted) << c.dateFormat;
    }
}

TEST(DateFormat, ProcessLocaleSettings) {
    // The C locale gives English names, the 24-hour clock and a widened year.
    std::setlocale(LC_TIME, "C");
    const DateFormatSettings c = DateFormatSettings::fromProcessLocale();
    EXPECT_EQ(c.shortDateFormat, "mm/dd/yyyy");
    EXPECT_EQ(c.dateSeparator, '/');
    EXPECT_EQ(c.longTimeFormat, "hh:nn:ss");
    EXPECT_EQ(c.shortTimeFormat, "hh:nn");
    EXPECT_EQ(c.longMonthNames[0], "January");
    EXPECT_EQ(c.shortDayNames[0], "Sun");
    const TDateTime d = EncodeDate(2026, 3, 7) + EncodeTime(14, 5, 9, 0);
    EXPECT_EQ(FormatDateTime("c", d, c), "03/07/2026 14:05:09");
    // setlocale returns null when the locale is not installed; the German part is then left out
    // and the test can still pass.
    if (std::setlocale(LC_TIME, "de_DE.UTF-8")) {
        const DateFormatSettings de = DateFormatSettings::fromProcessLocale();
        EXPECT_EQ(de.shortDateFormat, "dd/mm/yyyy");
        EXPECT_EQ(de.dateSeparator, '.');
        EXPECT_EQ(FormatDateTime("ddddd", d, de), "07.03.2026");
        EXPECT_EQ(de.longDayNames[6], "Samstag");
        // The locale belongs to the whole process, so it is put back for tests that run later. A
        // failed EXPECT does not leave the block, so this line is still reached.
        std::setlocale(LC_TIME, "C");
    }
}

} // namespace
} // namespace tessaline::engine::stdlib
