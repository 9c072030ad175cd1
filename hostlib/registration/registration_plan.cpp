#include "registration_plan.h"

#include <vector>

#include "caseless_index.h"
#include "hostlib/catalogue/registration_order.h"
#include "host_modules.h"

namespace tessaline::hostlib {

namespace {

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
    CaselessIndex<const HostRoutine*> byName(count);
    std::vector<std::string_view> rowNames;
    rowNames.reserve(count);
    for (auto table : modules)
        for (const HostRoutine& r : table) {
            std::string_view name = rowNames.emplace_back(declaredRoutineName(r.declaration));
            if (!byName.insert(name, &r)) plan.duplicates.emplace_back(name);
        }
    CaselessIndex<bool> listed(order.size());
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
    plan.byName = CaselessIndex<const HostRoutine*>(plan.routines.size());
    for (const HostRoutine* r : plan.routines)
        plan.byName.insert(declaredRoutineName(r->declaration), r);
    return plan;
}

const HostRoutine* RegistrationPlan::find(std::string_view name) const {
    const HostRoutine* const* r = byName.find(name);
    return r ? *r : nullptr;
}

const RegistrationPlan& hostRegistrationPlan() {
    static const RegistrationPlan plan = [] {
        auto modules = hostModules();
        return planRegistration(modules, catalogue::registrationOrder());
    }();
    return plan;
}

} // namespace tessaline::hostlib
