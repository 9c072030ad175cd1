#include "registration_plan.h"

#include <cctype>
#include <unordered_map>

#include "hostlib/catalogue/registration_order.h"
#include "host_modules.h"

namespace tessaline::hostlib {

namespace {

// Names compare without regard to ASCII case, as the script language's identifiers do; the
// tables are keyed by the declaration texts' own views, so planning allocates no names.
char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

struct CaselessHash {
    size_t operator()(std::string_view s) const {
        size_t h = 14695981039346656037ull;
        for (char c : s)
            h = (h ^ static_cast<unsigned char>(upperAscii(c))) * 1099511628211ull;
        return h;
    }
};

struct CaselessEqual {
    bool operator()(std::string_view a, std::string_view b) const {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (upperAscii(a[i]) != upperAscii(b[i])) return false;
        return true;
    }
};

template <class T> using CaselessMap = std::unordered_map<std::string_view, T, CaselessHash, CaselessEqual>;

bool isIdentChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string_view skipBlanks(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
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

} // namespace

std::string_view declaredRoutineName(std::string_view declaration) {
    std::string_view s = skipBlanks(declaration);
    std::string_view keyword = leadingWord(s);
    if (!CaselessEqual{}(keyword, "PROCEDURE") && !CaselessEqual{}(keyword, "FUNCTION")) return {};
    s = skipBlanks(s.substr(keyword.size()));
    return leadingWord(s);
}

RegistrationPlan planRegistration(std::span<const std::span<const HostRoutine>> modules,
                                  std::span<const std::string_view> order) {
    RegistrationPlan plan;
    size_t count = 0;
    for (auto table : modules)
        count += table.size();
    CaselessMap<const HostRoutine*> byName;
    byName.reserve(count);
    for (auto table : modules)
        for (const HostRoutine& r : table) {
            std::string_view name = declaredRoutineName(r.declaration);
            if (!byName.emplace(name, &r).second) plan.duplicates.emplace_back(name);
        }
    CaselessMap<bool> listed;
    listed.reserve(order.size());
    plan.routines.reserve(order.size());
    for (std::string_view name : order) {
        if (!listed.emplace(name, true).second) {
            plan.duplicates.emplace_back(name);
            continue;
        }
        if (auto it = byName.find(name); it != byName.end()) plan.routines.push_back(it->second);
    }
    for (auto table : modules)
        for (const HostRoutine& r : table) {
            std::string_view name = declaredRoutineName(r.declaration);
            if (!listed.contains(name)) plan.unlisted.emplace_back(name);
        }
    return plan;
}

const RegistrationPlan& hostRegistrationPlan() {
    static const RegistrationPlan plan = [] {
        auto modules = hostModules();
        return planRegistration(modules, catalogue::registrationOrder());
    }();
    return plan;
}

} // namespace tessaline::hostlib
