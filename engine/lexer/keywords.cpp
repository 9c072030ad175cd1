#include "engine/lexer/keywords.h"

#include <algorithm>
#include <array>

namespace tessaline::engine {
namespace {

constexpr std::array<KeywordEntry, kKeywordCount> sortedKeywords() {
    std::array<KeywordEntry, kKeywordCount> table{{
#define X(name, text, code) {text, TokenKind::name},
        TESSALINE_KEYWORDS(X)
#undef X
    }};
    std::sort(table.begin(), table.end(),
              [](const KeywordEntry& a, const KeywordEntry& b) { return a.text < b.text; });
    return table;
}

constexpr auto kSortedKeywords = sortedKeywords();

// In a sorted table, neighbours that are not strictly ascending are equal, so this finds duplicate
// texts.
constexpr bool strictlySorted() {
    for (std::size_t i = 1; i < kSortedKeywords.size(); ++i)
        if (!(kSortedKeywords[i - 1].text < kSortedKeywords[i].text)) return false;
    return true;
}
// Kind codes 31 to 93 make 63 entries; a changed list must change this number too.
static_assert(kKeywordCount == 63);
static_assert(strictlySorted(), "keyword texts must be unique");

constexpr std::size_t longestKeyword() {
    std::size_t n = 0;
    for (const auto& k : kSortedKeywords)
        n = std::max(n, k.text.size());
    return n;
}
constexpr std::size_t kLongestKeyword = longestKeyword();

// Byte-wise three-way comparison, inline: keywords are a few bytes long, so a library
// memcmp call per probe costs more than the comparison itself.
constexpr int compareBytes(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace

// The caller passes upper case; "begin" would be an identifier. Looking up "VAR" probes 31, 47,
// 55, 59, 57 and 58, the six-probe maximum for 63 entries.
TokenKind keywordKind(std::string_view upper) {
    // Binary search over the sorted table; most identifiers are longer than any keyword.
    if (upper.size() > kLongestKeyword) return TokenKind::Identifier;
    std::size_t lo = 0, hi = kSortedKeywords.size();
    while (lo < hi) {
        std::size_t mid = lo + (hi - lo) / 2;
        int c = compareBytes(kSortedKeywords[mid].text, upper);
        if (c == 0) return kSortedKeywords[mid].kind;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return TokenKind::Identifier;
}

// The view refers to static data and stays valid.
std::span<const KeywordEntry> keywords() {
    return kSortedKeywords;
}

} // namespace tessaline::engine
