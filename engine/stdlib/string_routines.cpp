/*
 * Maps the script's 1-based positions onto the 0-based ones of std::string. The editing and
 * copying routines clamp positions and counts or do nothing when they are out of range, while
 * StrGet and StrSet throw a CustomError.
 */
#include "engine/stdlib/string_routines.h"

#include "engine/core/names.h"
#include "engine/stdlib/errors.h"

namespace tessaline::engine::stdlib {

namespace {
const char kOutOfStringRange[] = "Out Of String Range";

std::string padLeft(std::string_view s, LongInt len, char fill) {
    if (len <= 0 || static_cast<size_t>(len) <= s.size()) return std::string(s);
    // Padz("7", 3) puts two fill characters in front and gives "007".
    std::string r(static_cast<size_t>(len) - s.size(), fill);
    r.append(s);
    return r;
}
} // namespace

std::string Copy(std::string_view s, LongInt from, LongInt count) {
    // A negative count must be caught before the cast to size_t, where -1 would become the largest
    // value and take the whole rest.
    if (count <= 0) return {};
    // Raising the start does not shorten count: Copy("hello", 0, 2) gives "he". substr clips at
    // the end, so Copy("hello", 4, 10) gives "lo".
    int64_t start = from < 1 ? 1 : from;
    if (start > static_cast<int64_t>(s.size())) return {};
    return std::string(s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(count)));
}

LongInt Pos(std::string_view sub, std::string_view s) {
    // find would report an empty sub at offset 0, which would come out as 1.
    if (sub.empty()) return 0;
    size_t p = s.find(sub);
    return p == std::string_view::npos ? 0 : static_cast<LongInt>(p + 1);
}

void Delete(std::string& s, LongInt from, LongInt count) {
    if (from < 1 || count <= 0 || static_cast<size_t>(from) > s.size()) return;
    s.erase(static_cast<size_t>(from - 1), static_cast<size_t>(count));
}

void Insert(std::string_view sub, std::string& s, LongInt pos) {
    // Inserting "x" into "ab" at 2 gives "axb"; at 9, the offset 8 is cut to 2 and gives "abx".
    size_t at = pos < 1 ? 0 : static_cast<size_t>(pos - 1);
    if (at > s.size()) at = s.size();
    s.insert(at, sub);
}

char StrGet(std::string_view s, LongInt i) {
    if (i < 1 || static_cast<size_t>(i) > s.size()) throw CustomError(kOutOfStringRange);
    return s[static_cast<size_t>(i - 1)];
}

void StrSet(char c, LongInt i, std::string& s) {
    if (i < 1 || static_cast<size_t>(i) > s.size()) throw CustomError(kOutOfStringRange);
    s[static_cast<size_t>(i - 1)] = c;
}

std::string Uppercase(std::string_view s) {
    return nameUpper(s);
}
std::string Lowercase(std::string_view s) {
    return nameLower(s);
}

std::string Trim(std::string_view s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(' ');
    // For two blanks, "ab" and one blank, b is 2 and e is 3, so two bytes are kept.
    return std::string(s.substr(b, e - b + 1));
}

LongInt Length(std::string_view s) {
    return static_cast<LongInt>(s.size());
}

void SetLength(std::string& s, LongInt l) {
    s.resize(l <= 0 ? 0 : static_cast<size_t>(l), '\0');
}

std::string Padl(std::string_view s, LongInt len) {
    return padLeft(s, len, ' ');
}
std::string Padz(std::string_view s, LongInt len) {
    return padLeft(s, len, '0');
}

std::string Padr(std::string_view s, LongInt len) {
    std::string r(s);
    if (len > 0 && static_cast<size_t>(len) > r.size()) r.resize(static_cast<size_t>(len), ' ');
    return r;
}

std::string Replicate(char c, LongInt count) {
    return count <= 0 ? std::string() : std::string(static_cast<size_t>(count), c);
}
std::string StringOfChar(char c, LongInt count) {
    return Replicate(c, count);
}

} // namespace tessaline::engine::stdlib
