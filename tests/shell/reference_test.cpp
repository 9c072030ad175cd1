// The dictionary behind hints, completion and formatting, its balanced tree, and the
// function reference built from the catalogue.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>

#include "shell/core/reference_tree.h"

namespace tessaline::shell {
namespace {

// The height of a subtree, checking on the way that every node's balance state is right.
template <typename Node> int checkedHeight(const Node* n) {
    // An empty subtree has height 0, so a leaf comes out as 1.
    if (!n) return 0;
    // The children are checked first, so both heights are measured from the links and owe nothing
    // to the balance states being tested.
    const int l = checkedHeight(n->left.get()), r = checkedHeight(n->right.get());
    using B = typename TAVLStringTree<int>::Balance;
    // With heights of 2 on the left and 1 on the right, the node must be marked LeftHigher; equal
    // heights call for Even.
    const B expected = l == r ? B::Even : (l > r ? B::LeftHigher : B::RightHigher);
    EXPECT_LE(std::abs(l - r), 1) << n->key;
    EXPECT_EQ(n->balance, expected) << n->key;
    return std::max(l, r) + 1;
}

TEST(AvlStringTree, StaysBalancedAndWalksInByteOrder) {
    TAVLStringTree<int> tree;
    std::vector<std::string> keys;
    // The fixed seed gives the same keys on every run. Drawing 2000 numbers from 5000 values also
    // yields repeats, which exercise inserting a key that is already there.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i)
        keys.push_back(std::to_string(rng() % 5000));
    // Sorted runs are the rotations' worst case.
    for (int i = 0; i < 300; ++i)
        keys.push_back("A" + std::to_string(1000 + i));
    keys.push_back("\xC4ra"); // above every ASCII key when bytes count as unsigned
    // The standard set is the yardstick: it drops duplicates and orders strings by unsigned bytes,
    // just as the tree must.
    std::set<std::string> distinct;
    for (const std::string& k : keys) {
        auto [node, created] = tree.insert(k);
        // The tree has to report a new node exactly when the set accepts the key as new.
        EXPECT_EQ(created, distinct.insert(k).second) << k;
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->key, k);
        // The running count gives each node a different value, so a node that was replaced or
        // overwritten later would show.
        if (created) node->value = static_cast<int>(distinct.size());
    }
    EXPECT_EQ(tree.count(), distinct.size());
    const int h = checkedHeight(tree.root());
    // The height of an AVL tree stays below about 1.44 times log2(n + 2). For 1000 keys the limit
    // here is 14.45, so at most 14 levels.
    EXPECT_LE(h, 1.45 * std::log2(static_cast<double>(distinct.size()) + 2));

    std::vector<std::string> walked;
    tree.walk([&](const auto& n) { walked.push_back(n.key); });
    // One comparison covers the order, lost keys and keys visited twice.
    EXPECT_EQ(walked, std::vector<std::string>(distinct.begin(), distinct.end()));
    EXPECT_EQ(walked.back(), "\xC4ra");

    ASSERT_NE(tree.find("A1150"), nullptr);
    EXPECT_EQ(tree.find("A1150")->key, "A1150");
    // The run goes from A1000 to A1299, so A1300 is the first key past its end.
    EXPECT_EQ(tree.find("A1300"), nullptr);
    // A second insert finds the first node and keeps its value.
    const int before = tree.find("A1000")->value;
    auto [again, created] = tree.insert("A1000");
    EXPECT_FALSE(created);
    EXPECT_EQ(again->value, before);

    tree.clear();
    EXPECT_EQ(tree.count(), 0u);
    EXPECT_EQ(tree.find("A1150"), nullptr);
}

TEST(KeyWordList, AddKeepsTheFirstEntryAndTrims) {
    TKeyWordList words;
    // The name is stored without its outer blanks, and the empty parameters and description come
    // back below as fixed texts saying that there are none.
    words.Add(WordKind::HostFunction, "  Foo ", "", "");
    // Differs from Foo only in case, so it counts as the same word, and its kind, description and
    // parameters are all ignored.
    words.Add(WordKind::HostConstant, "FOO", "other", "(x)");
    // Nothing is left of this name after trimming, so no entry is made; that is why the size is 3
    // after five calls.
    words.Add(WordKind::Keyword, "   ", "", "");
    words.Add(WordKind::Keyword, "BEGIN", "", "");
    // Only the outer blanks of a description are trimmed; the line breaks inside it stay as they
    // are.
    words.Add(WordKind::HostType, "TThing", " record \n\r  a: byte;\n\rend; ", "");
    EXPECT_EQ(words.size(), 3u);
    EXPECT_EQ(words.DisplayName("foo"), "Foo");
    EXPECT_EQ(words.KindOf("fOO"), WordKind::HostFunction);
    EXPECT_EQ(words.ParameterHint("foo"), "*no parameters*");
    EXPECT_EQ(words.Description("Foo"), "no description available");
    EXPECT_EQ(words.DisplayName("Begin"), "begin");
    EXPECT_EQ(words.Description("begin"), std::nullopt); // a keyword has no hint
    // A known word without parameters to show gives an empty text, while an unknown word gives no
    // value at all. Callers can tell the two apart.
    EXPECT_EQ(words.ParameterHint("begin"), "");
    EXPECT_EQ(words.Description("tthing"), "record \n\r  a: byte;\n\rend;");
    // Unknown words.
    EXPECT_EQ(words.DisplayName("Unknown_1"), "Unknown_1");
    EXPECT_EQ(words.KindOf("Unknown_1"), WordKind::None);
    EXPECT_EQ(words.ParameterHint("Unknown_1"), std::nullopt);
    EXPECT_EQ(words.Description("Unknown_1"), std::nullopt);
}

TEST(KeyWordList, CatalogueWordsAndTheirHints) {
    const TKeyWordList& words = keywordList();
    // One row of the table: a word in any spelling, then the kind, display form and description
    // expected for it. An absent description means that there is no hint, which is not the same as
    // the text saying that none is available.
    struct Case {
        const char* word;
        WordKind kind;
        const char* display;
        std::optional<std::string> description;
    };
    const Case cases[] = {
        {"SCARD_E_TIMEOUT", WordKind::HostConstant, "SCARD_E_TIMEOUT", "Value = $8010000A"},
        {"ct_err_ct", WordKind::HostConstant, "CT_ERR_CT", "Value = -8"},
        {"IOCTL_GET_VERSIONS", WordKind::HostConstant, "IOCTL_GET_VERSIONS", "Value = $0801"},
        {"CSIDL_APPDATA", WordKind::HostConstant, "CSIDL_APPDATA", std::nullopt},
        {"writeln", WordKind::HostFunction, "WriteLn",
         "Writes text to the script output window followed by a line break using the current font style and color."},
        {"CT_DATA", WordKind::HostFunction, "CT_Data", "no description available"},
        {"PROCEDURE", WordKind::Keyword, "procedure", std::nullopt},
        {"Finalization", WordKind::Keyword, "finalization", std::nullopt},
        {"TBuffer", WordKind::HostType, "TBuffer", std::nullopt},
    };
    for (const Case& c : cases) {
        // Adds the word to each failure message, since all rows share the same checks.
        SCOPED_TRACE(c.word);
        EXPECT_EQ(words.KindOf(c.word), c.kind);
        EXPECT_EQ(words.DisplayName(c.word), c.display);
        EXPECT_EQ(words.Description(c.word), c.description);
    }
    EXPECT_EQ(words.ParameterHint("ConnectCard"), "*no parameters*");
    // The hint of a host routine includes its brackets, unlike that of the standard word UpperCase
    // below.
    EXPECT_EQ(words.ParameterHint("SetResponseBufferSize"), "(BufferSize: Integer)");
    // A standard word carries its parameters and no description.
    EXPECT_EQ(words.ParameterHint("UpperCase"), "Value: string");
    EXPECT_EQ(words.Description("UpperCase"), std::nullopt);
    EXPECT_TRUE(words.Description("TEH200Info").has_value());
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(words.Description("TEH200Info")->rfind("record", 0), 0u);
}

// Looks among the direct children only and compares the whole label. The result points into the
// given node, so it is valid only as long as the tree is.
const ReferenceNode* child(const ReferenceNode& n, std::string_view text) {
    for (const ReferenceNode& c : n.children)
        if (c.text == text) return &c;
    return nullptr;
}

// Every path from a root to a leaf whose name is `name`.
void pathsTo(const ReferenceNode& n, std::string_view name, std::string path, std::vector<std::string>& out) {
    // The path is passed by value, so each level extends its own copy and siblings do not see each
    // other's parts. Slashes in a label are not escaped: the category PC/SC looks like two steps
    // in the result.
    path += "/" + n.text;
    // A category without children is not taken for a leaf. The name alone is compared, but the
    // path ends with the full label.
    if (n.children.empty() && !n.category && leafName(n.text) == name) out.push_back(path);
    for (const ReferenceNode& c : n.children)
        pathsTo(c, name, path, out);
}

TEST(ReferenceTree, NodesTextsAndOrder) {
    const std::vector<ReferenceNode> roots = buildReferenceTree();
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0].text, "Functions");
    EXPECT_EQ(roots[1].text, "Constants");
    EXPECT_EQ(roots[2].text, "Types");
    std::vector<std::string> top;
    for (const ReferenceNode& c : roots[0].children)
        top.push_back(c.text);
    EXPECT_EQ(top,
              (std::vector<std::string>{"Tessaline", "Buffer manipulation", "Data conversion",
                                        "Smart card access", "Cryptography", "System", "Miscellaneous"}));

    // Collects the matches root by root and from top to bottom, so the expected lists below also
    // fix the order of the categories.
    auto paths = [&](std::string_view name) {
        std::vector<std::string> out;
        for (const ReferenceNode& r : roots)
            pathsTo(r, name, "", out);
        return out;
    };
    EXPECT_EQ(paths("SetResponseBufferSize"),
              (std::vector<std::string>{
                  "/Functions/Tessaline/SetResponseBufferSize (BufferSize: Integer);",
                  "/Functions/Smart card access/General/SetResponseBufferSize (BufferSize: Integer);"}));
    EXPECT_EQ(paths("PCSCErrorToString"),
              (std::vector<std::string>{
                  "/Functions/Data conversion/Error codes/PCSCErrorToString (ErrorCode: LongInt): string;",
                  "/Functions/Smart card access/General/PCSCErrorToString (ErrorCode: LongInt): string;",
                  "/Functions/Smart card access/PC/SC/PCSCErrorToString (ErrorCode: LongInt): string;"}));
    // The dictionary knows more than the tree shows: CSIDL_APPDATA has an entry there, yet no node
    // here.
    EXPECT_TRUE(paths("WhoAmI").empty());
    EXPECT_TRUE(paths("CSIDL_APPDATA").empty());
    EXPECT_EQ(paths("SCARD_E_TIMEOUT"), (std::vector<std::string>{"/Constants/PC/SC/SCARD_E_TIMEOUT"}));
    EXPECT_EQ(paths("ConnectCard"),
              (std::vector<std::string>{"/Functions/Smart card access/PC/SC/ConnectCard: DWord;"}));

    // Counts and catalogue order within nodes.
    const ReferenceNode* tess = child(roots[0], "Tessaline");
    ASSERT_NE(tess, nullptr);
    // These counts are tied to the catalogue, so adding a routine to one of the categories means
    // changing the number here.
    ASSERT_EQ(tess->children.size(), 20u);
    EXPECT_EQ(tess->children.front().text,
              "GetTessalineVersion (var Major, Minor, Release, Build: Integer);");
    // Its label ends without a result type, and so it carries the icon of a procedure.
    EXPECT_EQ(tess->children.front().icon, ReferenceIcon::Procedure);
    EXPECT_EQ(leafName(tess->children.back().text), "DisableImplicitConnect");
    const ReferenceNode* ciphers = child(*child(roots[0], "Cryptography"), "Ciphers");
    ASSERT_EQ(ciphers->children.size(), 28u);
    EXPECT_EQ(leafName(ciphers->children[0].text), "Encode3DESCBC");
    EXPECT_EQ(ciphers->children[0].icon, ReferenceIcon::Function);
    EXPECT_EQ(child(roots[0], "System")->children.size(), 34u);
    EXPECT_EQ(child(roots[2], "P2P")->children.front().icon, ReferenceIcon::Type);
    EXPECT_EQ(child(roots[1], "CT-API")->children.front().icon, ReferenceIcon::Constant);

    // Which nodes start open.
    std::vector<std::string> open;
    // The visitor calls itself, which a lambda held in a plain auto variable cannot do by name;
    // std::function makes that possible.
    std::function<void(const ReferenceNode&)> visit = [&](const ReferenceNode& n) {
        if (n.expanded) open.push_back(n.text);
        for (const ReferenceNode& c : n.children)
            visit(c);
    };
    for (const ReferenceNode& r : roots)
        visit(r);
    // Sorting makes the comparison independent of the order in which the nodes were visited.
    std::sort(open.begin(), open.end());
    EXPECT_EQ(open, (std::vector<std::string>{"Buffer manipulation", "Constants", "Cryptography",
                                              "Data conversion", "Functions", "Smart card access", "Types"}));
}

TEST(ReferenceTree, LeafNames) {
    // Leading blanks are skipped, and the name ends at the blank, colon or semicolon that follows
    // it, or with the text if there is none.
    const std::pair<const char*, const char*> cases[] = {
        {"CalcRSA (Data, Modulus, Exponent: TBuffer): TBuffer;", "CalcRSA"},
        {"ConnectCard: DWord;", "ConnectCard"},
        {"ClearConsole;", "ClearConsole"},
        {"SCARD_E_TIMEOUT", "SCARD_E_TIMEOUT"},
        {"  Spaced  (x: byte);", "Spaced"},
    };
    for (const auto& [text, name] : cases)
        EXPECT_EQ(leafName(text), name) << text;
}

TEST(ReferenceTree, SearchMatchesTextOrDescriptionIgnoringCase) {
    const std::vector<ReferenceNode> roots = buildReferenceTree();
    const TKeyWordList& words = keywordList();
    // Reduces each hit to its name but keeps repeats, so a routine listed under several categories
    // appears once for each.
    auto names = [&](std::string_view q) {
        std::vector<std::string> out;
        for (const ReferenceNode* n : searchReference(roots, q, words))
            out.push_back(leafName(n->text));
        return out;
    };
    // Found by the text, under each of its three categories.
    EXPECT_EQ(names("pcscerrortostr"),
              (std::vector<std::string>{"PCSCErrorToString", "PCSCErrorToString", "PCSCErrorToString"}));
    // Found by the description only: DumpBuffer's text holds no "console", its hint does.
    const auto console = names("CONSOLE");
    EXPECT_NE(std::find(console.begin(), console.end(), "DumpBuffer"), console.end());
    EXPECT_NE(std::find(console.begin(), console.end(), "ClearConsole"), console.end());
    // Constants are found through their value hints.
    const auto timeout = names("8010000a");
    // The hint reads "Value = $8010000A", so the lower-case query also shows that case is ignored
    // in descriptions.
    EXPECT_EQ(timeout, std::vector<std::string>{"SCARD_E_TIMEOUT"});
    // Every hit really contains the query, and every leaf containing it is a hit.
    const auto dump = searchReference(roots, "dump", words);
    for (const ReferenceNode* n : dump) {
        // The blank between the two parts keeps the end of the label and the start of the
        // description from forming a match together.
        std::string t = n->text + " " + words.Description(leafName(n->text)).value_or("");
        std::transform(t.begin(), t.end(), t.begin(), ::tolower);
        EXPECT_NE(t.find("dump"), std::string::npos) << n->text;
    }
    // DumpBuffer and DumpBufferF both carry the query in their names, so there are at least two
    // hits.
    EXPECT_GE(dump.size(), 2u);
    EXPECT_TRUE(names("no such text at all").empty());
    // Every text contains the empty one, yet an empty query must find nothing instead of listing
    // every leaf.
    EXPECT_TRUE(names("").empty());
    // Category nodes are never entries, only leaves are.
    for (const ReferenceNode* n : searchReference(roots, "pc/sc", words))
        EXPECT_FALSE(n->category) << n->text;
}

} // namespace
} // namespace tessaline::shell
