#pragma once
// Interface values. An interface value holds one counted reference to a ScriptInterface
// (nullptr is nil): copying the value adds a reference, releasing it drops one, and the
// host object behind it goes away with its last reference. Variants that hold an
// interface (IDispatch) hold a counted reference the same way.
#include <array>
#include <cstdint>
#include <utility>

namespace tessaline::engine {

class ScriptObject;

// The 16-byte interface identifier, as the compiled script carries it.
using InterfaceId = std::array<uint8_t, 16>;

// One interface of a host object, reference counted.
class ScriptInterface {
public:
    virtual ~ScriptInterface() = default;
    virtual void AddRef() = 0;
    // Drops one reference; the object may be destroyed by it.
    virtual void Release() = 0;
    // The same object seen as the interface `iid` (its own or one it inherits), with one
    // reference added for the caller; nullptr when the object does not provide it.
    virtual ScriptInterface* QueryInterface(const InterfaceId& iid) = 0;
};

// Implemented by objects of host classes that provide interfaces: assigning such an
// object to an interface variable, or casting it with AS, asks it for the interface.
class InterfaceProvider {
public:
    virtual ~InterfaceProvider() = default;
    // The interface `iid` of this object with one reference added; nullptr when it has none.
    virtual ScriptInterface* GetInterface(const InterfaceId& iid) = 0;
};

// An owning handle of one reference.
class InterfaceRef {
public:
    InterfaceRef() = default;
    // Adds a reference to `p`.
    explicit InterfaceRef(ScriptInterface* p) : p_(p) {
        if (p_) p_->AddRef();
    }
    // Takes over a reference the caller already holds (a QueryInterface result).
    static InterfaceRef adopt(ScriptInterface* p) {
        InterfaceRef r;
        r.p_ = p;
        return r;
    }
    InterfaceRef(const InterfaceRef& o) : InterfaceRef(o.p_) {}
    InterfaceRef(InterfaceRef&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    InterfaceRef& operator=(InterfaceRef o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~InterfaceRef() {
        if (p_) p_->Release();
    }

    ScriptInterface* get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Hands the reference to the caller.
    ScriptInterface* release() { return std::exchange(p_, nullptr); }

private:
    ScriptInterface* p_ = nullptr;
};

// Interface value memory: one ScriptInterface pointer.
// Stores `p` into the value (adding a reference) and drops the reference it held.
void storeInterface(uint8_t* value, ScriptInterface* p);
// Stores a reference the caller hands over (no reference added).
void storeAdoptedInterface(uint8_t* value, ScriptInterface* p);
void releaseInterface(uint8_t* value);
inline ScriptInterface* interfaceOf(const uint8_t* value) {
    return *reinterpret_cast<ScriptInterface* const*>(value);
}

// The interface `iid` of an object (an InterfaceProvider) with one reference added;
// nullptr when the object is nil or does not provide it.
ScriptInterface* objectInterface(ScriptObject* object, const InterfaceId& iid);

} // namespace tessaline::engine
