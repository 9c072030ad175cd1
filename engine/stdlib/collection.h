#pragma once
// TCollection: an ordered set of TCollectionItem objects that it owns, each with an ID
// that stays unique within the collection; TOwnedCollection adds an owner.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/stdlib/object.h"

namespace tessaline::engine::stdlib {

class TCollection;

class TCollectionItem : public TPersistent {
public:
    TCollectionItem() = default;
    std::string ClassName() const override { return "TCollectionItem"; }

    // The collection holding the item, or nullptr for an item of its own. Changing
    // the collection is TCollection::Release from the old one and Adopt by the new one.
    TCollection* Collection() const { return collection_; }
    LongInt ID() const { return id_; }
    // The position in the collection, -1 without one. Setting it moves the item;
    // an index outside the collection raises "List index out of bounds (<index>)".
    LongInt Index() const;
    void SetIndex(LongInt index);
    // The name last set, or the class name while none is set.
    std::string DisplayName() const { return displayName_.empty() ? ClassName() : displayName_; }
    void SetDisplayName(std::string_view name);

protected:
    // Tells the collection that this item (or, with allItems, every item) changed.
    void Changed(bool allItems);

private:
    friend class TCollection;
    TCollection* collection_ = nullptr;
    LongInt id_ = 0;
    std::string displayName_;
};

class TCollection : public TPersistent {
public:
    TCollection() = default;
    ~TCollection() override;
    TCollection(const TCollection&) = delete;
    TCollection& operator=(const TCollection&) = delete;
    std::string ClassName() const override { return "TCollection"; }

    virtual TPersistent* Owner() const { return nullptr; }
    LongInt Count() const { return static_cast<LongInt>(items_.size()); }
    // Index errors raise ExceptionError "List index out of bounds (<index>)".
    TCollectionItem& Items(LongInt index) const;
    // Items[index] := value copies value into the item (TPersistent.Assign rules).
    void SetItems(LongInt index, const TPersistent* value);

    // A new item at the end (Add) or at index 0..Count (Insert).
    TCollectionItem& Add();
    TCollectionItem& Insert(LongInt index);
    void Delete(LongInt index);
    void Clear();
    TCollectionItem* FindItemID(LongInt id) const;

    // Changes inside an update are reported once, when the last EndUpdate ends it.
    void BeginUpdate() { ++updateCount_; }
    void EndUpdate();

    // Takes an item of its own into the collection, at the end, with a new ID.
    TCollectionItem& Adopt(std::unique_ptr<TCollectionItem> item);
    // Takes an item out of the collection and hands it to the caller.
    std::unique_ptr<TCollectionItem> Release(TCollectionItem& item);

protected:
    // Called after each change outside an update: item is the changed item, or nullptr
    // when the change concerns the whole collection.
    virtual void Update(TCollectionItem* item);
    virtual std::unique_ptr<TCollectionItem> CreateItem() { return std::make_unique<TCollectionItem>(); }
    void Changed();

private:
    friend class TCollectionItem;
    void checkIndex(LongInt index) const;

    std::vector<std::unique_ptr<TCollectionItem>> items_;
    LongInt nextId_ = 0;
    LongInt updateCount_ = 0;
};

class TOwnedCollection : public TCollection {
public:
    explicit TOwnedCollection(TPersistent* owner) : owner_(owner) {}
    std::string ClassName() const override { return "TOwnedCollection"; }
    TPersistent* Owner() const override { return owner_; }

private:
    TPersistent* owner_;
};

} // namespace tessaline::engine::stdlib
