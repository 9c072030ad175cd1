/*
 * Compares signatures, unwraps aliases, sizes sets and looks up class and interface members.
 * Signature and set code passes types through resolveType first, so two types match when they end
 * at the same object. Member searches and ancestry tests climb the parent links, which must end in
 * null.
 */
#include "engine/compiler/types.h"

namespace tessaline::engine {

std::string TPSParametersDecl::callMode() const {
    // A function with one by-value and one var parameter gives "101".
    std::string s(1, result ? '1' : '0');
    for (const auto& p : params)
        s += p.mode == ParamMode::In ? '0' : '1';
    return s;
}

bool TPSParametersDecl::sameAs(const TPSParametersDecl& other) const {
    // Two null results also match; parameter names are not compared.
    if (resolveType(result) != resolveType(other.result) || params.size() != other.params.size())
        return false;
    for (size_t i = 0; i < params.size(); ++i) {
        if (params[i].mode != other.params[i].mode) return false;
        if (resolveType(params[i].type) != resolveType(other.params[i].type)) return false;
    }
    return true;
}

TPSType* resolveType(TPSType* t) {
    // Bounded: an alias chain cannot be longer than the number of types, but a broken
    // registration must not hang the compiler either.
    for (int guard = 0; t && guard < 1000; ++guard) {
        if (t->baseType == BaseType::TypeAlias) {
            t = static_cast<TPSTypeLink*>(t)->target;
        } else if (t->baseType == BaseType::TypeReference && dynamic_cast<TPSUndefinedClassType*>(t) &&
                   static_cast<TPSUndefinedClassType*>(t)->resolved) {
            t = static_cast<TPSUndefinedClassType*>(t)->resolved;
        } else {
            return t;
        }
    }
    // Reached with null, or after 1000 steps, when t may still be an alias.
    return t;
}

uint32_t TPSSetType::bitCount() const {
    TPSType* e = resolveType(elementType);
    // A highest of 9 means 10 bits, which byteSize rounds up to 2 bytes.
    if (auto* en = dynamic_cast<TPSEnumType*>(e)) return en->highest + 1;
    return 256; // Byte and Char
}

TPSDelphiClassItem* TPSCompileTimeClass::findItem(const HashedName& n) {
    // settle() runs only on a name match; if it fails, the search goes on to older items, then the
    // parent.
    for (TPSCompileTimeClass* c = this; c; c = c->parent)
        for (auto it = c->items.rbegin(); it != c->items.rend(); ++it)
            if ((*it)->hashed.matches(n) && (*it)->settle()) return it->get();
    return nullptr;
}

bool TPSCompileTimeClass::isDescendantOf(const TPSCompileTimeClass* other) const {
    // Starts at this, so a class counts as its own descendant.
    for (const TPSCompileTimeClass* c = this; c; c = c->parent)
        if (c == other) return true;
    return false;
}

uint32_t TPSInterface::inheritedMethodCount() const {
    uint32_t n = 0;
    // Leaves out this interface's own methods; a root interface gives 0.
    for (const TPSInterface* p = parent; p; p = p->parent)
        n += p->unnamedMethods + static_cast<uint32_t>(p->methods.size());
    return n;
}

TPSInterfaceMethod* TPSInterface::findMethod(const HashedName& n) {
    for (TPSInterface* i = this; i; i = i->parent)
        for (auto it = i->methods.rbegin(); it != i->methods.rend(); ++it)
            if ((*it)->hashed.matches(n)) return it->get();
    return nullptr;
}

bool TPSInterface::isDescendantOf(const TPSInterface* other) const {
    for (const TPSInterface* i = this; i; i = i->parent)
        if (i == other) return true;
    return false;
}

} // namespace tessaline::engine
