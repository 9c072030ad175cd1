#include "reader_list_thread.h"

namespace tessaline::readers {

// One piece of work waiting for the main thread.
struct TReaderListThread::HandOver {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
};

TReaderListThread::TReaderListThread(const TPCSCRaw& raw, MainThreadDispatcher& dispatcher,
                                     std::function<void()> onReaderChange, std::function<void()> onTick,
                                     std::chrono::milliseconds tickInterval)
    : raw_(raw), dispatcher_(dispatcher), onReaderChange_(std::move(onReaderChange)),
      onTick_(std::move(onTick)), tickInterval_(tickInterval) {}

void TReaderListThread::Start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable() || terminated_) return;
    thread_ = std::thread([this] { Execute(); });
}

void TReaderListThread::Stop() {
    {
        std::lock_guard lock(mutex_);
        terminated_ = true;
        if (hasContext_) raw_.Cancel(context_);
        if (pending_) {
            std::lock_guard p(pending_->mutex);
            pending_->abandoned = true;
            pending_->finished.notify_all();
        }
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool TReaderListThread::terminated() {
    std::lock_guard lock(mutex_);
    return terminated_;
}

bool TReaderListThread::handOver(const std::function<void()>& work) {
    auto pending = std::make_shared<HandOver>();
    {
        std::lock_guard lock(mutex_);
        if (terminated_) return false;
        pending_ = pending;
    }
    // The work may run after the thread has gone (an event loop that still holds it): it
    // looks at the shared record first and does nothing once abandoned.
    dispatcher_.post([pending, work] {
        {
            std::lock_guard lock(pending->mutex);
            if (pending->abandoned) return;
        }
        work();
        std::lock_guard lock(pending->mutex);
        pending->done = true;
        pending->finished.notify_all();
    });
    bool done;
    {
        std::unique_lock lock(pending->mutex);
        pending->finished.wait(lock, [&] { return pending->done || pending->abandoned; });
        done = pending->done;
    }
    std::lock_guard lock(mutex_);
    pending_.reset();
    return done;
}

bool TReaderListThread::ensureContext() {
    std::lock_guard lock(mutex_);
    if (terminated_) return false;
    if (!hasContext_) hasContext_ = raw_.EstablishContext(SCARD_SCOPE_SYSTEM, context_) == kSuccess;
    return hasContext_;
}

void TReaderListThread::dropContext() {
    std::lock_guard lock(mutex_);
    if (hasContext_) raw_.ReleaseContext(context_);
    hasContext_ = false;
}

void TReaderListThread::sleepFor(std::chrono::milliseconds d) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, d, [this] { return terminated_; });
}

void TReaderListThread::Execute() {
    SCARD_READERSTATE notification{};
    notification.szReader = kNotificationReader;
    bool lostService = false;
    while (!terminated()) {
        if (!ensureContext()) {
            // The service is not there (any more): the main thread lists again once, which
            // empties the list, and again when the service is back.
            if (!lostService && !handOver(onReaderChange_)) break;
            lostService = true;
            sleepFor(tickInterval_);
            continue;
        }
        if (lostService) {
            lostService = false;
            notification.dwCurrentState = 0;
            if (!handOver(onReaderChange_)) break;
        }
        SCARDCONTEXT context;
        {
            std::lock_guard lock(mutex_);
            if (terminated_) break;
            context = context_;
        }
        // No waiting inside PC/SC: pcsc-lite keeps the reader states of all contexts in one
        // table per process, so its state calls are serialised (TPCSCRaw) and must be short.
        const PcscResult rc = raw_.GetStatusChange(context, 0, &notification, 1);
        if (rc == kCancelled) break;
        if (rc == kSuccess) {
            // The whole event state, counter bits included, is what the next call compares.
            notification.dwCurrentState = notification.dwEventState;
            if (!handOver(onReaderChange_)) break;
        } else if (isServiceError(rc)) {
            // The main thread finds the service gone now, and lists again once it is back.
            dropContext();
            lostService = true;
            if (!handOver(onReaderChange_)) break;
            continue;
        }
        if (!handOver(onTick_)) break;
        sleepFor(tickInterval_);
    }
    dropContext();
}

} // namespace tessaline::readers
