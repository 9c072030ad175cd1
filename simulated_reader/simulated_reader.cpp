// The simulated reader's card, contexts and card events.
#include "simulated_reader.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

#include "simulated_reader_binding.h"

namespace tessaline::simulated_reader {

namespace {

std::atomic<SimulatedReader*> activeReader{nullptr};

constexpr const char* kNotificationReader = "\\\\?PnP?\\Notification";

} // namespace

SimulatedReader::SimulatedReader(std::unique_ptr<simulator::CardPort> card, bool inserted)
    : card_(std::move(card)), inserted_(inserted), binding_(simulatedReaderEntries()) {
    activeReader.store(this);
}

SimulatedReader::~SimulatedReader() {
    SimulatedReader* self = this;
    activeReader.compare_exchange_strong(self, nullptr);
}

SimulatedReader* SimulatedReader::active() {
    return activeReader.load();
}

void SimulatedReader::insertCard() {
    std::lock_guard lock(mutex_);
    if (inserted_) return;
    inserted_ = true;
    ++insertion_;
    changedLocked();
}

void SimulatedReader::removeCard() {
    std::lock_guard lock(mutex_);
    if (!inserted_) return;
    inserted_ = false;
    card_->powerOff();
    ++insertion_;
    changedLocked();
}

bool SimulatedReader::cardInserted() const {
    std::lock_guard lock(mutex_);
    return inserted_;
}

void SimulatedReader::changedLocked() {
    ++eventCount_;
    changed_.notify_all();
}

// The reader's state bits as the service reports them, with the event counter above.
DWORD SimulatedReader::readerStateLocked() const {
    DWORD bits = SCARD_STATE_EMPTY;
    if (inserted_) {
        bits = SCARD_STATE_PRESENT;
        for (const auto& [handle, c] : connections_) {
            if (c.shareMode == SCARD_SHARE_DIRECT || c.insertion != insertion_) continue;
            bits |= c.shareMode == SCARD_SHARE_EXCLUSIVE ? SCARD_STATE_EXCLUSIVE : SCARD_STATE_INUSE;
        }
        if (bits & SCARD_STATE_EXCLUSIVE) bits &= ~DWORD(SCARD_STATE_INUSE);
    }
    return bits | DWORD(eventCount_ & 0xFFFF) << 16;
}

PcscResult SimulatedReader::establishContext(SCARDCONTEXT& context) {
    std::lock_guard lock(mutex_);
    context = nextContext_++;
    contexts_.insert(context);
    return readers::kSuccess;
}

PcscResult SimulatedReader::releaseContext(SCARDCONTEXT context) {
    std::lock_guard lock(mutex_);
    if (!contexts_.erase(context)) return readers::kInvalidHandle;
    cancelled_.erase(context);
    // The service ends the context's connections with it.
    bool ended = false;
    for (auto it = connections_.begin(); it != connections_.end();) {
        if (it->second.context != context) {
            ++it;
            continue;
        }
        it = connections_.erase(it);
        ended = true;
    }
    if (ended) changedLocked();
    changed_.notify_all();
    return readers::kSuccess;
}

PcscResult SimulatedReader::cancel(SCARDCONTEXT context) {
    std::lock_guard lock(mutex_);
    if (!contexts_.count(context)) return readers::kInvalidHandle;
    cancelled_.insert(context);
    changed_.notify_all();
    return readers::kSuccess;
}

PcscResult SimulatedReader::listReaders(SCARDCONTEXT context, char* buffer, DWORD& length) {
    std::lock_guard lock(mutex_);
    if (!contexts_.count(context)) return readers::kInvalidHandle;
    const DWORD needed = DWORD(std::strlen(kName) + 2);
    if (!buffer) {
        length = needed;
        return readers::kSuccess;
    }
    if (length < needed) {
        length = needed;
        return readers::kInsufficientBuffer;
    }
    std::memcpy(buffer, kName, needed - 1);
    buffer[needed - 1] = '\0';
    length = needed;
    return readers::kSuccess;
}

// Fills in every record's event state; returns at once when one differs from what the
// caller knows, else waits for a change, the time-out or a cancel.
PcscResult SimulatedReader::getStatusChange(SCARDCONTEXT context, DWORD timeoutMs, SCARD_READERSTATE* states,
                                            DWORD count) {
    std::unique_lock lock(mutex_);
    if (!contexts_.count(context)) return readers::kInvalidHandle;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        bool anyChange = false;
        for (DWORD i = 0; i < count; ++i) {
            SCARD_READERSTATE& s = states[i];
            const DWORD known = s.dwCurrentState & ~DWORD(SCARD_STATE_CHANGED);
            if (s.szReader && std::strcmp(s.szReader, kNotificationReader) == 0) {
                s.dwEventState = known; // this reader list never changes by itself
                continue;
            }
            DWORD now = SCARD_STATE_UNKNOWN | SCARD_STATE_IGNORE;
            if (s.szReader && std::strcmp(s.szReader, kName) == 0) {
                now = readerStateLocked();
                const bool present = inserted_;
                s.cbAtr = present ? DWORD(std::min<size_t>(card_->atr().size(), MAX_ATR_SIZE)) : 0;
                if (present) std::memcpy(s.rgbAtr, card_->atr().data(), s.cbAtr);
            }
            const bool differs = known == SCARD_STATE_UNAWARE || now != known;
            s.dwEventState = now | (differs ? SCARD_STATE_CHANGED : 0);
            anyChange = anyChange || differs;
        }
        if (anyChange) return readers::kSuccess;
        if (cancelled_.erase(context)) return readers::kCancelled;
        if (!contexts_.count(context)) return readers::kCancelled;
        if (timeoutMs != INFINITE && changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            if (cancelled_.erase(context)) return readers::kCancelled;
            return readers::kTimeout;
        }
        if (timeoutMs == INFINITE) changed_.wait(lock);
    }
}

} // namespace tessaline::simulated_reader
