#pragma once
// Native objects of the class library as script objects. The VM owns every script object
// through an ObjectCell; a HostObject is what the cell holds: the native object, owned by
// the script or borrowed from the native object that owns it (a component's owner, an
// item's collection). Borrowed objects carry a life token, so a script reference to an
// object that its owner destroyed reads as gone instead of reaching freed memory.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/stdlib/object.h"
#include "engine/vm/exec.h"
#include "engine/vm/interfaces.h"
#include "engine/vm/type_records.h"
#include "engine/vm/values.h"

namespace tessaline::engine {

class ClassTable;
class HostObject;

// Natives that another native may own and destroy. The token expires when the object goes.
class Tracked {
public:
    virtual ~Tracked() = default;
    std::weak_ptr<void> life() const { return life_; }
    // Takes the object away from the native that owns it and hands it over; nullptr
    // when nothing owns it.
    virtual std::unique_ptr<stdlib::TObject> detachFromOwner() = 0;

private:
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

// The script objects of one loaded script: one wrapper per native object (so the same
// native always gives the same class value), the cells stored in string lists as object
// handles, and the link to the VM that callbacks use. Kept as a VM resource; released
// (unlinked from the VM) when the VM is cleared, destroyed with the last wrapper.
class ObjectRegistry : public std::enable_shared_from_this<ObjectRegistry> {
public:
    ObjectRegistry(TPSExec& exec, std::shared_ptr<const ClassTable> classes);
    ~ObjectRegistry();
    // The registry of the loaded script, created on first use.
    static std::shared_ptr<ObjectRegistry> forExec(TPSExec& exec, std::shared_ptr<const ClassTable> classes);

    // The VM, or nullptr once it was cleared.
    TPSExec* exec() const { return exec_; }
    // A new object that the script owns; returns its cell (one reference held by the VM).
    ObjectCell* adopt(std::unique_ptr<stdlib::TObject> native);
    // The cell of a native object; a native without a wrapper is wrapped as borrowed (it
    // must then be Tracked). nullptr for nullptr.
    ObjectCell* cellOf(stdlib::TObject* native);
    HostObject* wrapperOf(const stdlib::TObject* native) const;
    void forget(const stdlib::TObject* native, const HostObject* wrapper);

    // Object handles of string lists: the cell itself, kept allocated while the registry lives.
    stdlib::ObjectHandle handleOf(ObjectCell* cell);
    // The handle a cell has or would have, without keeping it (for searches).
    static stdlib::ObjectHandle peekHandle(ObjectCell* cell) {
        return reinterpret_cast<stdlib::ObjectHandle>(cell);
    }
    ObjectCell* cellOfHandle(stdlib::ObjectHandle h) const;

    // Member calls in progress. An object freed meanwhile (by a callback into the script)
    // is destroyed only when the outermost call has returned, so no native object goes
    // away under a member function that is still running.
    void enterCall() { ++activeCalls_; }
    void leaveCall();
    void bury(std::unique_ptr<stdlib::TObject> native);

    // A class type record for passing objects to script routines.
    const TPSTypeRec* objectType() const { return &objectType_; }

private:
    void unlink() { exec_ = nullptr; }
    ObjectCell* wrap(stdlib::TObject* native, std::unique_ptr<stdlib::TObject> owned);

    TPSExec* exec_;
    std::shared_ptr<const ClassTable> classes_;
    struct Entry {
        HostObject* wrapper;
        ObjectCell* cell;
    };
    std::unordered_map<const stdlib::TObject*, Entry> wrappers_;
    std::unordered_set<ObjectCell*> handles_;
    int activeCalls_ = 0;
    std::vector<std::unique_ptr<stdlib::TObject>> graveyard_;
    TPSTypeRec_Class objectType_{"TObject", "TOBJECT"};
};

// A native that also implements InterfaceProvider provides its interfaces through the
// script object (assignment to an interface variable, AS).
class HostObject final : public ScriptObject, public InterfaceProvider {
public:
    HostObject(std::shared_ptr<ObjectRegistry> registry, std::vector<std::string> ancestry,
               stdlib::TObject* native, std::unique_ptr<stdlib::TObject> owned);
    // Freeing the script object destroys the native one (taking it from its owner first).
    ~HostObject() override;
    bool isClass(std::string_view upperClassName) const override;
    ScriptInterface* GetInterface(const InterfaceId& iid) override;

    // The native object; nullptr once its owner destroyed it.
    stdlib::TObject* native() const;
    bool ownsNative() const { return owned_ != nullptr; }
    // Ownership moves to a native owner (the object stays reachable, now borrowed) and back.
    std::unique_ptr<stdlib::TObject> giveAway();
    void takeBack(std::unique_ptr<stdlib::TObject> native);

private:
    std::shared_ptr<ObjectRegistry> registry_;
    std::vector<std::string> ancestry_;
    stdlib::TObject* native_;
    std::unique_ptr<stdlib::TObject> owned_;
    std::weak_ptr<void> life_;
    bool tracked_ = false;
};

} // namespace tessaline::engine
