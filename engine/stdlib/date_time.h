#pragma once
// Date and time values: a TDateTime is a double counting days since 1899-12-30, with the
// time of day as the fraction. For dates before 1899-12-30 the fraction still adds time
// (-1.25 is 1899-12-29 06:00), as in the usual Object Pascal convention.
#include <cstdint>

namespace tessaline::engine::stdlib {

using TDateTime = double;
using Word = uint16_t;

constexpr TDateTime kUnixDateDelta = 25569; // 1970-01-01
constexpr int32_t kSecsPerDay = 86400;
constexpr int32_t kMSecPerDay = 86400000;
constexpr int32_t kDateDelta = 693594; // days from 0001-01-01 to 1899-12-30

bool IsLeapYear(Word year);
// Days in a month of a year; 0 for a month outside 1..12.
Word DaysInMonth(Word year, Word month);

// Year 1..9999, month 1..12, day within the month; else ExceptionError
// "Invalid argument to date encode".
TDateTime EncodeDate(Word year, Word month, Word day);
// Hour 0..23, minute and second 0..59, millisecond 0..999; else ExceptionError
// "Invalid argument to time encode".
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date);
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time);

// The value is first rounded to whole milliseconds. Dates outside 0001-01-01 ..
// 9999-12-31 (and NaN or infinite values) decode as 0/0/0 and 00:00:00.000.
void DecodeDate(TDateTime dateTime, Word& year, Word& month, Word& day);
void DecodeTime(TDateTime dateTime, Word& hour, Word& min, Word& sec, Word& msec);
// 1 = Sunday .. 7 = Saturday.
Word DayOfWeek(TDateTime dateTime);

// The local date and time of the system clock.
TDateTime Date();
TDateTime Time();
TDateTime Now();

// round((d - 25569) * 86400), ties to even; a result outside Int64 raises MathError.
int64_t DateTimeToUnix(TDateTime d);
TDateTime UnixToDateTime(int64_t u);

} // namespace tessaline::engine::stdlib
