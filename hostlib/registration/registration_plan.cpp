#include "registration_plan.h"

#include <cctype>
#include <unordered_map>

#include "hostlib/catalogue/registration_order.h"
#include "host_modules.h"

namespace tessaline::hostlib {

namespace {

std::string upperName(std::string_view name) {
    std::string u(name);
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

bool isIdentChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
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
    std::string k = upperName(keyword);
    if (k != "PROCEDURE" && k != "FUNCTION") return {};
    s = skipBlanks(s.substr(keyword.size()));
    return leadingWord(s);
}

RegistrationPlan planRegistration(std::span<const std::span<const HostRoutine>> modules,
                                  std::span<const std::string_view> order) {
    RegistrationPlan plan;
    std::unordered_map<std::string, const HostRoutine*> byName;
    for (auto table : modules)
        for (const HostRoutine& r : table) {
            std::string_view name = declaredRoutineName(r.declaration);
            if (!byName.emplace(upperName(name), &r).second) plan.duplicates.emplace_back(name);
        }
    std::unordered_map<std::string, bool> listed;
    for (std::string_view name : order) {
        std::string key = upperName(name);
        if (!listed.emplace(key, true).second) {
            plan.duplicates.emplace_back(name);
            continue;
        }
        if (auto it = byName.find(key); it != byName.end()) plan.routines.push_back(it->second);
    }
    for (auto table : modules)
        for (const HostRoutine& r : table) {
            std::string_view name = declaredRoutineName(r.declaration);
            if (!listed.contains(upperName(name))) plan.unlisted.emplace_back(name);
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
