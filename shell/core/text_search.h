#pragma once
// Searching a script's text: the options of the find and replace dialogs, the search
// itself (forward or backward, case, whole words, within a range), and the rule by which a
// selection continues the previous search.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessaline::shell {

// The five option bits the dialogs keep between uses.
struct SearchOptions {
    static constexpr uint8_t kForward = 1, kCaseSensitive = 2, kWholeWords = 4, kSelectedText = 8,
                             kFromCursor = 16;
    uint8_t bits = kForward | kFromCursor; // forward, from the cursor, global

    bool has(uint8_t b) const { return (bits & b) != 0; }
    void set(uint8_t b, bool on) { bits = on ? (bits | b) : (bits & ~b); }
};

// Whole-word delimiters: every control character and blank, and the punctuation around
// words (letters, digits, underscore and bytes above 126 are word characters).
bool isWordDelimiter(unsigned char c);

// A found occurrence: byte offset and length; npos when there is none.
struct Match {
    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t at = npos;
    size_t length = 0;
    explicit operator bool() const { return at != npos; }
};

// Searches `text` for `pattern` in [rangeStart, rangeEnd): forward from `from` to the
// range's end, or backward from `from` (a match must end at or before it) to its start.
Match findText(std::string_view text, std::string_view pattern, const SearchOptions& o, size_t from,
               size_t rangeStart, size_t rangeEnd);
// Every occurrence in [rangeStart, rangeEnd), not overlapping, in text order.
std::vector<size_t> findAll(std::string_view text, std::string_view pattern, const SearchOptions& o,
                            size_t rangeStart, size_t rangeEnd);

// The editor's selection when a dialog opens.
struct SelectionState {
    std::string selectedText;
    bool changedSinceSearch = true;
    bool oneLine = false; // caret line, first and last selected line are the same
};

// Whether the selection is the previous search's hit: the last searched text (ignoring
// case), unchanged since, on one line.
bool continuesSearch(const SelectionState& s, const std::vector<std::string>& history);
// Sets scope and origin for a dialog: global from the cursor when nothing is selected or
// the selection continues the search, else the selected text from the beginning.
void prepareOptions(SearchOptions& o, const SelectionState& s, const std::vector<std::string>& history);
// Moves `text` to the top of a history (an equal entry, ignoring case, is removed first).
void pushHistory(std::vector<std::string>& history, const std::string& text);

// "1 occurence of the search item found." and its kin.
std::string countMessage(int count, bool replaced);

} // namespace tessaline::shell
