#pragma once
// An open-addressing hash table keyed by names compared without regard to ASCII case, as
// the script language compares identifiers. It keeps views of the names (they must outlive
// the table) and allocates nothing per entry, so tables made at every program start cost
// one array each.
#include <cstddef>
#include <string_view>
#include <vector>

namespace tessaline::hostlib {

inline char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool equalCaseless(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

inline size_t hashCaseless(std::string_view s) {
    size_t h = 14695981039346656037ull;
    for (char c : s)
        h = (h ^ static_cast<unsigned char>(upperAscii(c))) * 1099511628211ull;
    return h;
}

template <class T> class CaselessIndex {
public:
    CaselessIndex() : CaselessIndex(0) {}
    // Room for `count` names: the table stays at most half full.
    explicit CaselessIndex(size_t count) {
        size_t size = 16;
        while (size < 2 * count)
            size *= 2;
        slots_.resize(size);
    }
    // The value of the name, made (value-initialised) when the name is new; `added` tells
    // which. At most `count` names fit.
    T& entry(std::string_view name, bool& added) {
        Slot& s = slots_[slotOf(name)];
        added = !s.used;
        if (added) s = {name, T{}, true};
        return s.value;
    }
    // False when the name is there already (its value stays).
    bool insert(std::string_view name, T value) {
        bool added = false;
        T& v = entry(name, added);
        if (added) v = value;
        return added;
    }
    const T* find(std::string_view name) const {
        const Slot& s = slots_[slotOf(name)];
        return s.used ? &s.value : nullptr;
    }

private:
    struct Slot {
        std::string_view name;
        T value{};
        bool used = false;
    };
    // The slot holding the name, or the free slot where it goes.
    size_t slotOf(std::string_view name) const {
        const size_t mask = slots_.size() - 1;
        for (size_t i = hashCaseless(name) & mask;; i = (i + 1) & mask)
            if (!slots_[i].used || equalCaseless(slots_[i].name, name)) return i;
    }
    std::vector<Slot> slots_;
};

} // namespace tessaline::hostlib
