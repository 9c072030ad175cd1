#pragma once
// TReaderListThread: watches PC/SC's notification pseudo-reader for reader-list changes
// and paces the card-state polling. Its work (refreshing the list, the periodic tick) runs
// on the main thread through the dispatcher; the thread waits for each piece.
//
// Every interval it asks PC/SC, without waiting, whether the reader list changed, and hands
// a refresh (when it did) and the tick to the main thread. The thread is owned and joined:
// Stop() marks it terminated, wakes its sleep, cancels a PC/SC call in progress
// (SCardCancel on its context), abandons a hand-over the main thread has not run yet and
// joins, so the owner frees nothing the thread still uses. When the service is gone
// (not started yet, stopped, restarted) the thread establishes its context again every
// interval and asks for a refresh once it has one.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "main_thread_dispatcher.h"
#include "pcsc_raw.h"

namespace tessaline::readers {

class TReaderListThread {
public:
    static constexpr std::chrono::milliseconds kTickInterval{100};
    static constexpr const char* kNotificationReader = "\\\\?PnP?\\Notification";

    TReaderListThread(const TPCSCRaw& raw, MainThreadDispatcher& dispatcher,
                      std::function<void()> onReaderChange, std::function<void()> onTick,
                      std::chrono::milliseconds tickInterval = kTickInterval);
    ~TReaderListThread() { Stop(); }
    TReaderListThread(const TReaderListThread&) = delete;
    TReaderListThread& operator=(const TReaderListThread&) = delete;

    // Starts the thread (once).
    void Start();
    // Ends the thread and waits for it; safe to call more than once.
    void Stop();
    bool Running() const { return thread_.joinable(); }

private:
    struct HandOver;

    void Execute();
    // Runs `work` on the main thread and waits for it; false when it was abandoned.
    bool handOver(const std::function<void()>& work);
    bool terminated();
    // Establishes the context when there is none; false while the service is not there.
    bool ensureContext();
    void dropContext();
    void sleepFor(std::chrono::milliseconds d);

    const TPCSCRaw& raw_;
    MainThreadDispatcher& dispatcher_;
    std::function<void()> onReaderChange_;
    std::function<void()> onTick_;
    std::chrono::milliseconds tickInterval_;

    std::mutex mutex_; // guards everything below
    std::condition_variable wake_;
    bool terminated_ = false;
    SCARDCONTEXT context_ = 0;
    bool hasContext_ = false;
    std::shared_ptr<HandOver> pending_;
    std::thread thread_;
};

} // namespace tessaline::readers
