#pragma once
// TComponent: a persistent object with a name and a tag that can own other components.
// An owner owns its components (destroying it destroys them); other components can ask
// to be told when one goes away (FreeNotification).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/stdlib/object.h"

namespace tessaline::engine::stdlib {

enum class TOperation : uint8_t { opInsert, opRemove };

// Bits of ComponentState (TComponentStateE order).
enum class TComponentStateE : uint8_t {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline,
    csDesignInstance
};

class TComponent : public TPersistent {
public:
    TComponent() = default;
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    std::string ClassName() const override { return "TComponent"; }

    // Create(AOwner): a new component, owned by owner when it is given (the reference
    // returned then stays valid while the owner keeps it), else by the caller.
    static TComponent& CreateOwned(TComponent& owner);

    TComponent* Owner() const { return owner_; }
    LongInt ComponentCount() const { return static_cast<LongInt>(components_.size()); }
    // Index errors raise ExceptionError "List index out of bounds (<index>)".
    TComponent& Components(LongInt index) const;
    // The position in the owner's list, -1 without an owner; setting moves it there
    // (clamped to the list).
    LongInt ComponentIndex() const;
    void SetComponentIndex(LongInt index);

    // Raises ExceptionError "A component named <name> already exists" when component's
    // name is used by another component owned here. Call it before giving up ownership:
    // InsertComponent destroys the component it was given when it raises.
    void ValidateInsert(const TComponent& component) const;
    // Takes a component that has no owner.
    TComponent& InsertComponent(std::unique_ptr<TComponent> component);
    // Takes a component away from its current owner (InsertComponent of a component that
    // is owned elsewhere); on a name clash nothing changes.
    TComponent& TakeComponent(TComponent& component);
    // Hands an owned component back to the caller; nullptr when it is not owned here.
    std::unique_ptr<TComponent> RemoveComponent(TComponent& component);
    void DestroyComponents();
    // Case-insensitive search of the owned components by name; nullptr when absent.
    TComponent* FindComponent(std::string_view name) const;

    const std::string& Name() const { return name_; }
    // Empty, or an identifier not used by another component of the same owner;
    // otherwise ExceptionError "'<name>' is not a valid component name" or
    // "A component named <name> already exists".
    void SetName(std::string_view name);
    LongInt Tag() const { return tag_; }
    void SetTag(LongInt tag) { tag_ = tag; }
    LongInt DesignInfo() const { return designInfo_; }
    void SetDesignInfo(LongInt info) { designInfo_ = info; }
    // The set of TComponentStateE bits (bit n for the n-th state); the script's Byte
    // property shows the first eight.
    uint16_t ComponentState() const { return state_; }

    // Marks this component and those it owns as being destroyed.
    void Destroying();
    // component will be told (Notification with opRemove) when this one is destroyed,
    // and this one when component is.
    void FreeNotification(TComponent& component);

protected:
    virtual void Notification(TComponent& component, TOperation operation);

private:
    void removeFreeNotification(TComponent& component);

    TComponent* owner_ = nullptr;
    std::vector<std::unique_ptr<TComponent>> components_;
    std::vector<TComponent*> freeNotifies_;
    std::string name_;
    LongInt tag_ = 0;
    LongInt designInfo_ = 0;
    uint16_t state_ = 0;
};

} // namespace tessaline::engine::stdlib
