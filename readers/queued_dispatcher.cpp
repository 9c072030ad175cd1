/*
 * Queues work under a mutex from whichever thread posts it, and runs it on the thread that calls
 * runPending or waitAndRun.
 */
#include "queued_dispatcher.h"

namespace tessaline::readers {

void QueuedDispatcher::post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        waiting_ = true;
    }
    posted_.notify_all();
}

size_t QueuedDispatcher::runPending() {
    if (!waiting_.load(std::memory_order_acquire)) return 0;
    std::deque<std::function<void()>> work;
    {
        std::lock_guard lock(mutex_);
        // The whole queue is taken at once and run without the lock, so an item may post more,
        // which waits for the next call.
        work.swap(queue_);
        waiting_ = false;
    }
    for (auto& w : work)
        w();
    return work.size();
}

size_t QueuedDispatcher::waitAndRun(std::chrono::milliseconds timeout) {
    {
        std::unique_lock lock(mutex_);
        posted_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
    }
    return runPending();
}

} // namespace tessaline::readers
