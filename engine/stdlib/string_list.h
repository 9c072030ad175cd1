#pragma once
// TStringList: the concrete string list, optionally sorted, with duplicate control and
// change notifications.
#include <string>
#include <string_view>
#include <vector>

#include "engine/stdlib/tstrings.h"

namespace tessaline::engine::stdlib {

enum class TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
public:
    std::string ClassName() const override { return "TStringList"; }

    LongInt Count() const override { return static_cast<LongInt>(items_.size()); }
    std::string Get(LongInt index) const override;
    // On a sorted list Put and Insert raise ExceptionError "Operation not allowed on
    // sorted list".
    void Put(LongInt index, std::string_view s) override;
    ObjectHandle GetObject(LongInt index) const override;
    void PutObject(LongInt index, ObjectHandle object) override;
    void Insert(LongInt index, std::string_view s) override;
    void Delete(LongInt index) override;
    void Clear() override;
    void Exchange(LongInt index1, LongInt index2) override;
    void Move(LongInt curIndex, LongInt newIndex) override;

    // On a sorted list the string goes to its place; an equal string already there is
    // handled by Duplicates: dupIgnore returns the existing index, dupError raises
    // ExceptionError "String list does not allow duplicates", dupAccept adds it before
    // the equal ones.
    LongInt Add(std::string_view s) override;
    LongInt IndexOf(std::string_view s) const override;

    // Binary search of a sorted list: true when found; index is the match or the place
    // where s would go (the first of equal strings).
    bool Find(std::string_view s, LongInt& index) const;
    void Sort();

    TDuplicates Duplicates() const { return duplicates_; }
    void SetDuplicates(TDuplicates d) { duplicates_ = d; }
    bool Sorted() const { return sorted_; }
    // Switching sorting on sorts the list.
    void SetSorted(bool sorted);

    // Fired before and after each change, outside BeginUpdate/EndUpdate; an update
    // fires them once at its start and end.
    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool updating) override;
    bool KeepsOrder() const override { return sorted_; }
    virtual void Changed();
    virtual void Changing();

private:
    struct Item {
        std::string text;
        ObjectHandle object = kNilObject;
    };
    void checkIndex(LongInt index) const;
    void insertItem(LongInt index, std::string_view s, ObjectHandle object);
    [[noreturn]] static void sortedListError();

    std::vector<Item> items_;
    TDuplicates duplicates_ = TDuplicates::dupIgnore;
    bool sorted_ = false;
};

} // namespace tessaline::engine::stdlib
