#pragma once
// The hits of a "find all" search, grouped per document as the messages list shows them:
// a heading "Name (3 hits)" and one line per line of text holding hits.
#include <optional>
#include <string>
#include <vector>

namespace tessaline::shell {

struct HitRecord {
    int searchLength = 0;
    int line = 0;             // 1-based
    std::vector<int> columns; // 1-based, in characters
    std::string lineText;
};

struct SearchGroup {
    std::string documentName;
    int hits = 0;
    std::vector<HitRecord> records;
};

class SearchResults {
public:
    void reset(int searchLength);
    // Adds a hit; a hit of another document closes the pending group first (returned).
    std::optional<SearchGroup> addHit(const std::string& documentName, int line, int column,
                                      const std::string& lineText);
    // The pending group, when it holds hits; the collector is empty afterwards.
    std::optional<SearchGroup> flush();

private:
    int searchLength_ = 0;
    std::optional<SearchGroup> pending_;
};

// "New 1 (3 hits)", "x.pass (1 hit)".
std::string headingText(const SearchGroup& g);
// "Line 3: " and the line's text.
std::string hitLineText(const HitRecord& r);
// The document a heading names: its text without the count.
std::string documentOfHeading(const std::string& heading);

} // namespace tessaline::shell
