#pragma once
// Declaring a class's members to the compiler, once per compile.
#include <initializer_list>
#include <vector>

#include "engine/compiler/compiler.h"

namespace tessaline::engine {

// A property as declared to the compiler: its type, then the types of its indexes.
struct PropertyDecl {
    const char* name;
    const char* types;
    PropertyAccess access;
};

// Declares the methods, then the properties, of a class that has no members yet; a class
// an earlier registration declared is left as it is. True when it declared them now.
bool declareMembers(TPSCompileTimeClass* cls, const std::vector<const char*>& methods,
                    std::initializer_list<PropertyDecl> properties = {});

} // namespace tessaline::engine
