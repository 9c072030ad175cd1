#pragma once
// The dispatcher of programs without an event loop: posted work waits in a queue until
// the main thread calls runPending().
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "main_thread_dispatcher.h"

namespace tessaline::readers {

class QueuedDispatcher : public MainThreadDispatcher {
public:
    void post(std::function<void()> work) override;

    // On the main thread: runs everything posted so far; the number of items run. Cheap
    // when nothing is waiting (one atomic load).
    size_t runPending();
    // On the main thread, when it has nothing else to do: waits up to `timeout` for work
    // and runs it.
    size_t waitAndRun(std::chrono::milliseconds timeout);

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> queue_;
    std::atomic<bool> waiting_{false};
};

} // namespace tessaline::readers
