#include "search_results.h"

#include "document_rules.h"

namespace tessaline::shell {

void SearchResults::reset(int searchLength) {
    searchLength_ = searchLength;
    pending_.reset();
}

std::optional<SearchGroup> SearchResults::addHit(const std::string& name, int line, int column,
                                                 const std::string& lineText) {
    std::optional<SearchGroup> closed;
    if (!pending_ || pending_->documentName != name) {
        closed = flush();
        pending_ = SearchGroup{name, 0, {}};
    }
    ++pending_->hits;
    if (!pending_->records.empty() && pending_->records.back().line == line)
        pending_->records.back().columns.push_back(column);
    else
        pending_->records.push_back({searchLength_, line, {column}, lineText});
    return closed;
}

std::optional<SearchGroup> SearchResults::flush() {
    std::optional<SearchGroup> g;
    if (pending_ && !pending_->documentName.empty() && !pending_->records.empty()) g = std::move(pending_);
    pending_.reset();
    return g;
}

std::string headingText(const SearchGroup& g) {
    return g.documentName + " (" + std::to_string(g.hits) + (g.hits == 1 ? " hit)" : " hits)");
}

std::string hitLineText(const HitRecord& r) {
    return "Line " + std::to_string(r.line) + ": " + r.lineText;
}

std::string documentOfHeading(const std::string& heading) {
    const size_t paren = heading.rfind('(');
    return trimmed(paren == std::string::npos ? heading : heading.substr(0, paren));
}

} // namespace tessaline::shell
