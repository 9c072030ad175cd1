#pragma once
// Which module routine the registration declares at which place: the registration order
// list gives the order, the module tables give the declarations and handlers. Names no
// module has yet are skipped; a module routine the list does not name, or a name given
// twice, is reported so that a test can fail on it.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "caseless_index.h"
#include "host_routine.h"

namespace tessaline::hostlib {

struct RegistrationPlan {
    std::vector<const HostRoutine*> routines; // in registration order
    std::vector<std::string> unlisted;        // module routines whose name is not in the order
    std::vector<std::string> duplicates;      // names twice in the order or among the modules

    // The planned routine of that name (in any case), or nullptr.
    const HostRoutine* find(std::string_view name) const;

    // `routines` by name, filled by planRegistration.
    CaselessIndex<const HostRoutine*> byName;
};

// The routine name of a declaration text ("function Asc(const Value:integer): char;" ->
// "Asc"); empty when the text does not start with procedure or function and a name.
std::string_view declaredRoutineName(std::string_view declaration);

RegistrationPlan planRegistration(std::span<const std::span<const HostRoutine>> modules,
                                  std::span<const std::string_view> order);

// The plan for hostModules() and the registration order, made once.
const RegistrationPlan& hostRegistrationPlan();

} // namespace tessaline::hostlib
