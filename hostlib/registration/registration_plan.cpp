#include "registration_plan.h"

#include <vector>

#include "hostlib/catalogue/registration_order.h"
#include "host_modules.h"

namespace tessaline::hostlib {

namespace {

// Names compare without regard to ASCII case, as the script language's identifiers do. The
// plan is made at every program start: its tables are open-addressing hash tables of
// views into the declaration texts, so planning allocates no names.
char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool equalCaseless(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

size_t hashCaseless(std::string_view s) {
    size_t h = 14695981039346656037ull;
    for (char c : s)
        h = (h ^ static_cast<unsigned char>(upperAscii(c))) * 1099511628211ull;
    return h;
}

bool isIdentChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view skipBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

// The identifier at the start of s.
std::string_view leadingWord(std::string_view s) {
    size_t n = 0;
    while (n < s.size() && isIdentChar(s[n]))
        ++n;
    return s.substr(0, n);
}

// A power of two at least twice the count: open-addressing tables stay at most half full.
size_t tableSizeFor(size_t count) {
    size_t size = 16;
    while (size < 2 * count)
        size *= 2;
    return size;
}

// Names with a value each; the first value given for a name stays.
template <class T> class NameIndex {
public:
    explicit NameIndex(size_t count) { slots_.resize(tableSizeFor(count)); }
    // False when the name is there already.
    bool insert(std::string_view name, T value) {
        Slot& s = slots_[slotOf(name)];
        if (s.used) return false;
        s = {name, value, true};
        return true;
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

} // namespace

std::string_view declaredRoutineName(std::string_view declaration) {
    std::string_view s = skipBlanks(declaration);
    std::string_view keyword = leadingWord(s);
    if (!equalCaseless(keyword, "PROCEDURE") && !equalCaseless(keyword, "FUNCTION")) return {};
    s = skipBlanks(s.substr(keyword.size()));
    return leadingWord(s);
}

RegistrationPlan planRegistration(std::span<const std::span<const HostRoutine>> modules,
                                  std::span<const std::string_view> order) {
    RegistrationPlan plan;
    size_t count = 0;
    for (auto table : modules)
        count += table.size();
    NameIndex<const HostRoutine*> byName(count);
    std::vector<std::string_view> rowNames;
    rowNames.reserve(count);
    for (auto table : modules)
        for (const HostRoutine& r : table) {
            std::string_view name = rowNames.emplace_back(declaredRoutineName(r.declaration));
            if (!byName.insert(name, &r)) plan.duplicates.emplace_back(name);
        }
    NameIndex<bool> listed(order.size());
    plan.routines.reserve(order.size());
    for (std::string_view name : order) {
        if (!listed.insert(name, true)) {
            plan.duplicates.emplace_back(name);
            continue;
        }
        if (const HostRoutine* const* r = byName.find(name)) plan.routines.push_back(*r);
    }
    for (std::string_view name : rowNames)
        if (!listed.find(name)) plan.unlisted.emplace_back(name);
    plan.byName.resize(tableSizeFor(plan.routines.size()));
    const size_t mask = plan.byName.size() - 1;
    for (const HostRoutine* r : plan.routines) {
        const std::string_view name = declaredRoutineName(r->declaration);
        size_t i = hashCaseless(name) & mask;
        while (plan.byName[i].routine)
            i = (i + 1) & mask;
        plan.byName[i] = {name, r};
    }
    return plan;
}

const HostRoutine* RegistrationPlan::find(std::string_view name) const {
    if (byName.empty()) return nullptr;
    const size_t mask = byName.size() - 1;
    for (size_t i = hashCaseless(name) & mask; byName[i].routine; i = (i + 1) & mask)
        if (equalCaseless(byName[i].name, name)) return byName[i].routine;
    return nullptr;
}

const RegistrationPlan& hostRegistrationPlan() {
    static const RegistrationPlan plan = [] {
        auto modules = hostModules();
        return planRegistration(modules, catalogue::registrationOrder());
    }();
    return plan;
}

} // namespace tessaline::hostlib
