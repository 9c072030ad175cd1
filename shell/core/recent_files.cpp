#include "recent_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tessaline::shell {

namespace {

std::string slot(int n) {
    return "MRU" + std::to_string(n);
}

} // namespace

bool RecentFiles::AddRecentFile(const std::string& fileName, bool store) {
    if (fileName.empty()) return false;
    auto it = std::find(entries_.begin(), entries_.end(), fileName);
    if (it == entries_.begin() && it != entries_.end()) return false;
    if (it != entries_.end()) entries_.erase(it);
    entries_.insert(entries_.begin(), fileName);
    while (entries_.size() > static_cast<size_t>(kMaxEntries))
        entries_.pop_back();
    if (store) storeList();
    changed();
    return true;
}

std::string RecentFiles::FirstExistingRecentFile() const {
    for (const std::string& e : entries_) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(e, ec)) return e;
    }
    return {};
}

void RecentFiles::load() {
    for (int n = kStoredSlots; n >= 1; --n)
        if (auto v = store_.read(slot(n))) AddRecentFile(*v, false);
    changed();
}

void RecentFiles::storeList() {
    for (int n = 1; n <= kStoredSlots; ++n)
        store_.remove(slot(n));
    for (size_t i = 0; i < entries_.size(); ++i)
        store_.write(slot(static_cast<int>(i) + 1), entries_[i]);
}

void RecentFiles::remove(int index) {
    if (index < 0 || index >= RecentFileCount()) return;
    entries_.erase(entries_.begin() + index);
    storeList();
    changed();
}

void RecentFiles::clear() {
    entries_.clear();
    storeList();
    changed();
}

std::string RecentFiles::absoluteName(const std::string& fileName) {
    if (fileName.empty()) return {};
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(fileName, ec);
    if (ec) return fileName;
    return p.lexically_normal().string();
}

} // namespace tessaline::shell
