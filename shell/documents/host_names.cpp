/*
 * Copies the names from the three catalogue tables into one HostNames object that its users share
 * and cannot change.
 */
#include "host_names.h"

#include "engine/core/names.h"
#include "hostlib/catalogue/constant_table.h"
#include "hostlib/catalogue/host_functions.h"
#include "hostlib/catalogue/type_table.h"

namespace tessaline::shell {

std::shared_ptr<const HostNames> catalogueHostNames() {
    // Filled on the first call only. Names are upper-cased on insertion, so a lookup must
    // upper-case its word too.
    static const std::shared_ptr<const HostNames> names = [] {
        auto n = std::make_shared<HostNames>();
        namespace cat = hostlib::catalogue;
        for (const auto& f : cat::hostFunctionTable())
            n->functions.insert(engine::nameUpper(f.Name));
        for (const auto& c : cat::constantTable())
            n->constants.insert(engine::nameUpper(c.Name));
        for (const auto& t : cat::typeTable())
            n->types.insert(engine::nameUpper(t.Name));
        return n;
    }();
    return names;
}

} // namespace tessaline::shell
