/*
 * Byte-wise text search with the rules for options, history and result messages that go with it.
 * findText clips the range to the text and walks candidate offsets in one direction, asking
 * matchesAt about them; findAll repeats it forward from the end of the previous hit. The history
 * keeps its newest entry in front, which continuesSearch relies on when it compares a selection
 * with the last search. No state is held here: callers pass in the options, selection and history.
 */
#include "text_search.h"

#include <algorithm>
#include <cstdio>

namespace tessaline::shell {

namespace {

// Folds ASCII letters alone, so 'Q' equals 'q' while bytes of a multi-byte UTF-8 character must
// match exactly.
unsigned char fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

bool matchesAt(std::string_view text, std::string_view pattern, size_t at, const SearchOptions& o,
               size_t rangeStart, size_t rangeEnd) {
    // A match has to lie wholly inside the range; the test also keeps the substr below within the
    // text.
    if (at + pattern.size() > rangeEnd) return false;
    const std::string_view here = text.substr(at, pattern.size());
    if (o.has(SearchOptions::kCaseSensitive) ? here != pattern : !equalIgnoringCase(here, pattern))
        return false;
    // The neighbours are read from the whole text, not the range: "cat" selected inside "concat"
    // is no whole word, because 'n' precedes it.
    if (o.has(SearchOptions::kWholeWords)) {
        if (at > 0 && !isWordDelimiter(static_cast<unsigned char>(text[at - 1]))) return false;
        const size_t end = at + pattern.size();
        if (end < text.size() && !isWordDelimiter(static_cast<unsigned char>(text[end]))) return false;
    }
    (void)rangeStart;
    return true;
}

} // namespace

bool isWordDelimiter(unsigned char c) {
    // The gaps matter: backslash (92), underscore (95) and backquote (96) are left out and so
    // count as word characters.
    return c < 33 || (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || c == 91 || c == 93 || c == 94 ||
           (c >= 123 && c <= 126);
}

Match findText(std::string_view text, std::string_view pattern, const SearchOptions& o, size_t from,
               size_t rangeStart, size_t rangeEnd) {
    rangeEnd = std::min(rangeEnd, text.size());
    // Testing the range order first keeps the subtraction from wrapping and gives clamp the
    // ordered bounds it requires.
    if (pattern.empty() || rangeStart >= rangeEnd || pattern.size() > rangeEnd - rangeStart) return {};
    from = std::clamp(from, rangeStart, rangeEnd);
    if (o.has(SearchOptions::kForward)) {
        for (size_t at = from; at + pattern.size() <= rangeEnd; ++at)
            if (matchesAt(text, pattern, at, o, rangeStart, rangeEnd)) return {at, pattern.size()};
        return {};
    }
    // With less than a pattern's length before `from`, no backward match fits, and the subtraction
    // below could wrap.
    if (from < rangeStart + pattern.size()) return {};
    // Starts one above the last candidate because the condition decrements before the body runs.
    // With from 10 and a pattern of 3 bytes, `at` starts at 8 and the first offset tried is 7,
    // covering bytes 7 to 9.
    for (size_t at = from - pattern.size() + 1; at-- > rangeStart;)
        if (matchesAt(text, pattern, at, o, rangeStart, rangeEnd)) return {at, pattern.size()};
    return {};
}

std::vector<size_t> findAll(std::string_view text, std::string_view pattern, const SearchOptions& o,
                            size_t rangeStart, size_t rangeEnd) {
    std::vector<size_t> hits;
    SearchOptions forward = o;
    forward.set(SearchOptions::kForward, true);
    size_t from = rangeStart;
    while (Match m = findText(text, pattern, forward, from, rangeStart, rangeEnd)) {
        hits.push_back(m.at);
        // Stepping over the whole hit prevents overlaps: "aa" in "aaaa" is found at 0 and 2, not
        // at 1.
        from = m.at + m.length;
    }
    return hits;
}

bool continuesSearch(const SelectionState& s, const std::vector<std::string>& history) {
    return !history.empty() && !s.selectedText.empty() &&
           equalIgnoringCase(s.selectedText, history.front()) && !s.changedSinceSearch && s.oneLine;
}

void prepareOptions(SearchOptions& o, const SelectionState& s, const std::vector<std::string>& history) {
    // Scope and origin are set as a pair; the direction, case and whole-word bits keep their
    // values.
    const bool global = s.selectedText.empty() || continuesSearch(s, history);
    o.set(SearchOptions::kSelectedText, !global);
    o.set(SearchOptions::kFromCursor, global);
}

void pushHistory(std::vector<std::string>& history, const std::string& text) {
    history.erase(std::remove_if(history.begin(), history.end(),
                                 [&](const std::string& h) { return equalIgnoringCase(h, text); }),
                  history.end());
    history.insert(history.begin(), text);
}

std::string countMessage(int count, bool replaced) {
    if (count <= 0) return "The search item was not found.";
    const char* verb = replaced ? "replaced" : "found";
    if (count == 1) return std::string("1 occurence of the search item ") + verb + ".";
    // A ten-digit count with "replaced" takes about 50 characters, so 80 is enough.
    char text[80];
    std::snprintf(text, sizeof text, "%d occurences of the search item %s.", count, verb);
    return text;
}

} // namespace tessaline::shell
