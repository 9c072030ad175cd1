/*
 * Keeps each string with its object in one vector, ordered by CompareStrings while sorted_ is set.
 * Edits are bracketed by Changing and Changed, which fire the hooks only when no update is open;
 * the base class reaches the same pair through SetUpdateState. In a sorted list Find supplies both
 * the lookup and the place where Add inserts, while Put and Insert are refused.
 */
#include "engine/stdlib/string_list.h"

#include <algorithm>

#include "engine/stdlib/errors.h"

namespace tessaline::engine::stdlib {

void TStringList::sortedListError() {
    throw ExceptionError("Operation not allowed on sorted list");
}

void TStringList::checkIndex(LongInt index) const {
    if (index < 0 || index >= Count()) IndexError(index);
}

std::string TStringList::Get(LongInt index) const {
    checkIndex(index);
    return items_[static_cast<size_t>(index)].text;
}

void TStringList::Put(LongInt index, std::string_view s) {
    if (sorted_) sortedListError();
    checkIndex(index);
    Changing();
    items_[static_cast<size_t>(index)].text = s;
    Changed();
}

ObjectHandle TStringList::GetObject(LongInt index) const {
    checkIndex(index);
    return items_[static_cast<size_t>(index)].object;
}

void TStringList::PutObject(LongInt index, ObjectHandle object) {
    checkIndex(index);
    Changing();
    items_[static_cast<size_t>(index)].object = object;
    Changed();
}

void TStringList::Insert(LongInt index, std::string_view s) {
    if (sorted_) sortedListError();
    // Index may equal Count, which appends; checkIndex would reject that.
    if (index < 0 || index > Count()) IndexError(index);
    insertItem(index, s, kNilObject);
}

// Makes no check of sorted_, so that Add can use it on a sorted list. The caller guarantees index
// is in 0..Count.
void TStringList::insertItem(LongInt index, std::string_view s, ObjectHandle object) {
    Changing();
    items_.insert(items_.begin() + index, Item{std::string(s), object});
    Changed();
}

void TStringList::Delete(LongInt index) {
    checkIndex(index);
    Changing();
    items_.erase(items_.begin() + index);
    Changed();
}

void TStringList::Clear() {
    if (items_.empty()) return;
    Changing();
    items_.clear();
    Changed();
}

void TStringList::Exchange(LongInt index1, LongInt index2) {
    checkIndex(index1);
    checkIndex(index2);
    Changing();
    std::swap(items_[static_cast<size_t>(index1)], items_[static_cast<size_t>(index2)]);
    Changed();
}

void TStringList::Move(LongInt curIndex, LongInt newIndex) {
    // Moving would take the string out and then fail to put it back.
    if (sorted_ && curIndex != newIndex) sortedListError();
    TStrings::Move(curIndex, newIndex);
}

LongInt TStringList::Add(std::string_view s) {
    LongInt index = Count();
    // Find sets index even when it returns false: adding "b" to a sorted "a", "c" gives index 1.
    // Unsorted, index stays at Count and the string is appended.
    if (sorted_ && Find(s, index)) {
        switch (duplicates_) {
        case TDuplicates::dupIgnore:
            return index;
        case TDuplicates::dupError:
            throw ExceptionError("String list does not allow duplicates");
        case TDuplicates::dupAccept:
            break;
        }
    }
    insertItem(index, s, kNilObject);
    return index;
}

LongInt TStringList::IndexOf(std::string_view s) const {
    if (!sorted_) return TStrings::IndexOf(s);
    LongInt index;
    return Find(s, index) ? index : -1;
}

// Everything before lo is less than s and everything after hi is not, which holds only if the list
// is sorted. A match does not end the search but moves hi left: for b in a, b, b, c, mid 1
// matches, mid 0 is less, and index ends as 1.
bool TStringList::Find(std::string_view s, LongInt& index) const {
    LongInt lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        const LongInt mid = lo + (hi - lo) / 2;
        const int c = CompareStrings(items_[static_cast<size_t>(mid)].text, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) found = true;
        }
    }
    index = lo;
    return found;
}

void TStringList::Sort() {
    if (sorted_ || items_.size() < 2) return;
    Changing();
    // Stable, so strings that compare equal, such as "a" and "A", keep their relative order.
    std::stable_sort(items_.begin(), items_.end(),
                     [this](const Item& a, const Item& b) { return CompareStrings(a.text, b.text) < 0; });
    Changed();
}

void TStringList::SetSorted(bool sorted) {
    if (sorted == sorted_) return;
    // Must come before sorted_ is set, since Sort returns at once on a list marked as sorted.
    if (sorted) Sort();
    sorted_ = sorted;
}

void TStringList::SetUpdateState(bool updating) {
    if (updating)
        Changing();
    else
        Changed();
}

void TStringList::Changed() {
    if (UpdateCount() == 0 && OnChange) OnChange(*this);
}

void TStringList::Changing() {
    if (UpdateCount() == 0 && OnChanging) OnChanging(*this);
}

} // namespace tessaline::engine::stdlib
