/*
 * Fills a compile-time class with its members in one go, and takes an empty item list as the sign
 * that this is still to be done.
 */
#include "engine/classes/class_declarations.h"

namespace tessaline::engine {

bool declareMembers(TPSCompileTimeClass* cls, const std::vector<const char*>& methods,
                    std::initializer_list<PropertyDecl> properties) {
    if (!cls->items.empty()) return false;
    for (const char* m : methods)
        cls->RegisterMethodOnDemand(m);
    for (const auto& p : properties)
        cls->RegisterProperty(p.name, p.types, p.access);
    return true;
}

} // namespace tessaline::engine
