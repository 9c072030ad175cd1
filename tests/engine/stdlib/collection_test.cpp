/*
 * Exercises collections and components, two kinds of containers that own what they hold and hand
 * it out as references. Ownership moves through unique_ptr: releasing an item or removing a
 * component gives the pointer to the caller, and adopting or inserting passes it on. Recording
 * subclasses override the update and notification hooks, so the tests can check what is reported
 * and how often.
 */
#include "engine/stdlib/collection.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/stdlib/component.h"
#include "engine/stdlib/errors.h"

namespace tessaline::engine::stdlib {
namespace {

// Records the Update calls a collection makes.
class RecordingCollection : public TCollection {
public:
    // Null stands for a change to the collection as a whole, an item pointer for a change to that
    // item alone.
    std::vector<const TCollectionItem*> updates;

protected:
    void Update(TCollectionItem* item) override { updates.push_back(item); }
};

std::vector<LongInt> ids(const TCollection& c) {
    std::vector<LongInt> r;
    for (LongInt i = 0; i < c.Count(); ++i)
        r.push_back(c.Items(i).ID());
    return r;
}

TEST(Collection, AddInsertDeleteKeepIdsUnique) {
    TCollection c;
    TCollectionItem& a = c.Add();
    TCollectionItem& b = c.Add();
    // The item inserted at the front gets the next ID, 2, so IDs follow creation and not position.
    TCollectionItem& x = c.Insert(0);
    EXPECT_EQ(ids(c), (std::vector<LongInt>{2, 0, 1}));
    EXPECT_EQ(x.Index(), 0);
    EXPECT_EQ(a.Index(), 1);
    EXPECT_EQ(&b.Collection()->Items(2), &b);
    // This removes a, so that reference is not used from here on.
    c.Delete(1);
    EXPECT_EQ(ids(c), (std::vector<LongInt>{2, 1}));
    EXPECT_EQ(c.Add().ID(), 3); // IDs are never reused
    EXPECT_EQ(c.FindItemID(1), &b);
    EXPECT_EQ(c.FindItemID(0), nullptr);
    // The index given is the place after the move: from 2, 1, 3 the item goes to the front, and
    // then index 2 makes it the last, giving 2, 3, 1.
    b.SetIndex(0);
    EXPECT_EQ(ids(c), (std::vector<LongInt>{1, 2, 3}));
    b.SetIndex(2);
    EXPECT_EQ(ids(c), (std::vector<LongInt>{2, 3, 1}));
    c.Clear();
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.Owner(), nullptr);
}

TEST(Collection, IndexErrorsChangeNothing) {
    TCollection c;
    TCollectionItem& a = c.Add();
    // With one item these are the nearest invalid indexes on either side.
    for (LongInt bad : {-1, 1}) {
        try {
            c.Items(bad);
            ADD_FAILURE();
        } catch (const ExceptionError& e) {
            EXPECT_EQ(e.param(), "List index out of bounds (" + std::to_string(bad) + ")");
        }
        EXPECT_THROW(c.Delete(bad), ExceptionError);
        EXPECT_THROW(a.SetIndex(bad), ExceptionError);
    }
    EXPECT_THROW(c.Insert(2), ExceptionError);
    EXPECT_THROW(c.Insert(-1), ExceptionError);
    EXPECT_EQ(c.Count(), 1);
    EXPECT_EQ(c.Insert(1).Index(), 1); // Count itself is a valid place
}

TEST(Collection, ItemsMoveBetweenCollections) {
    TCollection first, second;
    TCollectionItem& a = first.Add();
    first.Add();
    // The item lives on in taken, so the reference a stays usable while it belongs to no
    // collection.
    std::unique_ptr<TCollectionItem> taken = first.Release(a);
    ASSERT_TRUE(taken);
    EXPECT_EQ(a.Collection(), nullptr);
    EXPECT_EQ(a.Index(), -1);
    EXPECT_EQ(first.Count(), 1);
    EXPECT_EQ(first.Release(a), nullptr); // not there any more
    // This one takes ID 0 in the second collection, so the adopted item, which had ID 0 in the
    // first, has to be given 1.
    second.Add();
    TCollectionItem& moved = second.Adopt(std::move(taken));
    EXPECT_EQ(&moved, &a);
    EXPECT_EQ(a.Collection(), &second);
    EXPECT_EQ(a.ID(), 1);
    EXPECT_EQ(a.Index(), 1);
    TCollectionItem standalone;
    EXPECT_EQ(standalone.Index(), -1);
    standalone.SetIndex(3); // without a collection nothing happens
}

TEST(Collection, DisplayNameAndAssign) {
    TCollection c;
    TCollectionItem& a = c.Add();
    EXPECT_EQ(a.DisplayName(), "TCollectionItem");
    a.SetDisplayName("first");
    EXPECT_EQ(a.DisplayName(), "first");
    TCollectionItem other;
    try {
        // Assigning raises an error even between two items of this same base class, and the
        // message names both classes.
        c.SetItems(0, &other);
        FAIL();
    } catch (const ExceptionError& e) {
        EXPECT_EQ(e.param(), "Cannot assign a TCollectionItem to a TCollectionItem");
    }
    EXPECT_THROW(c.SetItems(0, nullptr), ExceptionError);
}

TEST(Collection, UpdatesAreReportedOncePerUpdate) {
    RecordingCollection c;
    TCollectionItem& a = c.Add();
    c.Add();
    EXPECT_EQ(c.updates, (std::vector<const TCollectionItem*>{nullptr, nullptr}));
    c.updates.clear();
    a.SetDisplayName("x");
    a.SetIndex(1);
    EXPECT_EQ(c.updates, (std::vector<const TCollectionItem*>{&a, nullptr}));
    c.updates.clear();
    // Updates nest: the three changes made inside the two pairs are reported as a single null.
    c.BeginUpdate();
    c.BeginUpdate();
    c.Add();
    // After the SetIndex above, a is at index 1, so this deletes its neighbour and a can still be
    // renamed in the next line.
    c.Delete(0);
    a.SetDisplayName("y");
    c.EndUpdate();
    c.EndUpdate();
    c.Clear();
    // One for the whole update, one for Clear (an update of its own).
    EXPECT_EQ(c.updates, (std::vector<const TCollectionItem*>{nullptr, nullptr}));
}

TEST(Collection, OwnedCollectionReportsItsOwner) {
    TComponent owner;
    TOwnedCollection c(&owner);
    EXPECT_EQ(c.Owner(), &owner);
    EXPECT_EQ(c.ClassName(), "TOwnedCollection");
}

class WatchingComponent : public TComponent {
public:
    std::vector<std::pair<TComponent*, TOperation>> seen;

protected:
    // Records first and then passes the call on, so the handling in the base class still takes
    // place.
    void Notification(TComponent& c, TOperation op) override {
        seen.emplace_back(&c, op);
        TComponent::Notification(c, op);
    }
};

TEST(Component, OwnershipNamesAndTags) {
    WatchingComponent owner;
    TComponent& a = TComponent::CreateOwned(owner);
    TComponent& b = TComponent::CreateOwned(owner);
    EXPECT_EQ(owner.ComponentCount(), 2);
    EXPECT_EQ(a.Owner(), &owner);
    EXPECT_EQ(&owner.Components(1), &b);
    EXPECT_EQ(b.ComponentIndex(), 1);
    b.SetComponentIndex(0);
    EXPECT_EQ(&owner.Components(0), &b);
    a.SetName("Button1");
    a.SetTag(-5);
    EXPECT_EQ(a.Tag(), -5);
    EXPECT_EQ(owner.FindComponent("BUTTON1"), &a);
    EXPECT_EQ(owner.FindComponent("none"), nullptr);
    struct Bad {
        const char* name;
        const char* error;
    };
    // The last name differs from Button1 only in case, which counts as the same name. The message
    // repeats the spelling that was asked for.
    const Bad bad[] = {
        {"1abc", "'1abc' is not a valid component name"},
        {"a b", "'a b' is not a valid component name"},
        {"button1", "A component named button1 already exists"},
    };
    for (const Bad& c : bad) {
        try {
            b.SetName(c.name);
            ADD_FAILURE() << c.name;
        } catch (const ExceptionError& e) {
            EXPECT_EQ(e.param(), c.error);
        }
    }
    EXPECT_EQ(b.Name(), "");
    EXPECT_THROW(owner.Components(2), ExceptionError);

    std::unique_ptr<TComponent> taken = owner.RemoveComponent(a);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Owner(), nullptr);
    EXPECT_EQ(owner.ComponentCount(), 1);
    EXPECT_EQ(owner.seen.back(), std::make_pair(taken.get(), TOperation::opRemove));
    // Without an owner there is nothing to clash with, so the name is accepted here and refused at
    // the insertion below.
    auto dup = std::make_unique<TComponent>();
    dup->SetName("Button1");
    owner.InsertComponent(std::move(taken));
    EXPECT_THROW(owner.InsertComponent(std::move(dup)), ExceptionError);
    // Moving a component between owners: a clash leaves it where it was.
    TComponent other;
    TComponent& named = TComponent::CreateOwned(other);
    named.SetName("Button1");
    EXPECT_THROW(owner.TakeComponent(named), ExceptionError);
    EXPECT_EQ(named.Owner(), &other);
    named.SetName("Button2");
    EXPECT_EQ(&owner.TakeComponent(named), &named);
    EXPECT_EQ(named.Owner(), &owner);
    EXPECT_EQ(other.ComponentCount(), 0);
    owner.DestroyComponents();
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(Component, FreeNotificationTellsTheOtherSide) {
    WatchingComponent watcher;
    {
        // The inner block destroys watched at its end, and that is what sends the notification.
        TComponent watched;
        watched.FreeNotification(watcher);
        // The state is a set of bits, with the enum value as the bit number.
        EXPECT_NE(watched.ComponentState() &
                      (1u << static_cast<unsigned>(TComponentStateE::csFreeNotification)),
                  0u);
        watcher.seen.clear();
    }
    ASSERT_EQ(watcher.seen.size(), 1u);
    // The pointer that came with the notification belongs to a destroyed object, so just the
    // operation is looked at.
    EXPECT_EQ(watcher.seen[0].second, TOperation::opRemove);
    // The reverse direction: the watched one outlives the watcher without dangling.
    TComponent survivor;
    {
        WatchingComponent shortLived;
        survivor.FreeNotification(shortLived);
    }
    survivor.Destroying();
    EXPECT_NE(survivor.ComponentState() & (1u << static_cast<unsigned>(TComponentStateE::csDestroying)), 0u);
}

} // namespace
} // namespace tessaline::engine::stdlib
