#pragma once
// The VM's stacks (the main stack and the global variables): typed items that never move.
// Items live in segments; a push that does not fit opens the next segment, so the address
// of an item stays the same for its whole life. Items are also numbered, and pointers into
// a stack name (index, serial) so that a popped item is never reached again.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "values.h"

namespace tessaline::engine {

struct StackItem {
    const TPSTypeRec* type;
    uint64_t serial;
    uint64_t span; // bytes this item occupies in its segment, header included
    uint64_t reserved;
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

    uint32_t Count() const { return static_cast<uint32_t>(items_.size()); }
    StackItem* item(uint32_t i) const { return items_[i]; }
    StackItem* top() const { return items_.back(); }
    // The item at `i`, nullptr when there is none.
    StackItem* itemAt(int64_t i) const {
        return static_cast<uint64_t>(i) < items_.size() ? items_[static_cast<size_t>(i)] : nullptr;
    }
    // True when `items` pushes of plain values of up to 16 bytes would succeed.
    bool hasRoomForSmall(uint32_t items) const {
        return items_.size() + items <= kMaxItems && bytes_ + items * kSmallSpan <= kMaxBytes;
    }
    // True when a push of this type would succeed (no limit reached).
    bool hasRoomFor(const TPSTypeRec* t) const {
        const uint64_t span = sizeof(StackItem) + ((t->realSize() + 15) & ~uint64_t{15});
        return t->realSize() <= kMaxValueBytes && items_.size() < kMaxItems && bytes_ + span <= kMaxBytes;
    }
    const StackItem* itemIfLive(uint32_t index, uint64_t serial) const {
        return index < items_.size() && items_[index]->serial == serial ? items_[index] : nullptr;
    }

    // Pushes an empty value of the type. A value bigger than kMaxValueBytes is
    // "Out Of Memory" (19); a full stack "Out Of Stack Range" (11).
    [[gnu::always_inline]] StackItem* push(const TPSTypeRec* t) {
        // Plain values of up to 16 bytes (integers, Booleans, floats ...) that fit the
        // current segment: the common case, inline.
        const uint64_t size = t->realSize();
        if (size <= 16 && !t->managed() && items_.size() < kMaxItems && bytes_ + kSmallSpan <= kMaxBytes) {
            Segment& seg = segments_[current_];
            if (seg.size - seg.used >= kSmallSpan) {
                auto* it = reinterpret_cast<StackItem*>(seg.base + seg.used);
                it->type = t;
                it->serial = nextSerial_++;
                it->span = kSmallSpan;
                std::memset(it->data(), 0, 16);
                seg.used += kSmallSpan;
                bytes_ += kSmallSpan;
                items_.push_back(it);
                return it;
            }
        }
        return pushSlow(t);
    }
    // Pushes `n` zeroed values of plain types of up to 16 bytes (`types`, bottom first), as
    // `n` pushes would, once hasRoomForSmall(n) holds: the fast loop's temporaries. Returns
    // the new items, bottom first.
    [[gnu::always_inline]] StackItem* const* pushSmallRun(const TPSTypeRec* const* types, uint32_t n) {
        Segment& seg = segments_[current_];
        if (seg.size - seg.used < n * kSmallSpan) {
            for (uint32_t k = 0; k < n; ++k)
                push(types[k]);
        } else {
            uint8_t* at = seg.base + seg.used;
            for (uint32_t k = 0; k < n; ++k, at += kSmallSpan) {
                auto* it = reinterpret_cast<StackItem*>(at);
                it->type = types[k];
                it->serial = nextSerial_++;
                it->span = kSmallSpan;
                std::memset(it->data(), 0, 16);
                items_.push_back(it);
            }
            seg.used += n * kSmallSpan;
            bytes_ += n * kSmallSpan;
        }
        return items_.data() + items_.size() - n;
    }
    // Pops and releases the top item.
    void pop() {
        StackItem* it = items_.back();
        Segment& seg = segments_[current_];
        const auto offset = static_cast<uint64_t>(reinterpret_cast<uint8_t*>(it) - seg.base);
        if (it->type->managed() || (offset == 0 && current_ > 0)) return popSlow();
        items_.pop_back();
        it->serial = 0;
        seg.used = offset;
        bytes_ -= it->span;
    }
    // Pops until `count` items remain.
    void popTo(uint32_t count) {
        while (items_.size() > count)
            pop();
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
        uint64_t used = 0;
    };
    static constexpr uint64_t kSmallSpan = sizeof(StackItem) + 16;
    StackItem* pushSlow(const TPSTypeRec* t);
    void popSlow();
    Segment newSegment(uint64_t size);
    void freeSegment(Segment& s);

    std::vector<StackItem*> items_;
    std::vector<Segment> segments_;
    size_t current_ = 0;
    uint64_t bytes_ = 0;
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
