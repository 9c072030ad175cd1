#pragma once
// A constant table of codes and their texts, sorted by code so a lookup is a binary search.
// Each table checks at compile time that it is sorted and free of duplicates.
#include <algorithm>
#include <span>
#include <string_view>

namespace tessaline::hostlib {

template <typename Code> struct CodeText {
    Code code;
    std::string_view name; // the code's symbolic name where it has one, else empty
    std::string_view text;
};

template <typename Code> constexpr bool strictlyAscending(std::span<const CodeText<Code>> table) {
    for (size_t i = 1; i < table.size(); ++i)
        if (!(table[i - 1].code < table[i].code)) return false;
    return true;
}

// The row for `code`, or nullptr.
template <typename Code>
constexpr const CodeText<Code>* findCode(std::span<const CodeText<Code>> table, Code code) {
    auto it = std::lower_bound(table.begin(), table.end(), code,
                               [](const CodeText<Code>& row, Code c) { return row.code < c; });
    return it != table.end() && it->code == code ? &*it : nullptr;
}

// The text for `code`, or `fallback` when the table does not hold it.
template <typename Code>
constexpr std::string_view textOf(std::span<const CodeText<Code>> table, Code code,
                                  std::string_view fallback) {
    const auto* row = findCode(table, code);
    return row ? row->text : fallback;
}

} // namespace tessaline::hostlib
