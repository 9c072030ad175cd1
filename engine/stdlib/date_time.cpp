/*
 * Converts between a TDateTime and calendar or clock parts, and between a TDateTime and Unix
 * seconds. Encoding turns a date into a day number counted from 1970, then shifts it by
 * kEpoch1899; decoding goes through split, which rounds to milliseconds and checks the range
 * before the parts are worked out. The current-time functions read the system clock through
 * localNow and reuse the encoders. There is no shared mutable state, so calls may come in any
 * order.
 */
#include "engine/stdlib/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/stdlib/errors.h"

namespace tessaline::engine::stdlib {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as months of the previous year, so the leap day falls at the end
    // of the shifted year. 1970-01-01 becomes year 1969 with era 4, yoe 369, doy 306 and doe
    // 135080, and 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    // Division truncates toward zero, so negative values are moved down first; that keeps doe
    // within 0..146096.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
}

const int64_t kEpoch1899 = daysFromCivil(1899, 12, 30);
// The last millisecond count that still decodes (9999-12-31 23:59:59.999).
const int64_t kMaxDay = daysFromCivil(9999, 12, 31) - daysFromCivil(1899, 12, 30);
const int64_t kMinDay = daysFromCivil(1, 1, 1) - daysFromCivil(1899, 12, 30);

// The floor leaves diff within 0..1 for negative values too: -2.5 gives fl -3, which is odd, so
// the result is -2; 2.5 gives 2.
int64_t roundHalfEven(double v) {
    double fl = std::floor(v);
    double diff = v - fl;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(fl, 2.0) != 0)) fl += 1;
    return static_cast<int64_t>(fl);
}

// A value split into whole days since 1899-12-30 (truncated toward zero) and milliseconds
// of the day, after rounding to whole milliseconds. False outside the decodable range.
bool split(TDateTime v, int64_t& day, int32_t& msOfDay) {
    // Written as a negated test so that NaN fails as well. The day of slack on each side lets
    // values near the limits reach the exact check below, while the product still fits int64_t.
    if (!(v >= static_cast<double>(kMinDay) - 1 && v <= static_cast<double>(kMaxDay) + 1)) return false;
    int64_t ms = roundHalfEven(v * kMSecPerDay);
    day = ms / kMSecPerDay;
    // The sign is dropped so the fraction adds time: -1.25 is -108000000 ms, giving day -1 and
    // 21600000 ms, which is 06:00.
    msOfDay = static_cast<int32_t>((ms < 0 ? -ms : ms) % kMSecPerDay);
    // Checked again because rounding can carry a value into the day after kMaxDay. Both outputs
    // are already written by then.
    return day >= kMinDay && day <= kMaxDay;
}

TDateTime localNow(bool withDate, bool withTime) {
    using namespace std::chrono;
    // One clock reading supplies both parts, so Now cannot pair a date with a time from the other
    // side of midnight.
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    const auto ms = static_cast<Word>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    TDateTime r = 0;
    if (withDate)
        r += EncodeDate(static_cast<Word>(tm.tm_year + 1900), static_cast<Word>(tm.tm_mon + 1),
                        static_cast<Word>(tm.tm_mday));
    // A leap second reads as :59.
    if (withTime)
        r += EncodeTime(static_cast<Word>(tm.tm_hour), static_cast<Word>(tm.tm_min),
                        static_cast<Word>(tm.tm_sec > 59 ? 59 : tm.tm_sec), ms);
    return r;
}

} // namespace

bool IsLeapYear(Word year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

Word DaysInMonth(Word year, Word month) {
    static constexpr Word kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& date) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    // 2000-01-01 is day 10957 from 1970, and 10957 + 25569 gives 36526. On failure date is left
    // untouched.
    date = static_cast<TDateTime>(daysFromCivil(year, month, day) - kEpoch1899);
    return true;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& time) {
    if (hour > 23 || min > 59 || sec > 59 || msec > 999) return false;
    // The double factors keep the division from being an integer one, which would give 0. 18:00 is
    // 64800000 / 86400000 = 0.75.
    time = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / kMSecPerDay;
    return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
    TDateTime d;
    if (!TryEncodeDate(year, month, day, d)) throw ExceptionError("Invalid argument to date encode");
    return d;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
    TDateTime t;
    if (!TryEncodeTime(hour, min, sec, msec, t)) throw ExceptionError("Invalid argument to time encode");
    return t;
}

void DecodeDate(TDateTime dateTime, Word& year, Word& month, Word& day) {
    int64_t d;
    int32_t ms;
    if (!split(dateTime, d, ms)) {
        year = month = day = 0;
        return;
    }
    int64_t y;
    unsigned m, dd;
    civilFromDays(d + kEpoch1899, y, m, dd);
    year = static_cast<Word>(y);
    month = static_cast<Word>(m);
    day = static_cast<Word>(dd);
}

void DecodeTime(TDateTime dateTime, Word& hour, Word& min, Word& sec, Word& msec) {
    int64_t d;
    int32_t ms = 0;
    // split may have stored a time before rejecting the day, so ms is cleared again.
    if (!split(dateTime, d, ms)) ms = 0;
    hour = static_cast<Word>(ms / 3600000);
    min = static_cast<Word>(ms / 60000 % 60);
    sec = static_cast<Word>(ms / 1000 % 60);
    msec = static_cast<Word>(ms % 1000);
}

Word DayOfWeek(TDateTime dateTime) {
    int64_t d;
    int32_t ms;
    // Weekdays repeat every 7 days, so a finite value out of range still gets one from its
    // remainder. NaN and infinities count as day 0, a Saturday.
    if (!split(dateTime, d, ms))
        d = static_cast<int64_t>(std::isfinite(dateTime) ? std::trunc(std::fmod(dateTime, 7.0)) : 0);
    // 1899-12-30 was a Saturday.
    return static_cast<Word>(((d + 6) % 7 + 7) % 7 + 1);
}

TDateTime Date() {
    return localNow(true, false);
}
TDateTime Time() {
    return localNow(false, true);
}
TDateTime Now() {
    return localNow(true, true);
}

int64_t DateTimeToUnix(TDateTime d) {
    // Day 25569.5 gives 43200 seconds. NaN fails the negated range test below, which has to come
    // before the cast because converting an out-of-range double is undefined.
    double secs = (d - kUnixDateDelta) * kSecsPerDay;
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!(secs > -9223372036854775808.0 && secs < 9223372036854775808.0)) throw MathError();
    double fl = std::floor(secs);
    double diff = secs - fl;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(fl, 2.0) != 0)) fl += 1;
    if (fl >= 9223372036854775808.0) throw MathError();
    return static_cast<int64_t>(fl);
}

// No range check: a count far beyond year 9999 still converts, and DecodeDate then yields 0/0/0.
TDateTime UnixToDateTime(int64_t u) {
    return static_cast<double>(u) / kSecsPerDay + kUnixDateDelta;
}

} // namespace tessaline::engine::stdlib
