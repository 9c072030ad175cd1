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

constexpr bool strictlySorted() {
    for (std::size_t i = 1; i < kSortedKeywords.size(); ++i)
        if (!(kSortedKeywords[i - 1].text < kSortedKeywords[i].text)) return false;
    return true;
}
static_assert(kKeywordCount == 63);
static_assert(strictlySorted(), "keyword texts must be unique");

} // namespace

TokenKind keywordKind(std::string_view upper) {
    auto it = std::lower_bound(kSortedKeywords.begin(), kSortedKeywords.end(), upper,
                               [](const KeywordEntry& e, std::string_view key) { return e.text < key; });
    if (it != kSortedKeywords.end() && it->text == upper) return it->kind;
    return TokenKind::Identifier;
}

std::span<const KeywordEntry> keywords() {
    return kSortedKeywords;
}

} // namespace tessaline::engine
