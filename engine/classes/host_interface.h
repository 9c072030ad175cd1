#pragma once
// Host interfaces: interface types with their method tables, and the reference-counted host
// objects that implement them. A script calls an interface method through the slot number
// the compiler put into its "intf:" binding; the slot indexes the method table of the
// interface the value refers to. Slots count through the ancestors: IUnknown has slots 0-2,
// IDispatch 3-6, so the first own method of an interface derived from IDispatch is slot 7.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/names.h"
#include "engine/vm/interfaces.h"

namespace tessaline::engine {

class InterfaceCall;
class InterfaceObject;

// A method adapter: reads its arguments from the VM stack and writes its result there.
using HostInterfaceMethod = std::function<void(InterfaceCall&)>;

// One interface: its identifier, the interface it derives from, and its own methods in
// slot order. The slots of IUnknown and IDispatch hold no method: reference counting and
// interface queries are done by the VM itself, and automation is not available on this
// system, so a call of one of them fails ("Could not call proc").
class HostInterfaceType {
public:
    HostInterfaceType(std::string_view name, const InterfaceId& iid, const HostInterfaceType* parent);
    HostInterfaceType(const HostInterfaceType&) = delete;
    HostInterfaceType& operator=(const HostInterfaceType&) = delete;

    static const HostInterfaceType& IUnknown();
    static const HostInterfaceType& IDispatch();

    const HashedName& name() const { return name_; }
    const InterfaceId& iid() const { return iid_; }
    const HostInterfaceType* parent() const { return parent_; }

    // Appends a method; returns its slot.
    uint32_t AddMethod(HostInterfaceMethod fn);
    // Inherited slots plus own methods.
    uint32_t SlotCount() const { return inheritedSlots() + static_cast<uint32_t>(methods_.size()); }
    // The method in a slot; nullptr for an empty or missing slot.
    const HostInterfaceMethod* Method(uint32_t slot) const;
    // True for its own identifier and for every identifier it inherits.
    bool Provides(const InterfaceId& iid) const;

private:
    HostInterfaceType(std::string_view name, const InterfaceId& iid, const HostInterfaceType* parent,
                      uint32_t emptySlots);

    // The parent may still be given methods after this type was made.
    uint32_t inheritedSlots() const { return parent_ ? parent_->SlotCount() : 0; }

    HashedName name_;
    InterfaceId iid_;
    const HostInterfaceType* parent_;
    std::vector<HostInterfaceMethod> methods_; // empty functions for the standard slots
};

// The reference to one interface of a host object; the object's reference count is shared
// by all its interfaces.
class HostInterface final : public ScriptInterface {
public:
    HostInterface(InterfaceObject& object, const HostInterfaceType& type) : object_(object), type_(type) {}
    void AddRef() override;
    void Release() override;
    ScriptInterface* QueryInterface(const InterfaceId& iid) override;

    const HostInterfaceType& Type() const { return type_; }
    InterfaceObject& Object() const { return object_; }

private:
    InterfaceObject& object_;
    const HostInterfaceType& type_;
};

// Base of host objects that implement interfaces. The object lives while references to
// any of its interfaces exist and is destroyed with the last one; create it with
// MakeInterfaceObject.
class InterfaceObject {
public:
    InterfaceObject() = default;
    virtual ~InterfaceObject() = default;
    InterfaceObject(const InterfaceObject&) = delete;
    InterfaceObject& operator=(const InterfaceObject&) = delete;

    // The interface whose identifier is `iid` or derives from it, newest implementation
    // first; no reference is added. nullptr when the object does not provide it.
    HostInterface* Find(const InterfaceId& iid);
    uint32_t RefCount() const { return refs_; }

protected:
    // Called by the derived constructor for each interface the object implements.
    void Implement(const HostInterfaceType& type);

private:
    friend class HostInterface;
    void addRef() { ++refs_; }
    void release();

    std::vector<std::unique_ptr<HostInterface>> interfaces_;
    uint32_t refs_ = 0;
};

// Creates a T and returns its interface `as` with the first reference; nil (and no object)
// when T does not implement it.
template <typename T, typename... Args>
InterfaceRef MakeInterfaceObject(const HostInterfaceType& as, Args&&... args) {
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    HostInterface* i = object->Find(as.iid());
    if (!i) return {};
    InterfaceRef ref(i);
    object.release(); // from now on its reference count owns it
    return ref;
}

} // namespace tessaline::engine
