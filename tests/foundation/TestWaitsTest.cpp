// The tests' waits decide many verdicts: a wait for a condition answers as soon as it holds and
// fails when it never does; a check that nothing happens sees a change at any time in its span.
#include "fakes/Waits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(TestWaitsTest, WaitsAnswerByTheConditionNotByTheClock)
{
    using Clock = std::chrono::steady_clock;
    std::atomic<int> value{0};
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        value = 1;
    });
    const auto start = Clock::now();
    EXPECT_TRUE(testwait::WaitUntil([&] { return value == 1; }));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << "answered once it held, not at the time-out";
    later.join();

    EXPECT_FALSE(testwait::WaitUntil([] { return false; }, 20));
    EXPECT_TRUE(testwait::NothingWithin(20, [] { return false; }));

    value = 0;
    std::thread blip([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        value = 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        value = 0;  // and back: a change that undoes itself
    });
    EXPECT_FALSE(testwait::NothingWithin(1000, [&] { return value == 1; })) << "a change inside the span is seen";
    blip.join();
    int passes = 0;
    EXPECT_TRUE(testwait::NothingWithin(30, [] { return false; }, [&](int step) {
        ++passes;
        std::this_thread::sleep_for(std::chrono::milliseconds(step));
    }));
    EXPECT_GT(passes, 0) << "the time passes through the given pump";
}
