#include "stack.h"

#include <algorithm>
#include <new>

#include "errors.h"

namespace tessaline::engine {

namespace {
constexpr uint64_t kSegmentSize = 64 * 1024;
uint64_t roundUp16(uint64_t v) {
    return (v + 15) & ~uint64_t{15};
}
} // namespace

TPSStack::TPSStack() {
    segments_.push_back(newSegment(kSegmentSize));
    enterSegment(0);
    growItems();
}

TPSStack::~TPSStack() {
    clear();
    for (Segment& s : segments_)
        freeSegment(s);
    delete[] items_;
}

TPSStack::Segment TPSStack::newSegment(uint64_t size) {
    Segment s;
    s.base = static_cast<uint8_t*>(::operator new (size, std::align_val_t{16}));
    s.size = size;
    return s;
}

void TPSStack::freeSegment(Segment& s) {
    ::operator delete (s.base, std::align_val_t{16});
    s.base = nullptr;
}

// Makes segment `n` the current one, its used bytes as recorded; bytesBelow_ is already the
// sum of the segments below it.
void TPSStack::enterSegment(size_t n) {
    current_ = n;
    Segment& s = segments_[n];
    segBase_ = s.base;
    top_ = s.base + s.used;
    limit_ = s.base + std::min(s.size, kMaxBytes - bytesBelow_);
    segFloor_ = n > 0 ? s.base : nullptr;
}

void TPSStack::growItems() {
    const uint32_t capacity = std::min<uint32_t>(kMaxItems, std::max<uint32_t>(1024, capacity_ * 2));
    auto** grown = new StackItem*[capacity];
    if (count_) std::memcpy(grown, items_, count_ * sizeof(StackItem*));
    delete[] items_;
    items_ = grown;
    capacity_ = capacity;
}

StackItem* TPSStack::pushSlow(const TPSTypeRec* t) {
    if (t->realSize() > kMaxValueBytes) throwVm(ExecError::erOutOfMemory);
    const uint64_t span = sizeof(StackItem) + roundUp16(t->realSize());
    if (count_ >= kMaxItems || bytes() + span > kMaxBytes) throwVm(ExecError::erOutOfStackRange);
    if (count_ == capacity_) growItems();
    if (segBase_ + segments_[current_].size - top_ < static_cast<ptrdiff_t>(span)) {
        // Move on to the next segment; one left over from earlier is reused when big enough.
        segments_[current_].used = static_cast<uint64_t>(top_ - segBase_);
        bytesBelow_ += segments_[current_].used;
        size_t next = current_ + 1;
        if (next < segments_.size() && segments_[next].size < span) {
            freeSegment(segments_[next]);
            segments_.erase(segments_.begin() + static_cast<ptrdiff_t>(next));
        }
        if (next >= segments_.size())
            segments_.push_back(newSegment(span > kSegmentSize ? span : kSegmentSize));
        segments_[next].used = 0;
        enterSegment(next);
    }
    auto* it = reinterpret_cast<StackItem*>(top_);
    it->type = t;
    it->serial = nextSerial_++;
    it->span = span;
    it->resume = nullptr;
    initValue(t, it->data());
    top_ += span;
    items_[count_++] = it;
    return it;
}

void TPSStack::popSlow() {
    StackItem* it = items_[--count_];
    // Release after unlinking: a value's release never sees itself on the stack.
    releaseValue(it->type, it->data());
    top_ = reinterpret_cast<uint8_t*>(it);
    if (top_ == segBase_ && current_ > 0) {
        // Keep one spare segment for the next growth; give the others back.
        while (segments_.size() > current_ + 1) {
            freeSegment(segments_.back());
            segments_.pop_back();
        }
        bytesBelow_ -= segments_[current_ - 1].used;
        enterSegment(current_ - 1);
    }
}

} // namespace tessaline::engine
