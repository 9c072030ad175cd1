/*
 * Keeps items in a vector of owning pointers, while each item points back to its collection
 * without owning it. Adding, removing and moving items end in a call of Update, which is held back
 * while updateCount_ is above zero. Positions are not stored but searched for, so they need no
 * upkeep when items move.
 */
#include "engine/stdlib/collection.h"

#include <algorithm>

#include "engine/stdlib/errors.h"

namespace tessaline::engine::stdlib {

namespace {
[[noreturn]] void listIndexError(LongInt index) {
    throw ExceptionError("List index out of bounds (" + std::to_string(index) + ")");
}
} // namespace

LongInt TCollectionItem::Index() const {
    if (!collection_) return -1;
    const auto& items = collection_->items_;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == this) return static_cast<LongInt>(i);
    return -1;
}

void TCollectionItem::SetIndex(LongInt index) {
    const LongInt current = Index();
    // An item without a collection returns here, before its index is checked.
    if (current < 0 || current == index) return;
    collection_->checkIndex(index);
    auto& items = collection_->items_;
    auto first = items.begin();
    // Rotating shifts only the items between the two places. In A B C D, moving D to 1 gives A D B
    // C, and moving A to 2 gives B C A D.
    if (index < current)
        std::rotate(first + index, first + current, first + current + 1);
    else
        std::rotate(first + current, first + current + 1, first + index + 1);
    Changed(true);
}

void TCollectionItem::SetDisplayName(std::string_view name) {
    displayName_ = name;
    Changed(false);
}

void TCollectionItem::Changed(bool allItems) {
    if (collection_ && collection_->updateCount_ == 0) collection_->Update(allItems ? nullptr : this);
}

TCollection::~TCollection() {
    // Cleared before the items are destroyed, so none of them can reach back into a half-destroyed
    // collection.
    for (auto& item : items_)
        item->collection_ = nullptr;
}

void TCollection::checkIndex(LongInt index) const {
    if (index < 0 || index >= Count()) listIndexError(index);
}

TCollectionItem& TCollection::Items(LongInt index) const {
    checkIndex(index);
    return *items_[static_cast<size_t>(index)];
}

void TCollection::SetItems(LongInt index, const TPersistent* value) {
    Items(index).Assign(value);
}

TCollectionItem& TCollection::Adopt(std::unique_ptr<TCollectionItem> item) {
    TCollectionItem& r = *item;
    r.collection_ = this;
    // The counter only goes up, so the ID of a deleted item is not handed out again.
    r.id_ = nextId_++;
    items_.push_back(std::move(item));
    Changed();
    return r;
}

std::unique_ptr<TCollectionItem> TCollection::Release(TCollectionItem& item) {
    const LongInt index = item.collection_ == this ? item.Index() : -1;
    if (index < 0) return nullptr;
    // Moved out first, so the erase removes an empty pointer and the item survives.
    std::unique_ptr<TCollectionItem> r = std::move(items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    r->collection_ = nullptr;
    Changed();
    return r;
}

TCollectionItem& TCollection::Add() {
    return Adopt(CreateItem());
}

TCollectionItem& TCollection::Insert(LongInt index) {
    // Checked first, so a bad index adds nothing.
    if (index < 0 || index > Count()) listIndexError(index);
    TCollectionItem& item = Add();
    // Outside an update, inserting before the end calls Update twice, once for adding and once for
    // moving.
    item.SetIndex(index);
    return item;
}

void TCollection::Delete(LongInt index) {
    checkIndex(index);
    items_.erase(items_.begin() + index);
    Changed();
}

void TCollection::Clear() {
    if (items_.empty()) return;
    BeginUpdate();
    items_.clear();
    EndUpdate();
}

TCollectionItem* TCollection::FindItemID(LongInt id) const {
    for (const auto& item : items_)
        if (item->id_ == id) return item.get();
    return nullptr;
}

void TCollection::EndUpdate() {
    if (updateCount_ > 0) --updateCount_;
    // Reports even if nothing changed in between; in a nested update the count is still above zero
    // and this does nothing.
    Changed();
}

void TCollection::Changed() {
    if (updateCount_ == 0) Update(nullptr);
}

void TCollection::Update(TCollectionItem*) {}

} // namespace tessaline::engine::stdlib
