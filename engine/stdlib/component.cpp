/*
 * Keeps a tree of components in which each owner holds its children in a vector of unique_ptr and
 * each child points back to its owner. Insertion and renaming go through a case-insensitive lookup
 * among the siblings, so a clash raises before the tree changes. Notification announces insertions
 * and removals down the owned subtree. Beside ownership, freeNotifies_ links components as peers;
 * the destructor works through those links first and then destroys the children from last to
 * first.
 */
#include "engine/stdlib/component.h"

#include <algorithm>

#include "engine/core/names.h"
#include "engine/stdlib/errors.h"

namespace tessaline::engine::stdlib {

namespace {

bool isValidIdent(std::string_view s) {
    if (s.empty()) return false;
    auto start = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (!start(s[0])) return false;
    return std::all_of(s.begin() + 1, s.end(), [&](char c) { return start(c) || (c >= '0' && c <= '9'); });
}

// The enumerators are ordinals, not masks: csDestroying has the value 3, so its bit is 1 << 3 = 8.
// Reordering the enum would move the bits.
uint16_t bit(TComponentStateE s) {
    return static_cast<uint16_t>(1u << static_cast<unsigned>(s));
}

} // namespace

TComponent::~TComponent() {
    Destroying();
    // Tell every component that asked, and forget the links both ways.
    while (!freeNotifies_.empty()) {
        // Each pass reads back() afresh instead of iterating, because the Notification call below
        // may change this list. The back link is dropped before the virtual call, so that does not
        // depend on an override calling the base method.
        TComponent* other = freeNotifies_.back();
        freeNotifies_.pop_back();
        other->removeFreeNotification(*this);
        other->Notification(*this, TOperation::opRemove);
    }
    DestroyComponents();
}

TComponent& TComponent::CreateOwned(TComponent& owner) {
    return owner.InsertComponent(std::make_unique<TComponent>());
}

TComponent& TComponent::Components(LongInt index) const {
    if (index < 0 || index >= ComponentCount())
        throw ExceptionError("List index out of bounds (" + std::to_string(index) + ")");
    return *components_[static_cast<size_t>(index)];
}

LongInt TComponent::ComponentIndex() const {
    if (!owner_) return -1;
    const auto& list = owner_->components_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<LongInt>(i);
    return -1;
}

void TComponent::SetComponentIndex(LongInt index) {
    const LongInt current = ComponentIndex();
    if (current < 0) return;
    auto& list = owner_->components_;
    // A current index of 0 or more means the list is not empty, so the upper bound cannot fall
    // below the lower one.
    index = std::clamp<LongInt>(index, 0, static_cast<LongInt>(list.size()) - 1);
    auto first = list.begin();
    // Rotating keeps the other components in order. In A B C D, moving index 3 to 1 gives A D B C,
    // and moving 0 to 2 gives B C A D.
    if (index < current)
        std::rotate(first + index, first + current, first + current + 1);
    else if (index > current)
        std::rotate(first + current, first + current + 1, first + index + 1);
}

void TComponent::ValidateInsert(const TComponent& component) const {
    // An unnamed component passes, since FindComponent returns nullptr for an empty name.
    const TComponent* other = FindComponent(component.name_);
    if (other && other != &component)
        throw ExceptionError("A component named " + component.name_ + " already exists");
}

TComponent& TComponent::TakeComponent(TComponent& component) {
    if (component.owner_ == this) return component;
    ValidateInsert(component);
    if (component.owner_ == nullptr)
        throw ExceptionError("Component " + component.name_ + " has no owner to take it from");
    return InsertComponent(component.owner_->RemoveComponent(component));
}

TComponent& TComponent::InsertComponent(std::unique_ptr<TComponent> component) {
    TComponent& c = *component;
    ValidateInsert(c);
    c.owner_ = this;
    components_.push_back(std::move(component));
    Notification(c, TOperation::opInsert);
    return c;
}

std::unique_ptr<TComponent> TComponent::RemoveComponent(TComponent& component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [&](const auto& p) { return p.get() == &component; });
    if (it == components_.end()) return nullptr;
    // Sent while the component is still in the list, so it receives the notice about itself too,
    // with its owner_ still set.
    Notification(component, TOperation::opRemove);
    std::unique_ptr<TComponent> r = std::move(*it);
    components_.erase(it);
    r->owner_ = nullptr;
    return r;
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        // Taken out of the list before it is destroyed, so code run by its destructor finds
        // neither itself in the list nor an owner.
        std::unique_ptr<TComponent> last = std::move(components_.back());
        components_.pop_back();
        last->owner_ = nullptr;
        last.reset();
    }
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (name.empty()) return nullptr;
    const std::string upper = nameUpper(name);
    for (const auto& c : components_)
        if (nameUpper(c->name_) == upper) return c.get();
    return nullptr;
}

void TComponent::SetName(std::string_view name) {
    if (name == name_) return;
    if (!name.empty() && !isValidIdent(name))
        throw ExceptionError("'" + std::string(name) + "' is not a valid component name");
    if (owner_ && !name.empty()) {
        // The lookup ignores case, so changing "edit1" to "Edit1" finds this component itself,
        // which is allowed.
        TComponent* other = owner_->FindComponent(name);
        if (other && other != this)
            throw ExceptionError("A component named " + std::string(name) + " already exists");
    }
    name_ = name;
}

void TComponent::Destroying() {
    if (state_ & bit(TComponentStateE::csDestroying)) return;
    state_ |= bit(TComponentStateE::csDestroying);
    for (auto& c : components_)
        c->Destroying();
}

void TComponent::FreeNotification(TComponent& component) {
    if (&component == this) return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), &component) == freeNotifies_.end()) {
        freeNotifies_.push_back(&component);
        // Stored on both sides, so whichever of the two is destroyed first can reach the other.
        component.freeNotifies_.push_back(this);
    }
    state_ |= bit(TComponentStateE::csFreeNotification);
}

void TComponent::removeFreeNotification(TComponent& component) {
    std::erase(freeNotifies_, &component);
}

void TComponent::Notification(TComponent& component, TOperation operation) {
    if (operation == TOperation::opRemove) removeFreeNotification(component);
    for (auto& c : components_)
        c->Notification(component, operation);
}

} // namespace tessaline::engine::stdlib
