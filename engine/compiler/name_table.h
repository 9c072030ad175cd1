#pragma once
// Name look-up for the compiler's tables: keyed by the upper-case name, hashed with the
// engine's name hash, so a look-up compares the hash first and then the text. A name may
// be entered more than once; the newest entry is found first.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/names.h"

namespace tessaline::engine {

struct NameHasher {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return nameHash(s); }
};

template <typename T> class NameTable {
public:
    void add(const std::string& upper, T* item) { map_[upper].push_back(item); }
    // Newest entry of that name, or nullptr.
    T* find(std::string_view upper) const {
        auto it = map_.find(upper);
        return it == map_.end() || it->second.empty() ? nullptr : it->second.back();
    }
    const std::vector<T*>* all(std::string_view upper) const {
        auto it = map_.find(upper);
        return it == map_.end() ? nullptr : &it->second;
    }
    void clear() { map_.clear(); }

private:
    std::unordered_map<std::string, std::vector<T*>, NameHasher, std::equal_to<>> map_;
};

} // namespace tessaline::engine
