/*
 * Drives TStringList through its public calls and compares what Count and Get give back, mostly by
 * way of the helper items. The sorted flag decides which calls a list takes: while it is on, Add
 * picks the position itself and Insert, Put and Move throw. Lookups ignore case but Equals does
 * not. Text, comma text, streams and files are checked by loading, saving or both, and failures
 * arrive as ExceptionError, with the message in param where the wording matters.
 */
#include "engine/stdlib/string_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "engine/stdlib/errors.h"
#include "engine/stdlib/memory_stream.h"

namespace tessaline::engine::stdlib {
namespace {

// Reads the list one index at a time, so a comparison sees order, repeats and empty strings, but
// not the objects attached to them.
std::vector<std::string> items(const TStrings& s) {
    std::vector<std::string> r;
    for (LongInt i = 0; i < s.Count(); ++i)
        r.push_back(s.Get(i));
    return r;
}

using Items = std::vector<std::string>;

TEST(StringList, UnsortedBasics) {
    TStringList l;
    EXPECT_EQ(l.Add("b"), 0);
    EXPECT_EQ(l.Add("a"), 1);
    l.Append("c");
    l.Insert(0, "z");
    EXPECT_EQ(items(l), (Items{"z", "b", "a", "c"}));
    EXPECT_EQ(l.IndexOf("A"), 2); // case-insensitive
    EXPECT_EQ(l.IndexOf("q"), -1);
    // Without "b" the list is z, a, c, and exchanging its two ends gives c, a, z.
    l.Delete(1);
    l.Exchange(0, 2);
    EXPECT_EQ(items(l), (Items{"c", "a", "z"}));
    // The target index counts in the list after removal: taking "c" out leaves a, z, where index 2
    // is the end.
    l.Move(0, 2);
    EXPECT_EQ(items(l), (Items{"a", "z", "c"}));
    l.Put(1, "y");
    EXPECT_EQ(l.Get(1), "y");
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, IndexErrors) {
    TStringList l;
    l.Add("a");
    // ADD_FAILURE records a missing error without leaving the test, so the remaining calls are
    // still tried. The message must name the bad index itself.
    auto expectIndexError = [](auto f, LongInt index) {
        try {
            f();
            ADD_FAILURE() << "no error";
        } catch (const ExceptionError& e) {
            EXPECT_EQ(e.param(), "List index out of bounds (" + std::to_string(index) + ")");
        }
    };
    expectIndexError([&] { l.Get(1); }, 1);
    expectIndexError([&] { l.Get(-1); }, -1);
    expectIndexError([&] { l.Delete(5); }, 5);
    // Insert accepts 0 to Count, so with one string 2 is the first position it refuses.
    expectIndexError([&] { l.Insert(2, "x"); }, 2);
    expectIndexError([&] { l.Exchange(0, 3); }, 3);
    expectIndexError([&] { l.PutObject(1, 7); }, 1);
    // A move to a bad index fails before the string is taken out.
    expectIndexError([&] { l.Move(0, 4); }, 4);
    // None of the failed calls may have changed the list.
    EXPECT_EQ(items(l), (Items{"a"}));
    l.Insert(1, "b"); // inserting at Count appends
    EXPECT_EQ(items(l), (Items{"a", "b"}));
}

// Orders, Find results and the dupAccept position agree with Free Pascal's TStringList.
TEST(StringList, SortedInsertionFindAndDuplicates) {
    TStringList l;
    l.SetSorted(true);
    // Duplicates is still at its default, which behaves as dupIgnore: the first spelling, "Apple",
    // stays.
    for (const char* s : {"pear", "Apple", "fig", "banana", "apple"})
        l.Add(s);
    EXPECT_EQ(items(l), (Items{"Apple", "banana", "fig", "pear"})); // "apple" ignored
    LongInt index = -1;
    EXPECT_TRUE(l.Find("FIG", index));
    EXPECT_EQ(index, 2);
    // On a miss Find still sets index, to the place where the string would go: "cherry" falls
    // between banana at 1 and fig at 2, and "zz" goes to Count, here 4.
    EXPECT_FALSE(l.Find("cherry", index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(l.Find("zz", index));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(l.IndexOf("PEAR"), 3);
    EXPECT_EQ(l.IndexOf("kiwi"), -1);
    EXPECT_EQ(l.Add("BANANA"), 1); // dupIgnore gives the existing index

    l.SetDuplicates(TDuplicates::dupError);
    try {
        // "Fig" counts as a duplicate of "fig" because the sorted order ignores case.
        l.Add("Fig");
        FAIL();
    } catch (const ExceptionError& e) {
        EXPECT_EQ(e.param(), "String list does not allow duplicates");
    }
    l.SetDuplicates(TDuplicates::dupAccept);
    // An accepted duplicate goes in front of its equal: FIG takes index 2 and fig moves to 3.
    EXPECT_EQ(l.Add("FIG"), 2);
    EXPECT_EQ(items(l), (Items{"Apple", "banana", "FIG", "fig", "pear"}));

    // These calls let the caller choose a position or a text, which could break the order, so a
    // sorted list refuses them even where the index is valid.
    EXPECT_THROW(l.Insert(0, "x"), ExceptionError);
    EXPECT_THROW(l.Put(0, "x"), ExceptionError);
    EXPECT_THROW(l.Move(0, 1), ExceptionError);
    EXPECT_EQ(l.Count(), 5);
}

TEST(StringList, SortingAnUnsortedList) {
    TStringList l;
    l.SetCommaText("delta,Alpha,charlie,bravo,alpha");
    // Sort drops no duplicates. "Alpha" and "alpha" are equal without case, and they come out in
    // the order they were entered.
    l.Sort();
    EXPECT_EQ(items(l), (Items{"Alpha", "alpha", "bravo", "charlie", "delta"}));
    l.SetCommaText("b,a");
    // Switching the flag on reorders the strings already in the list, not just later additions.
    l.SetSorted(true);
    EXPECT_EQ(items(l), (Items{"a", "b"}));
    // Unsorting keeps the order; inserting is allowed again.
    l.SetSorted(false);
    l.Insert(0, "z");
    EXPECT_EQ(items(l), (Items{"z", "a", "b"}));
}

TEST(StringList, ObjectsTravelWithTheirStrings) {
    TStringList l;
    l.AddObject("one", 11);
    l.AddObject("two", 22);
    // Inserting at 0 shifts strings and objects together, giving 5, 11, 22, so 22 is found at
    // index 2.
    l.InsertObject(0, "zero", 5);
    EXPECT_EQ(l.GetObject(0), 5u);
    EXPECT_EQ(l.IndexOfObject(22), 2);
    EXPECT_EQ(l.IndexOfObject(99), -1);
    l.Exchange(0, 2);
    EXPECT_EQ(l.GetObject(0), 22u);
    // After the exchange the order is two, one, zero; the move makes it one, zero, two, and 22
    // must follow "two" to the end.
    l.Move(0, 2);
    EXPECT_EQ(l.Get(2), "two");
    EXPECT_EQ(l.GetObject(2), 22u);
    // Put replaces the text only and leaves the object in place.
    l.Put(2, "TWO");
    EXPECT_EQ(l.GetObject(2), 22u);
    TStringList copy;
    copy.Add("old");
    // Assign replaces the old contents, so "old" is gone, and it copies the objects too.
    copy.Assign(&l);
    EXPECT_EQ(items(copy), items(l));
    EXPECT_EQ(copy.GetObject(2), 22u);
    EXPECT_TRUE(copy.Equals(l));
    copy.Put(0, "One");
    EXPECT_FALSE(copy.Equals(l)); // exact comparison
    // Adding a list to itself has to stop at the original 3 strings; a loop that read Count afresh
    // on each pass would never end.
    copy.AddStrings(copy);
    EXPECT_EQ(copy.Count(), 6);
}

TEST(StringList, NamesAndValues) {
    TStringList l;
    // A name ends at the first equals sign, so "key=a=b" has the value "a=b". A line without one
    // has an empty name and is not found by name.
    l.SetTextStr("Host=example\r\nport=443\r\nnovalue\r\nempty=\r\nkey=a=b\r\n");
    EXPECT_EQ(l.Names(0), "Host");
    EXPECT_EQ(l.Names(2), "");
    EXPECT_EQ(l.IndexOfName("HOST"), 0);
    EXPECT_EQ(l.IndexOfName("novalue"), -1);
    EXPECT_EQ(l.Values("PORT"), "443");
    EXPECT_EQ(l.Values("key"), "a=b");
    EXPECT_EQ(l.Values("empty"), "");
    // A missing name and an empty value both give an empty string, so Values alone cannot tell
    // them apart.
    EXPECT_EQ(l.Values("missing"), "");
    l.SetValue("port", "8443");
    EXPECT_EQ(l.Get(1), "port=8443");
    l.SetValue("new", "1");
    EXPECT_EQ(l.Get(l.Count() - 1), "new=1");
    // Setting an empty value deletes the line: five lines plus "new" make six, less Host leaves
    // five.
    l.SetValue("HOST", "");
    EXPECT_EQ(l.IndexOfName("host"), -1);
    EXPECT_EQ(l.Count(), 5);

    // On a sorted list a changed line goes to its new place.
    TStringList sorted;
    sorted.SetSorted(true);
    sorted.SetValue("b", "2");
    sorted.SetValue("a", "1");
    // Put throws on a sorted list, so SetValue must change the line without breaking that rule.
    sorted.SetValue("b", "0");
    EXPECT_EQ(items(sorted), (Items{"a=1", "b=0"}));
}

TEST(StringList, TextSplitsOnEveryLineBreak) {
    struct Case {
        const char* text;
        Items expected;
    };
    // CR LF is one break but LF CR is two. A break ends a line and does not separate two, so a
    // final one adds no empty string, while "\r\n" alone gives one.
    const Case cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"", {}},
        {"\r\n", {""}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\n\r", {"a", ""}},
        {" x \t", {" x \t"}},
    };
    for (const Case& c : cases) {
        TStringList l;
        l.SetTextStr(c.text);
        EXPECT_EQ(items(l), c.expected) << c.text;
    }
    TStringList l;
    // The explicit length keeps the NUL in the std::string; SetTextStr treats it as an ordinary
    // character.
    l.SetTextStr(std::string("a\0b\nc", 5));
    EXPECT_EQ(l.Get(0), std::string("a\0b", 3));
    l.SetText(std::string("a\0b\nc", 5)); // the PChar form ends at the NUL
    EXPECT_EQ(items(l), (Items{"a"}));
    l.SetCommaText("x,y");
    // Text ends every line with CR LF, the last one included.
    EXPECT_EQ(l.Text(), "x\r\ny\r\n");
    EXPECT_EQ(l.GetText(), l.Text());
}

// Expected values from Free Pascal's TStringList.CommaText.
TEST(StringList, CommaTextReading) {
    struct Case {
        const char* text;
        Items expected;
    };
    // Blanks outside quotes separate items just as commas do. A quote is special only at the start
    // of an item, so f"g h" splits into f"g and h". A closing quote ends its item even with no
    // separator after it, and an unclosed one runs to the end.
    const Case cases[] = {
        {" a , \"b c\",,\"d\"\"e\" ,f\"g h\",  \"unterm", {"a", "b c", "", "d\"e", "f\"g", "h\"", "unterm"}},
        {"a,", {"a", ""}},
        {"\"a\"b,c", {"a", "b", "c"}},
        {"", {}},
        {"   ", {}},
        {"\"\"", {""}},
        {"a b", {"a", "b"}},
        {",a", {"", "a"}},
    };
    for (const Case& c : cases) {
        TStringList l;
        l.SetCommaText(c.text);
        EXPECT_EQ(items(l), c.expected) << c.text;
    }
}

TEST(StringList, CommaTextWritingAndRoundTrip) {
    struct Case {
        Items items;
        const char* expected;
    };
    // An empty string between others needs no quotes because the commas mark it, but a lone one
    // must be written as a pair of quotes, or it would read back as no items.
    const Case cases[] = {
        {{"x y", "", "a,b", "q\"r", "plain", "\ttab"}, "\"x y\",,\"a,b\",\"q\"\"r\",plain,\"\ttab\""},
        {{""}, "\"\""},
        {{}, ""},
        {{"a", "b"}, "a,b"},
    };
    for (const Case& c : cases) {
        TStringList l;
        for (const std::string& s : c.items)
            l.Add(s);
        EXPECT_EQ(l.CommaText(), c.expected);
        TStringList back;
        back.SetCommaText(l.CommaText());
        EXPECT_EQ(items(back), c.items) << c.expected;
    }
}

TEST(StringList, ChangeNotifications) {
    TStringList l;
    std::string log;
    // OnChanging runs before a change and OnChange after it, so each change adds one "<>" to the
    // log.
    l.OnChanging = [&](TObject& sender) {
        EXPECT_EQ(&sender, &l);
        log += '<';
    };
    l.OnChange = [&](TObject&) { log += '>'; };
    l.Add("a");
    l.Put(0, "b");
    l.Delete(0);
    l.Clear(); // empty: no change
    EXPECT_EQ(log, "<><><>");
    log.clear();
    // Updates nest: the first BeginUpdate reports OnChanging, and only the EndUpdate that matches
    // it reports OnChange.
    l.BeginUpdate();
    l.BeginUpdate();
    l.Add("x");
    l.Add("y");
    l.EndUpdate();
    EXPECT_EQ(log, "<");
    l.EndUpdate();
    EXPECT_EQ(log, "<>");
    log.clear();
    // Loading three items counts as one change.
    l.SetCommaText("p,q,r");
    EXPECT_EQ(log, "<>");
}

TEST(StringList, StreamsAndFiles) {
    TStringList l;
    l.SetCommaText("one,two");
    TMemoryStream m;
    // The five bytes in front show that saving starts at the stream's current position and that
    // loading reads from there to the end.
    m.Write(std::string("head:"), 5);
    l.SaveToStream(m);
    EXPECT_EQ(m.Memory(), "head:one\r\ntwo\r\n");
    // Saving leaves the position after the written text, so it has to go back to the first byte of
    // the list.
    m.SetPosition(5);
    TStringList r;
    r.LoadFromStream(m);
    EXPECT_EQ(items(r), (Items{"one", "two"}));

    // The process id keeps test runs at the same time from sharing a file.
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_stdlib_strings.txt";
    l.SaveToFile(path);
    TStringList f;
    f.LoadFromFile(path);
    EXPECT_TRUE(f.Equals(l));
    std::remove(path.c_str());
    EXPECT_THROW(f.LoadFromFile(path), ExceptionError);
}

} // namespace
} // namespace tessaline::engine::stdlib
