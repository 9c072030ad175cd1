// Which families and sizes the font dialog offers and which entries it selects, over
// made-up families so that the rules hold whatever fonts a machine has.
#include <gtest/gtest.h>

#include "shell/core/font_rules.h"

namespace tessaline::shell {
namespace {

// The defaults describe a family with every property the dialog asks for, so a case states just
// the property it breaks. The braces fill FontFamilyInfo by position: the order of its members
// must stay the same as here.
FontFamilyInfo family(const char* name, bool fixed = true, bool scalable = true, bool regular = true,
                      bool latin = true) {
    return {name, fixed, scalable, regular, latin};
}

TEST(FontRules, OnlyFixedPitchScalableRegularLatinFamiliesAreOffered) {
    struct Case {
        FontFamilyInfo info;
        bool offered;
    };
    // The families with all defaults that are still refused fail by name alone. "PICA 10" and
    // "Picard Mono" fall to the same beginning whatever the case, while "Lucida Sans Typewriter"
    // passes because it shares only its first word with a refused name.
    const Case cases[] = {
        {family("Courier New"), true},
        {family("DejaVu Sans", false), false},            // proportional
        {family("Terminal", true, false), false},         // bitmap only
        {family("Mono Heavy", true, true, false), false}, // no style of normal weight
        {family("Symbol Mono", true, true, true, false), false},
        {family("Orator Std"), false},
        {family("PICA 10"), false},
        {family("Lucida Console"), false},
        {family("CentSchbook Mono BT"), false},
        {family("Lucida Sans Typewriter"), true}, // only "lucida console" is rejected
        {family("Picard Mono"), false},           // begins with "pica"
        {family(""), false},
    };
    for (const Case& c : cases) {
        // Each family is passed alone, so the result's size, 1 or 0, is the answer for that family
        // and no other entry can hide it.
        const std::vector<FontFamilyInfo> one{c.info};
        EXPECT_EQ(offeredFontFamilies(one).size(), c.offered ? 1u : 0u) << '"' << c.info.name << '"';
    }
}

TEST(FontRules, OfferedFamiliesAreSortedWithoutRegardToCaseAndListedOnce) {
    // Sorted by character codes, "courier prime" would come last, since small letters follow
    // capitals. Of the five entries one is proportional and one a repeat, which leaves three.
    const std::vector<FontFamilyInfo> families{family("Liberation Mono"), family("DejaVu Sans", false),
                                               family("courier prime"), family("DejaVu Sans Mono"),
                                               family("Liberation Mono")};
    EXPECT_EQ(offeredFontFamilies(families),
              (std::vector<std::string>{"courier prime", "DejaVu Sans Mono", "Liberation Mono"}));
}

TEST(FontRules, SizeEntries) {
    // Entries are right-aligned in three characters, so 8 gets two blanks and 10 gets one.
    EXPECT_EQ(fontSizeEntries(true, {}),
              (std::vector<std::string>{"  8", "  9", " 10", " 11", " 12", " 14", " 16", " 18", " 20", " 22",
                                        " 24", " 26", " 28", " 36"}));
    // A scalable family offers the standard sizes whatever sizes it reports.
    const std::vector<int> reported{7, 13};
    // Fourteen is the count of the standard list above: the reported 7 and 13 are not added.
    EXPECT_EQ(fontSizeEntries(true, reported).size(), 14u);
    // A bitmap family offers its own sizes, each once, ascending by value.
    const std::vector<int> bitmap{12, 9, 100, 9, 0, 15};
    // The 0 is dropped as no usable size, the second 9 is merged with the first, and 100 fills the
    // width without a blank.
    EXPECT_EQ(fontSizeEntries(false, bitmap), (std::vector<std::string>{"  9", " 12", " 15", "100"}));
    // A bitmap family that reports no sizes gets an empty list, not the standard one.
    EXPECT_TRUE(fontSizeEntries(false, {}).empty());
}

TEST(FontRules, SelectedSizeIsTheLargestNotAboveTheWantedOne) {
    const std::vector<std::string> standard = fontSizeEntries(true, {});
    struct Case {
        int wanted;
        const char* selected;
    };
    // 35 gives 28 because the next entry, 36, is already above it. 7 and 0 lie below the smallest
    // entry, where nothing is small enough, so the first one is taken.
    const Case cases[] = {{13, " 12"}, {12, " 12"}, {8, "  8"}, {7, "  8"},
                          {0, "  8"},  {35, " 28"}, {72, " 36"}};
    for (const Case& c : cases) {
        const int i = selectedFontSizeIndex(standard, c.wanted);
        // The index is checked before it is used: a -1 would read outside the vector.
        ASSERT_GE(i, 0) << c.wanted;
        EXPECT_EQ(standard[i], c.selected) << "wanted " << c.wanted;
    }
    // With no entries there is nothing to fall back on, and -1 tells the caller so.
    EXPECT_EQ(selectedFontSizeIndex({}, 10), -1);
}

TEST(FontRules, SelectedFamilyMatchesTheNameIgnoringCaseElseTheFirst) {
    const std::vector<std::string> families{"Courier New", "DejaVu Sans Mono", "Liberation Mono"};
    EXPECT_EQ(selectedFontFamilyIndex(families, "dejavu sans MONO"), 1);
    EXPECT_EQ(selectedFontFamilyIndex(families, "Liberation Mono"), 2);
    // Whole names are compared: "DejaVu Sans" is the beginning of entry 1 but does not match it,
    // so the first entry is selected.
    EXPECT_EQ(selectedFontFamilyIndex(families, "DejaVu Sans"), 0);
    EXPECT_EQ(selectedFontFamilyIndex(families, ""), 0);
    EXPECT_EQ(selectedFontFamilyIndex({}, "Courier New"), -1);
    // findFontFamily compares in the same way but reports a miss as -1, so a caller can tell a
    // real match at 0 from the fallback to 0.
    EXPECT_EQ(findFontFamily(families, "DEJAVU SANS MONO"), 1);
    EXPECT_EQ(findFontFamily(families, "DejaVu Sans"), -1);
}

} // namespace
} // namespace tessaline::shell
