// Searching script text: directions, case, whole words (tabs and control characters are
// delimiters), ranges, counting, and the rule by which a selection continues a search.
#include <gtest/gtest.h>

#include "shell/core/text_search.h"

namespace tessaline::shell {
namespace {

// Starts from a default SearchOptions and overwrites three flags, so any other flag the defaults
// switch on stays on in these tests.
SearchOptions opts(bool forward, bool matchCase = false, bool whole = false) {
    SearchOptions o;
    o.set(SearchOptions::kForward, forward);
    o.set(SearchOptions::kCaseSensitive, matchCase);
    o.set(SearchOptions::kWholeWords, whole);
    return o;
}

TEST(TextSearch, FindsByDirectionCaseAndWholeWords) {
    // "Write" occurs at 0 inside WriteLn, at 13 after the tab, at 25 in lower case, at 31 inside
    // Writer and at 38 after the control character; the text is 43 long. The cases below rest on
    // these places, so an edit of the text must keep one of each kind.
    const std::string text = "WriteLn(x);\n\tWrite(y);\n  write;Writer\x01Write";
    struct Case {
        const char* name;
        SearchOptions o;
        size_t from;
        size_t expected;
    };
    // The tab in the pattern passes over the match inside WriteLn; adding 1 then steps from the
    // tab to the W.
    const size_t tabbed = text.find("\tWrite") + 1;
    const size_t plain = text.find("write;");
    const size_t last = text.rfind("Write");
    // Forward, `from` is the lowest start allowed; backward, it is the bound a match may not run
    // past. From 42 the match at 38 would end at 43, so the one at 31 is found. Whole words refuse
    // 0 and 31 because a letter follows.
    const Case cases[] = {
        {"forward from the start", opts(true), 0, 0},
        {"forward past the first", opts(true), 1, tabbed},
        {"case sensitive skips lower case", opts(true, true), tabbed + 1, text.find("Writer")},
        {"whole word after a tab", opts(true, false, true), 0, tabbed},
        {"whole word before ';'", opts(true, false, true), tabbed + 1, plain},
        {"whole word between control characters", opts(true, true, true), plain + 1, last},
        {"backward from the end", opts(false), text.size(), last},
        {"backward must end before from", opts(false), last + 4, text.find("Writer")},
        {"backward whole words", opts(false, false, true), last, plain},
        {"backward at the start finds nothing", opts(false), 4, Match::npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(findText(text, "Write", c.o, c.from, 0, text.size()).at, c.expected);
    }
    // An empty pattern counts as not found instead of matching at the start position.
    EXPECT_FALSE(findText(text, "", opts(true), 0, 0, text.size()));
    EXPECT_FALSE(findText(text, "absent", opts(true), 0, 0, text.size()));
}

TEST(TextSearch, DelimitersAndRanges) {
    // The loop ends at 32, so the space is tested along with the control characters.
    for (int c = 0; c < 33; ++c)
        EXPECT_TRUE(isWordDelimiter(static_cast<unsigned char>(c))) << c;
    for (char c : std::string("!/:@[]^{|}~"))
        EXPECT_TRUE(isWordDelimiter(static_cast<unsigned char>(c))) << c;
    // Word characters, and the two punctuation marks that do not end a word.
    for (char c : std::string("azAZ09_\\`"))
        EXPECT_FALSE(isWordDelimiter(static_cast<unsigned char>(c))) << c;
    EXPECT_FALSE(isWordDelimiter(0xC3)); // a byte of a UTF-8 letter

    // Within a range only; matches may not reach beyond it.
    const std::string text = "abc abc abc";
    // The start 0 lies before the range, which begins at 1, so the match at 0 is out and the one
    // at 4 is next.
    EXPECT_EQ(findText(text, "abc", opts(true), 0, 1, text.size()).at, 4u);
    // The match at 4 begins before 5, and the one at 8 would end at 11, past 10.
    EXPECT_FALSE(findText(text, "abc", opts(true), 0, 5, 10));
    EXPECT_EQ(findAll(text, "ABC", opts(true), 0, text.size()), (std::vector<size_t>{0, 4, 8}));
    // The backward option leaves the result in ascending order; the match at 1 is dropped because
    // it shares a character with the one at 0.
    EXPECT_EQ(findAll("aaaa", "aa", opts(false), 0, 4), (std::vector<size_t>{0, 2})); // never overlapping
    EXPECT_TRUE(findAll(text, "abc", opts(true, true), 3, 6).empty());
}

TEST(TextSearch, SelectionContinuesTheSearch) {
    const std::vector<std::string> history = {"Write", "other"};
    SelectionState hit{"write", false, true};
    // The selection "write" meets the history's "Write", so the comparison ignores case.
    EXPECT_TRUE(continuesSearch(hit, history));
    SelectionState moved = hit;
    moved.changedSinceSearch = true;
    EXPECT_FALSE(continuesSearch(moved, history));
    SelectionState twoLines = hit;
    twoLines.oneLine = false;
    EXPECT_FALSE(continuesSearch(twoLines, history));
    EXPECT_FALSE(continuesSearch(hit, {}));

    // The user selected "Write" by hand: selected text from the beginning.
    SearchOptions o;
    // The same options object goes through the three calls, so prepareOptions must clear the flag
    // it does not choose as well as set the other.
    prepareOptions(o, moved, history);
    EXPECT_TRUE(o.has(SearchOptions::kSelectedText));
    EXPECT_FALSE(o.has(SearchOptions::kFromCursor));
    // A selection left by the previous search, or none: global from the cursor.
    prepareOptions(o, hit, history);
    EXPECT_FALSE(o.has(SearchOptions::kSelectedText));
    EXPECT_TRUE(o.has(SearchOptions::kFromCursor));
    prepareOptions(o, SelectionState{}, history);
    EXPECT_FALSE(o.has(SearchOptions::kSelectedText));
    EXPECT_EQ(SearchOptions().bits, 17);
}

TEST(TextSearch, HistoriesAndMessages) {
    std::vector<std::string> h = {"a", "Write", "b"};
    // The entry differing only in case gives way to the new spelling, which goes to the front; the
    // others keep their order.
    pushHistory(h, "WRITE");
    EXPECT_EQ(h, (std::vector<std::string>{"WRITE", "a", "b"}));
    EXPECT_EQ(countMessage(0, false), "The search item was not found.");
    EXPECT_EQ(countMessage(1, false), "1 occurence of the search item found.");
    EXPECT_EQ(countMessage(3, false), "3 occurences of the search item found.");
    EXPECT_EQ(countMessage(1, true), "1 occurence of the search item replaced.");
    EXPECT_EQ(countMessage(12, true), "12 occurences of the search item replaced.");
}

} // namespace
} // namespace tessaline::shell
