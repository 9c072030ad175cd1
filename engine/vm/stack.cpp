#include "stack.h"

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
}

TPSStack::~TPSStack() {
    clear();
    for (Segment& s : segments_)
        freeSegment(s);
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

StackItem* TPSStack::pushSlow(const TPSTypeRec* t) {
    if (t->realSize() > kMaxValueBytes) throwVm(ExecError::erOutOfMemory);
    const uint64_t span = sizeof(StackItem) + roundUp16(t->realSize());
    if (items_.size() >= kMaxItems || bytes_ + span > kMaxBytes) throwVm(ExecError::erOutOfStackRange);
    Segment* seg = &segments_[current_];
    if (seg->size - seg->used < span) {
        // Move on to the next segment; one left over from earlier is reused when big enough.
        size_t next = current_ + 1;
        if (next < segments_.size() && segments_[next].size < span) {
            freeSegment(segments_[next]);
            segments_.erase(segments_.begin() + static_cast<ptrdiff_t>(next));
        }
        if (next >= segments_.size())
            segments_.push_back(newSegment(span > kSegmentSize ? span : kSegmentSize));
        current_ = next;
        seg = &segments_[current_];
    }
    auto* it = reinterpret_cast<StackItem*>(seg->base + seg->used);
    it->type = t;
    it->serial = nextSerial_++;
    it->span = span;
    initValue(t, it->data());
    seg->used += span;
    bytes_ += span;
    items_.push_back(it);
    return it;
}

void TPSStack::popSlow() {
    StackItem* it = items_.back();
    items_.pop_back();
    // Release after unlinking: a value's release never sees itself on the stack.
    releaseValue(it->type, it->data());
    it->serial = 0;
    Segment& seg = segments_[current_];
    seg.used = static_cast<uint64_t>(reinterpret_cast<uint8_t*>(it) - seg.base);
    bytes_ -= it->span;
    if (seg.used == 0 && current_ > 0) {
        // Keep one spare segment for the next growth; give the others back.
        while (segments_.size() > current_ + 1) {
            freeSegment(segments_.back());
            segments_.pop_back();
        }
        --current_;
    }
}

} // namespace tessaline::engine
