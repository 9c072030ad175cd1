// The queued dispatcher: work posted from another thread runs on the thread that asks.
#include <gtest/gtest.h>

#include <thread>

#include "readers/queued_dispatcher.h"

namespace tessaline::readers {
namespace {

TEST(QueuedDispatcher, RunsPostedWorkOnTheCallingThread) {
    QueuedDispatcher d;
    EXPECT_EQ(d.runPending(), 0u);
    std::thread::id ranOn;
    std::thread poster([&] { d.post([&] { ranOn = std::this_thread::get_id(); }); });
    poster.join();
    EXPECT_EQ(d.runPending(), 1u);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(d.runPending(), 0u);
}

TEST(QueuedDispatcher, WaitAndRunWakesOnPost) {
    QueuedDispatcher d;
    int runs = 0;
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        d.post([&] { ++runs; });
    });
    EXPECT_EQ(d.waitAndRun(std::chrono::seconds(5)), 1u);
    poster.join();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(d.waitAndRun(std::chrono::milliseconds(1)), 0u);
}

} // namespace
} // namespace tessaline::readers
