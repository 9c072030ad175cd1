#include "engine/classes/host_interface.h"

namespace tessaline::engine {

namespace {
// The standard identifiers, as the compiler declares IUnknown and IDispatch.
constexpr InterfaceId kIUnknownId = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                     0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr InterfaceId kIDispatchId = {0x00, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
} // namespace

HostInterfaceType::HostInterfaceType(std::string_view name, const InterfaceId& iid,
                                     const HostInterfaceType* parent)
    : HostInterfaceType(name, iid, parent, 0) {}

HostInterfaceType::HostInterfaceType(std::string_view name, const InterfaceId& iid,
                                     const HostInterfaceType* parent, uint32_t emptySlots)
    : name_(name), iid_(iid), parent_(parent), methods_(emptySlots) {}

const HostInterfaceType& HostInterfaceType::IUnknown() {
    // QueryInterface, AddRef, Release.
    static const HostInterfaceType t("IUnknown", kIUnknownId, nullptr, 3);
    return t;
}

// Calling IUnknown() here constructs the parent before this type, whichever of the two is asked
// for first.
const HostInterfaceType& HostInterfaceType::IDispatch() {
    // GetTypeInfoCount, GetTypeInfo, GetIDsOfNames, Invoke.
    static const HostInterfaceType t("IDispatch", kIDispatchId, &IUnknown(), 4);
    return t;
}

// The first method added to a type derived from IDispatch gets 3 + 4 + 1 - 1 = slot 7. Inherited
// slots are counted live, so adding to a parent later shifts the slots of its descendants.
uint32_t HostInterfaceType::AddMethod(HostInterfaceMethod fn) {
    methods_.push_back(std::move(fn));
    return SlotCount() - 1;
}

const HostInterfaceMethod* HostInterfaceType::Method(uint32_t slot) const {
    const uint32_t inherited = inheritedSlots();
    if (slot < inherited) return parent_->Method(slot);
    // With 7 inherited slots, slot 8 becomes index 1 of the own methods.
    slot -= inherited;
    if (slot >= methods_.size() || !methods_[slot]) return nullptr;
    return &methods_[slot];
}

bool HostInterfaceType::Provides(const InterfaceId& iid) const {
    for (const HostInterfaceType* t = this; t; t = t->parent_)
        if (t->iid_ == iid) return true;
    return false;
}

void HostInterface::AddRef() {
    object_.addRef();
}
void HostInterface::Release() {
    object_.release();
}

ScriptInterface* HostInterface::QueryInterface(const InterfaceId& iid) {
    HostInterface* i = type_.Provides(iid) ? this : object_.Find(iid);
    if (i) i->AddRef();
    return i;
}

HostInterface* InterfaceObject::Find(const InterfaceId& iid) {
    for (auto it = interfaces_.rbegin(); it != interfaces_.rend(); ++it)
        if ((*it)->Type().Provides(iid)) return it->get();
    return nullptr;
}

void InterfaceObject::Implement(const HostInterfaceType& type) {
    // The type is held by reference and must outlive the object.
    interfaces_.push_back(std::make_unique<HostInterface>(*this, type));
}

void InterfaceObject::release() {
    // The zero test keeps the unsigned count from wrapping. Deletion also destroys the
    // HostInterface whose Release led here, so nothing may use it afterwards.
    if (refs_ == 0 || --refs_ > 0) return;
    // The last reference is gone: the object owns itself until now.
    std::unique_ptr<InterfaceObject> self(this);
}

} // namespace tessaline::engine
