#pragma once
// The dictionary of every word a script may write: language keywords, standard words and
// the host library's functions, constants and types, each with its hint texts. Hints,
// parameter hints, completion and the line formatter all read it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "avl_string_tree.h"

namespace tessaline::shell {

enum class WordKind : uint8_t {
    None = 0,
    Keyword = 1,
    StandardWord = 2,
    HostFunction = 3,
    HostConstant = 4,
    HostType = 5,
};

struct TKeyWordData {
    WordKind kind = WordKind::None;
    std::string key;         // upper case
    std::string displayName; // as added; keywords in lower case
    std::string parameters;
    std::string description;
};

// The language's keywords, in upper case (the editor colours the same words).
std::span<const std::string_view> languageKeywords();

class TKeyWordList {
public:
    void Clear() { tree_.clear(); }
    // Adds a word under its trimmed upper-case name; the first entry of a name wins and an
    // empty name is ignored.
    void Add(WordKind kind, std::string_view name, std::string_view description, std::string_view parameters);

    // The word as the dictionary writes it, or `word` itself when it is unknown.
    std::string DisplayName(std::string_view word) const;
    WordKind KindOf(std::string_view word) const;
    // The parameter text; nullopt when the word is unknown.
    std::optional<std::string> ParameterHint(std::string_view word) const;
    // The description; nullopt when the word is unknown or has none.
    std::optional<std::string> Description(std::string_view word) const;

    const TKeyWordData* entry(std::string_view word) const;
    std::size_t size() const { return tree_.count(); }
    const TAVLStringTree<TKeyWordData>& tree() const { return tree_; }

    // Fills the dictionary from the keywords and the four catalogue tables.
    void buildFromCatalogue();

private:
    TAVLStringTree<TKeyWordData> tree_;
};

// The process-wide dictionary, built from the catalogue on first use.
const TKeyWordList& keywordList();

} // namespace tessaline::shell
