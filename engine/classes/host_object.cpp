/*
 * Ties native objects to the script objects that stand for them. A native enters through adopt,
 * owned by the script, or through cellOf, borrowed; both end in wrap, which hands the VM a
 * HostObject and records it under the native's address. Each HostObject holds a share of the
 * registry, so the registry can outlive its link to the VM. When a wrapper is destroyed, it drops
 * its record and passes the native to bury, which waits for running member calls to end.
 */
#include "engine/classes/host_object.h"

#include "engine/classes/member_call.h"
#include "engine/classes/runtime_classes.h"

namespace tessaline::engine {

namespace {
// The key under which the registry is kept among the VM's resources.
const char kRegistryKey = 0;

struct RegistryResource {
    std::shared_ptr<ObjectRegistry> registry;
};
} // namespace

ObjectRegistry::ObjectRegistry(TPSExec& exec, std::shared_ptr<const ClassTable> classes)
    : exec_(&exec), classes_(std::move(classes)) {}

ObjectRegistry::~ObjectRegistry() {
    // handleOf added one reference for each cell in this set, so one release each evens the count.
    for (ObjectCell* c : handles_)
        objectRelease(c);
}

std::shared_ptr<ObjectRegistry> ObjectRegistry::forExec(TPSExec& exec,
                                                        std::shared_ptr<const ClassTable> classes) {
    // Later calls get the registry made first; their classes argument is then ignored.
    if (auto* r = static_cast<RegistryResource*>(exec.FindProcResource(&kRegistryKey))) return r->registry;
    auto res = std::make_unique<RegistryResource>();
    res->registry = std::make_shared<ObjectRegistry>(exec, std::move(classes));
    auto registry = res->registry;
    exec.AddResource(&kRegistryKey, res.release(), [](TPSExec&, void* p) {
        std::unique_ptr<RegistryResource> r(static_cast<RegistryResource*>(p));
        // Wrappers may still hold shares of the registry when this resource goes, so the VM
        // pointer is cleared here; from then on wrap throws.
        r->registry->unlink();
    });
    return registry;
}

ObjectCell* ObjectRegistry::wrap(stdlib::TObject* native, std::unique_ptr<stdlib::TObject> owned) {
    if (!exec_) throw MemberCallFailed{};
    // A native whose class is not in the table still counts as a TOBJECT.
    std::vector<std::string> ancestry{"TOBJECT"};
    if (const TPSRuntimeClass* c = classes_->find(HashedName(native->ClassName()))) ancestry = c->ancestry();
    auto w = std::make_unique<HostObject>(shared_from_this(), std::move(ancestry), native, std::move(owned));
    HostObject* raw = w.get();
    ObjectCell* cell = exec_->CreateObject(std::move(w));
    wrappers_[native] = {raw, cell};
    return cell;
}

ObjectCell* ObjectRegistry::adopt(std::unique_ptr<stdlib::TObject> native) {
    // Read in its own statement, since the evaluation order of wrap's arguments is not fixed and
    // the move could come first.
    stdlib::TObject* raw = native.get();
    return wrap(raw, std::move(native));
}

ObjectCell* ObjectRegistry::cellOf(stdlib::TObject* native) {
    if (!native) return nullptr;
    if (auto it = wrappers_.find(native); it != wrappers_.end()) {
        // A wrapper whose object is gone may share the address with a newer object.
        if (it->second.wrapper->native() == native) return it->second.cell;
        wrappers_.erase(it);
    }
    // Only objects with a life token can be handed out without being owned.
    if (!dynamic_cast<Tracked*>(native)) throw MemberCallFailed{};
    return wrap(native, nullptr);
}

HostObject* ObjectRegistry::wrapperOf(const stdlib::TObject* native) const {
    auto it = wrappers_.find(native);
    if (it == wrappers_.end() || it->second.wrapper->native() != native) return nullptr;
    return it->second.wrapper;
}

// The wrapper is compared as well as the address: once an address is reused, the entry may belong
// to a newer wrapper, which the old one's destructor must leave in place.
void ObjectRegistry::forget(const stdlib::TObject* native, const HostObject* wrapper) {
    auto it = wrappers_.find(native);
    if (it != wrappers_.end() && it->second.wrapper == wrapper) wrappers_.erase(it);
}

void ObjectRegistry::leaveCall() {
    if (--activeCalls_ > 0) return;
    while (!graveyard_.empty()) {
        // Moved out of the list before it dies, so a destructor that leads back into bury or
        // another call finds the list consistent.
        std::unique_ptr<stdlib::TObject> gone = std::move(graveyard_.back());
        graveyard_.pop_back();
    }
}

void ObjectRegistry::bury(std::unique_ptr<stdlib::TObject> native) {
    // With no call running the object is not stored and dies with the parameter.
    if (activeCalls_ > 0) graveyard_.push_back(std::move(native));
}

stdlib::ObjectHandle ObjectRegistry::handleOf(ObjectCell* cell) {
    if (!cell) return stdlib::kNilObject;
    // insert reports true only the first time, so a cell stored in many lists still costs one
    // reference.
    if (handles_.insert(cell).second) objectAddRef(cell);
    return reinterpret_cast<stdlib::ObjectHandle>(cell);
}

ObjectCell* ObjectRegistry::cellOfHandle(stdlib::ObjectHandle h) const {
    // Only handles made here are cells; anything else reads as nil.
    auto it = handles_.find(reinterpret_cast<ObjectCell*>(h));
    return it == handles_.end() ? nullptr : *it;
}

HostObject::HostObject(std::shared_ptr<ObjectRegistry> registry, std::vector<std::string> ancestry,
                       stdlib::TObject* native, std::unique_ptr<stdlib::TObject> owned)
    : registry_(std::move(registry)), ancestry_(std::move(ancestry)), native_(native),
      owned_(std::move(owned)) {
    // The token is taken for owned objects too, since giveAway can later turn them into borrowed
    // ones.
    if (auto* t = dynamic_cast<Tracked*>(native_)) {
        life_ = t->life();
        tracked_ = true;
    }
}

HostObject::~HostObject() {
    registry_->forget(native_, this);
    if (owned_) {
        registry_->bury(std::move(owned_));
        return;
    }
    // With owned_ empty, native() is non-null only for a Tracked object whose token is alive, so
    // the cast below succeeds.
    if (stdlib::TObject* n = native()) {
        // Freeing a borrowed object takes it from its owner, then destroys it.
        registry_->bury(dynamic_cast<Tracked*>(n)->detachFromOwner());
    }
}

bool HostObject::isClass(std::string_view upperClassName) const {
    std::string upper = nameUpper(upperClassName);
    for (const auto& a : ancestry_)
        if (a == upper) return true;
    return false;
}

ScriptInterface* HostObject::GetInterface(const InterfaceId& iid) {
    auto* provider = dynamic_cast<InterfaceProvider*>(native());
    return provider ? provider->GetInterface(iid) : nullptr;
}

stdlib::TObject* HostObject::native() const {
    if (owned_) return native_;
    if (tracked_ && !life_.expired()) return native_;
    return nullptr;
}

std::unique_ptr<stdlib::TObject> HostObject::giveAway() {
    // native_ keeps its value, so the wrapper still finds the object afterwards, but only through
    // the life token.
    return std::move(owned_);
}

void HostObject::takeBack(std::unique_ptr<stdlib::TObject> native) {
    if (native.get() == native_) owned_ = std::move(native);
}

} // namespace tessaline::engine
