/*
 * Keeps the reference counts of interface values right: each store here ends in
 * storeAdoptedInterface, which swaps the pointer and drops the old reference.
 */
#include "interfaces.h"

#include "values.h"

namespace tessaline::engine {

void storeInterface(uint8_t* value, ScriptInterface* p) {
    // Add first: the value may already hold `p` as its only reference.
    if (p) p->AddRef();
    storeAdoptedInterface(value, p);
}

void storeAdoptedInterface(uint8_t* value, ScriptInterface* p) {
    ScriptInterface*& slot = as<ScriptInterface*>(value);
    // The slot holds `p` before Release runs, so destroying the old object finds no stale pointer
    // here.
    ScriptInterface* old = std::exchange(slot, p);
    if (old) old->Release();
}

void releaseInterface(uint8_t* value) {
    storeAdoptedInterface(value, nullptr);
}

ScriptInterface* objectInterface(ScriptObject* object, const InterfaceId& iid) {
    auto* provider = dynamic_cast<InterfaceProvider*>(object);
    return provider ? provider->GetInterface(iid) : nullptr;
}

} // namespace tessaline::engine
