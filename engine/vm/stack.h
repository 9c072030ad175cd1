#pragma once
// The VM's stacks (the main stack and the global variables): typed items that never move.
// Items live in segments; a push that does not fit opens the next segment, so the address
// of an item stays the same for its whole life. Items are also numbered, and pointers into
// a stack name (index, serial) so that a popped item is never reached again.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "values.h"

namespace tessaline::engine {

struct StackItem {
    const TPSTypeRec* type;
    uint64_t serial;
    uint64_t span; // bytes this item occupies in its segment, header included
    // A return address pushed by a call of the fast loop: the decoded entry the return
    // resumes at. nullptr for every other item, and for calls the interpreter made.
    const void* resume;
    uint8_t* data() { return reinterpret_cast<uint8_t*>(this) + sizeof(StackItem); }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(this) + sizeof(StackItem); }
};
static_assert(sizeof(StackItem) % 16 == 0);

// A value and its type, as instructions and host routines see it.
struct ValueRef {
    uint8_t* data = nullptr;
    const TPSTypeRec* type = nullptr;
};

class TPSStack {
public:
    // Limits that real scripts never reach; past them a push is "Out Of Stack Range".
    static constexpr uint32_t kMaxItems = 2u << 20;
    static constexpr uint64_t kMaxBytes = uint64_t{512} << 20;

    TPSStack();
    ~TPSStack();
    TPSStack(const TPSStack&) = delete;
    TPSStack& operator=(const TPSStack&) = delete;

    uint32_t Count() const { return count_; }
    StackItem* item(uint32_t i) const { return items_[i]; }
    StackItem* top() const { return items_[count_ - 1]; }
    // The item at `i`, nullptr when there is none.
    StackItem* itemAt(int64_t i) const {
        return static_cast<uint64_t>(i) < count_ ? items_[static_cast<size_t>(i)] : nullptr;
    }
    // True when `items` pushes of plain values of up to 16 bytes would succeed.
    bool hasRoomForSmall(uint32_t items) const {
        if (fitsInline(items)) return true;
        return uint64_t{count_} + items <= kMaxItems && bytes() + items * kSmallSpan <= kMaxBytes;
    }
    // True when a push of this type would succeed (no limit reached).
    bool hasRoomFor(const TPSTypeRec* t) const {
        if (t->smallPlain() && fitsInline(1)) return true;
        const uint64_t span = sizeof(StackItem) + ((t->realSize() + 15) & ~uint64_t{15});
        return t->realSize() <= kMaxValueBytes && count_ < kMaxItems && bytes() + span <= kMaxBytes;
    }
    // True when `items` pushes taking `bytes` of stack in all would succeed.
    bool hasRoomForItems(uint32_t items, uint64_t bytes) const {
        return uint64_t{count_} + items <= kMaxItems && this->bytes() + bytes <= kMaxBytes;
    }
    const StackItem* itemIfLive(uint32_t index, uint64_t serial) const {
        return index < count_ && items_[index]->serial == serial ? items_[index] : nullptr;
    }

    // Pushes an empty value of the type. A value bigger than kMaxValueBytes is
    // "Out Of Memory" (19); a full stack "Out Of Stack Range" (11).
    [[gnu::always_inline]] StackItem* push(const TPSTypeRec* t) {
        // Plain values of up to 16 bytes (integers, Booleans, floats ...) that fit the
        // current segment: the common case, inline.
        if (t->smallPlain() && fitsInline(1)) {
            StackItem* it = placeSmall(t);
            items_[count_++] = it;
            return it;
        }
        // Strings, the temporaries of every text expression: an empty string in place.
        if (t->baseType() == BaseType::String && fitsSpan(kStringSpan)) {
            auto* it = reinterpret_cast<StackItem*>(top_);
            it->type = t;
            it->serial = nextSerial_++;
            it->span = kStringSpan;
            it->resume = nullptr;
            new (it->data()) std::string();
            top_ += kStringSpan;
            items_[count_++] = it;
            return it;
        }
        return pushSlow(t);
    }
    // Pushes `v`, a pointer that neither owns a copy nor holds an array, as a value of the
    // pointer type `t`: a var parameter's item.
    [[gnu::always_inline]] StackItem* pushPointer(const TPSTypeRec* t, const PointerValue& v) {
        const uint64_t span = sizeof(StackItem) + ((t->realSize() + 15) & ~uint64_t{15});
        StackItem* it;
        if (static_cast<uint64_t>(limit_ - top_) >= span && count_ < capacity_) {
            it = reinterpret_cast<StackItem*>(top_);
            it->type = t;
            it->serial = nextSerial_++;
            it->span = span;
            it->resume = nullptr;
            top_ += span;
            items_[count_++] = it;
        } else {
            it = pushSlow(t);
        }
        new (it->data()) PointerValue(v);
        return it;
    }
    // Pushes `n` Integer or Byte items (`types`, bottom first) holding `values` (a Byte's
    // in 0..255), as `n` pushes and stores would, once hasRoomForSmall(n) holds: the fast
    // loop's integer temporaries.
    [[gnu::always_inline]] void pushSmallInts(const TPSTypeRec* const* types, const int32_t* values,
                                              uint32_t n) {
        if (!fitsInline(n)) {
            for (uint32_t k = 0; k < n; ++k)
                std::memcpy(push(types[k])->data(), &values[k], sizeof(int32_t));
            return;
        }
        uint8_t* at = top_;
        uint64_t serial = nextSerial_;
        StackItem** added = items_ + count_;
        for (uint32_t k = 0; k < n; ++k, at += kSmallSpan) {
            auto* it = reinterpret_cast<StackItem*>(at);
            it->type = types[k];
            it->serial = serial++;
            it->span = kSmallSpan;
            it->resume = nullptr;
            const uint64_t low = static_cast<uint32_t>(values[k]), high = 0;
            std::memcpy(it->data(), &low, 8);
            std::memcpy(it->data() + 8, &high, 8);
            added[k] = it;
        }
        top_ = at;
        nextSerial_ = serial;
        count_ += n;
    }
    // Pops and releases the top item. A popped item's index names no item until a push
    // reuses it, with a new serial, so (index, serial) pointers never reach it again.
    void pop() {
        StackItem* it = items_[count_ - 1];
        auto* at = reinterpret_cast<uint8_t*>(it);
        // The first item of a segment above the first, or a value that owns something but a
        // string: the full rules.
        if (at == segFloor_) return popSlow();
        if (it->type->managed() && !ownsNothing(it)) {
            if (it->type->baseType() != BaseType::String) return popSlow();
            // Unlinked before it is released, as popSlow does.
            --count_;
            top_ = at;
            as<std::string>(it->data()).~basic_string();
            return;
        }
        --count_;
        top_ = at;
    }
    // Pops until `count` items remain.
    void popTo(uint32_t count) {
        while (count_ > count)
            pop();
    }
    // Pops the top `n` items, as `n` pops would, when none of them is a return address;
    // otherwise pops nothing and returns false.
    bool popValues(uint32_t n) {
        if (n > count_) return false;
        if (plainRun(n)) {
            dropPlain(n);
            return true;
        }
        if (!noReturnAddress(n)) return false;
        popTo(count_ - n);
        return true;
    }
    bool noReturnAddress(uint32_t n) const {
        for (uint32_t k = count_ - n; k < count_; ++k)
            if (items_[k]->type->baseType() == BaseType::ReturnAddress) return false;
        return true;
    }
    // True when the top `n` items (n <= Count) are values with nothing to release, none a
    // return address, all in the current segment (not starting it, when a segment lies
    // below): dropPlain pops them at once.
    bool plainRun(uint32_t n) const {
        const uint32_t low = count_ - n;
        for (uint32_t k = low; k < count_; ++k) {
            const StackItem* it = items_[k];
            const TPSTypeRec* t = it->type;
            if ((t->managed() && !ownsNothing(it)) || t->baseType() == BaseType::ReturnAddress) return false;
        }
        if (n == 0) return true;
        const auto* at = reinterpret_cast<const uint8_t*>(items_[low]);
        return at >= segBase_ && at < top_ && at != segFloor_;
    }
    void dropPlain(uint32_t n) {
        if (n == 0) return;
        count_ -= n;
        top_ = reinterpret_cast<uint8_t*>(items_[count_]);
    }
    void clear() { popTo(0); }

    // ---- Access for host routines. `index` < 0 counts from the top (-1 is the top item),
    // otherwise from the bottom. Pointer items stand for their targets. Reading a value of
    // the wrong kind or writing one that cannot be converted raises "Type mismatch".
    ValueRef GetItem(int64_t index) const;
    int32_t GetInt(int64_t index) const;
    uint32_t GetUInt(int64_t index) const;
    int64_t GetInt64(int64_t index) const;
    long double GetReal(int64_t index) const;
    std::string GetAnsiString(int64_t index) const;
    // The same text without a copy when the item (or its pointer's target) is a string:
    // valid until the item changes. Other values are converted into `scratch`.
    std::string_view GetAnsiStringView(int64_t index, std::string& scratch) const;
    std::u16string GetWideString(int64_t index) const;
    void SetInt(int64_t index, int32_t v);
    void SetUInt(int64_t index, uint32_t v);
    void SetInt64(int64_t index, int64_t v);
    void SetReal(int64_t index, long double v);
    void SetAnsiString(int64_t index, std::string_view v);
    void SetWideString(int64_t index, std::u16string_view v);
    // Assigns `value` (of its own type) to the item by the assignment conversions.
    void SetValue(int64_t index, ValueRef value);
    // The host's byte buffer (TBuffer): a dynamic array holding plain bytes. Reading an
    // array of elements as bytes, or writing bytes into anything but a dynamic array,
    // raises "Type mismatch"; an empty array reads as no bytes.
    std::string GetBuffer(int64_t index) const;
    void SetBuffer(int64_t index, std::string_view bytes);

private:
    struct Segment {
        uint8_t* base = nullptr;
        uint64_t size = 0;
        uint64_t used = 0; // segments below the current one; the current one's is top_
    };
    static constexpr uint64_t kSmallSpan = sizeof(StackItem) + 16;
    static constexpr uint64_t kStringSpan = sizeof(StackItem) + ((sizeof(std::string) + 15) & ~uint64_t{15});

    // A pointer to a stack item or a global: a managed type whose value has nothing to release.
    static bool ownsNothing(const StackItem* it) {
        if (it->type->baseType() != BaseType::Pointer) return false;
        const auto& p = *reinterpret_cast<const PointerValue*>(it->data());
        return !p.pin && !p.heap;
    }
    // True when one item of `span` bytes fits the current segment, the byte limit and the
    // item table.
    bool fitsSpan(uint64_t span) const {
        return static_cast<uint64_t>(limit_ - top_) >= span && count_ < capacity_;
    }
    // True when `n` small items fit the current segment, the byte limit and the item table.
    bool fitsInline(uint32_t n) const {
        return static_cast<uint64_t>(limit_ - top_) >= n * kSmallSpan && uint64_t{count_} + n <= capacity_;
    }
    // A zeroed small item at the top of the current segment (room checked by fitsInline).
    [[gnu::always_inline]] StackItem* placeSmall(const TPSTypeRec* t) {
        auto* it = reinterpret_cast<StackItem*>(top_);
        it->type = t;
        it->serial = nextSerial_++;
        it->span = kSmallSpan;
        it->resume = nullptr;
        std::memset(it->data(), 0, 16);
        top_ += kSmallSpan;
        return it;
    }
    uint64_t bytes() const { return bytesBelow_ + static_cast<uint64_t>(top_ - segBase_); }
    StackItem* pushSlow(const TPSTypeRec* t);
    void popSlow();
    void enterSegment(size_t n);
    void growItems();
    Segment newSegment(uint64_t size);
    void freeSegment(Segment& s);

    // The items, bottom first: a table of up to kMaxItems entries, grown as needed.
    StackItem** items_ = nullptr;
    uint32_t count_ = 0;
    uint32_t capacity_ = 0;
    std::vector<Segment> segments_;
    size_t current_ = 0;
    uint8_t* segBase_ = nullptr;  // the current segment: its start,
    uint8_t* top_ = nullptr;      // its first free byte,
    uint8_t* limit_ = nullptr;    // and the end of what pushes may use (segment end or byte limit);
    uint8_t* segFloor_ = nullptr; // its start when a segment lies below it, else nullptr
    uint64_t bytesBelow_ = 0;     // bytes used in the segments below the current one
    uint64_t nextSerial_ = 1;
};

// pointerTarget, inline for the fast loop's element and field forms (values.cpp's
// pointerTarget is this).
inline uint8_t* livePointerTarget(const PointerValue& p) {
    if (!p.type) return nullptr;
    if (p.stack) {
        const StackItem* it = p.stack->itemIfLive(p.itemIndex, p.serial);
        return it ? const_cast<uint8_t*>(it->data()) + reinterpret_cast<uintptr_t>(p.target) : nullptr;
    }
    return p.target;
}

} // namespace tessaline::engine
