/*
 * Checks the Object Pascal string routines at their edges, mostly with tables of input and
 * expected result. Positions count from 1, and the routines differ in how they treat a bad one:
 * Copy and Insert clamp it, Delete does nothing, and StrGet and StrSet throw CustomError. Case
 * conversion comes in two kinds, one for ASCII letters only and one that also handles accented
 * letters, reading the bytes as UTF-8 when they are valid and as Latin-1 otherwise.
 */
#include "engine/stdlib/string_routines.h"

#include <gtest/gtest.h>

#include "engine/stdlib/errors.h"

namespace tessaline::engine::stdlib {
namespace {

TEST(StringRoutines, CopyClampsLikeObjectPascal) {
    struct Case {
        const char* s;
        LongInt from, count;
        const char* expected;
    };
    // A start below 1 becomes 1 without shortening the count, so -5 with count 2 still gives "ab".
    // The largest count from position 2 would overflow a LongInt if the end were worked out as
    // start plus count.
    const Case cases[] = {
        {"abcdef", 2, 3, "bcd"},      {"abcdef", 1, 100, "abcdef"}, {"abcdef", 0, 2, "ab"},
        {"abcdef", -5, 2, "ab"},      {"abcdef", 6, 1, "f"},        {"abcdef", 7, 1, ""},
        {"abcdef", 3, 0, ""},         {"abcdef", 3, -1, ""},        {"", 1, 1, ""},
        {"abc", 2, 2147483647, "bc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Copy(c.s, c.from, c.count), c.expected) << c.s << " " << c.from << " " << c.count;
}

TEST(StringRoutines, PosIsOneBasedOrZero) {
    // "cd" occurs at 3 and at 5; the first one counts.
    EXPECT_EQ(Pos("cd", "abcdcd"), 3);
    EXPECT_EQ(Pos("x", "abc"), 0);
    // An empty pattern is never found, unlike with std::string::find, which would report a match
    // at the start.
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(Pos("abcd", "abc"), 0);
    EXPECT_EQ(Pos("a", "a"), 1);
}

TEST(StringRoutines, DeleteAndInsert) {
    struct DelCase {
        const char* s;
        LongInt from, count;
        const char* expected;
    };
    // Delete does not clamp its start as Copy does: 0 with count 2 removes nothing. Only the count
    // is cut at the end, so 5 with count 10 removes "ef".
    const DelCase dels[] = {
        {"abcdef", 2, 2, "adef"},   {"abcdef", 5, 10, "abcd"},  {"abcdef", 0, 2, "abcdef"},
        {"abcdef", 7, 1, "abcdef"}, {"abcdef", 2, 0, "abcdef"}, {"abcdef", 2, -3, "abcdef"},
    };
    for (const DelCase& c : dels) {
        std::string s = c.s;
        Delete(s, c.from, c.count);
        EXPECT_EQ(s, c.expected) << c.from << " " << c.count;
    }
    struct InsCase {
        const char* sub;
        const char* s;
        LongInt pos;
        const char* expected;
    };
    // Positions below 1 mean the front, and those past Length + 1 mean the end; for "abc", 4 is
    // already the end.
    const InsCase ins[] = {
        {"XY", "abc", 2, "aXYbc"},  {"XY", "abc", 1, "XYabc"}, {"XY", "abc", 0, "XYabc"},
        {"XY", "abc", -4, "XYabc"}, {"XY", "abc", 4, "abcXY"}, {"XY", "abc", 99, "abcXY"},
        {"", "abc", 2, "abc"},
    };
    for (const InsCase& c : ins) {
        std::string s = c.s;
        Insert(c.sub, s, c.pos);
        EXPECT_EQ(s, c.expected) << c.pos;
    }
}

TEST(StringRoutines, StrGetAndStrSetRangeIsOneToLength) {
    EXPECT_EQ(StrGet("abc", 1), 'a');
    EXPECT_EQ(StrGet("abc", 3), 'c');
    // 0 and 4 are the nearest positions outside the valid range 1 to 3.
    for (LongInt i : {0, 4, -1}) {
        try {
            StrGet("abc", i);
            FAIL() << "no error for " << i;
        } catch (const CustomError& e) {
            EXPECT_EQ(e.code(), ExecError::erCustomError);
            EXPECT_EQ(e.param(), "Out Of String Range");
            EXPECT_STREQ(e.what(), "Out Of String Range");
        }
    }
    // An empty string has no valid position, not even 1.
    EXPECT_THROW(StrGet("", 1), CustomError);
    std::string s = "abc";
    StrSet('Z', 3, s);
    EXPECT_EQ(s, "abZ");
    EXPECT_THROW(StrSet('Z', 0, s), CustomError);
    EXPECT_THROW(StrSet('Z', 4, s), CustomError);
    // A refused write leaves the string as it was.
    EXPECT_EQ(s, "abZ");
}

TEST(StringRoutines, AsciiCaseLeavesAccentedLettersAnsiCaseConvertsThem) {
    // "crème brûlée" in UTF-8, and the same text in Latin-1.
    const std::string utf8 = "cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
                             "e";
    // The final e stands in its own literal because a hex escape takes in every hex digit that
    // follows, and e is one. Here \xE8 is followed by "m", which cannot continue a UTF-8 sequence,
    // so the text is read as Latin-1.
    const std::string latin1 = "cr\xE8me br\xFBl\xE9"
                               "e";
    EXPECT_EQ(Uppercase(utf8), "CR\xC3\xA8ME BR\xC3\xBBL\xC3\xA9"
                               "E");
    EXPECT_EQ(AnsiUppercase(utf8), "CR\xC3\x88ME BR\xC3\x9BL\xC3\x89"
                                   "E");
    // Uppercase changes only a to z, so it gives a sensible result in either encoding without
    // having to detect it.
    EXPECT_EQ(Uppercase(latin1), "CR\xE8ME BR\xFBL\xE9"
                                 "E");
    EXPECT_EQ(AnsiUppercase(latin1), "CR\xC8ME BR\xDBL\xC9"
                                     "E");
    EXPECT_EQ(AnsiLowercase("CR\xC3\x88ME"), "cr\xC3\xA8me");
    EXPECT_EQ(AnsiLowercase("CR\xC8ME"), "cr\xE8me");
    EXPECT_EQ(Lowercase("CR\xC8ME"), "cr\xC8me");
}

TEST(StringRoutines, AnsiCaseTable) {
    struct Case {
        const char* lower;
        const char* upper;
    };
    // Each pair must convert in both directions. The lead byte can change as well as the last one,
    // as in C3 BF to C5 B8, so working on single bytes is not enough.
    const Case pairs[] = {
        {"\xC3\xBF", "\xC5\xB8"}, // y diaeresis, U+00FF <-> U+0178
        {"\xC5\x82\xC3\xB3"
         "d\xC5\xBA",
         "\xC5\x81\xC3\x93"
         "D\xC5\xB9"},                                            // Polish "łódź"
        {"\xCE\xB1\xCE\xB2\xCE\xB3", "\xCE\x91\xCE\x92\xCE\x93"}, // Greek alpha beta gamma
        {"\xD0\xB6\xD1\x91", "\xD0\x96\xD0\x81"},                 // Cyrillic zhe, yo
        {"\xE1\xBB\x87", "\xE1\xBB\x86"},                         // Vietnamese e with dot and circumflex
    };
    for (const Case& c : pairs) {
        EXPECT_EQ(AnsiUppercase(c.lower), c.upper);
        EXPECT_EQ(AnsiLowercase(c.upper), c.lower);
    }
    // One-way mappings: dotless i, final sigma; the sharp s has no single upper case.
    EXPECT_EQ(AnsiUppercase("\xC4\xB1"), "I");
    // Plain i comes back, not the dotless one. Going up, the dotless i shrank from two bytes to
    // one, so a result can differ in length from its input.
    EXPECT_EQ(AnsiLowercase("I"), "i");
    EXPECT_EQ(AnsiUppercase("\xCF\x82"), "\xCE\xA3");
    // Lowering cannot tell where a word ends, so it gives the ordinary sigma, CF 83, and not the
    // final form CF 82.
    EXPECT_EQ(AnsiLowercase("\xCE\xA3"), "\xCF\x83");
    EXPECT_EQ(AnsiUppercase("stra\xC3\x9F"
                            "e"),
              "STRA\xC3\x9F"
              "E");
    // Invalid UTF-8 (a lone continuation byte, an overlong form, a surrogate) is Latin-1;
    // y diaeresis stays because its capital is not a Latin-1 character.
    EXPECT_EQ(AnsiUppercase("a\x80\xE9"), "A\x80\xC9");
    // C0 and A1 have no other upper case in Latin-1, so only the "a" changes.
    EXPECT_EQ(AnsiUppercase("\xC0\xA1"
                            "a"),
              "\xC0\xA1"
              "A");
    // ED is a small accented i in Latin-1 and turns into CD, which shows that the bytes were not
    // taken as UTF-8.
    EXPECT_EQ(AnsiUppercase("\xED\xA0\x80"
                            "a"),
              "\xCD\xA0\x80"
              "A");
    EXPECT_EQ(AnsiUppercase("\xFF"), "\xFF");
    // A NUL inside the string does not end the conversion.
    EXPECT_EQ(AnsiUppercase(std::string("a\0b", 3)), std::string("A\0B", 3));
}

TEST(StringRoutines, TrimRemovesBlanksOnly) {
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(Trim("\tab\t"), "\tab\t");
    // Only spaces are removed, so trimming stops at the tab in front and at the line feed behind.
    EXPECT_EQ(Trim(" \tab\r\n "), "\tab\r\n");
    EXPECT_EQ(Trim("    "), "");
    EXPECT_EQ(Trim(""), "");
}

TEST(StringRoutines, LengthAndSetLength) {
    EXPECT_EQ(Length(std::string("a\0b", 3)), 3);
    std::string s = "abcdef";
    SetLength(s, 3);
    EXPECT_EQ(s, "abc");
    // The added length is filled with NUL characters, and the old "def" does not come back.
    SetLength(s, 5);
    EXPECT_EQ(s, std::string("abc\0\0", 5));
    // A negative length counts as 0.
    SetLength(s, -1);
    EXPECT_EQ(s, "");
}

TEST(StringRoutines, PaddingAndReplication) {
    EXPECT_EQ(Padz("42", 5), "00042");
    EXPECT_EQ(Padl("42", 5), "   42");
    EXPECT_EQ(Padr("42", 5), "42   ");
    // Padding never shortens: a width at or below the length, negative ones included, returns the
    // string unchanged.
    for (auto pad : {Padl, Padr, Padz}) {
        EXPECT_EQ(pad("toolong", 3), "toolong");
        EXPECT_EQ(pad("abc", 3), "abc");
        EXPECT_EQ(pad("abc", -2), "abc");
    }
    EXPECT_EQ(Replicate('x', 3), "xxx");
    EXPECT_EQ(StringOfChar('-', 2), "--");
    EXPECT_EQ(Replicate('x', 0), "");
    // A negative count gives an empty string; converted straight to an unsigned size it would ask
    // for a huge one.
    EXPECT_EQ(StringOfChar('x', -5), "");
}

} // namespace
} // namespace tessaline::engine::stdlib
