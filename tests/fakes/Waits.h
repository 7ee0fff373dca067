// Waiting in tests: for the condition, never for a guessed time. `WaitUntil` polls a condition (work
// on another thread, a child process, a file) until it holds or a generous time is up; a test with an
// event loop uses QTest::qWaitFor the same way, or the fake clock (fakes/FakeClockService.h) where the
// code reads it. `NothingWithin` is the one wait of a fixed time, for checks that something must NOT
// happen within it.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace testwait {

/** Long enough for a loaded machine and a sanitizer build; a wait that passes takes only as long as
    the condition does. */
constexpr int kGenerousMs = 10000;

/** True once `done` holds, false when it still does not after `timeoutMs`. */
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kGenerousMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/** True when `happened` never holds while `ms` milliseconds pass; checked all along, so a thing that
    happens and undoes itself is seen too. `pass` lets a few milliseconds go by: a sleep by default,
    or one that runs the event loop (QTest::qWait) where what must not happen would come from it. */
inline bool NothingWithin(int ms, const std::function<bool()>& happened,
                          const std::function<void(int)>& pass = [](int step) {
                              std::this_thread::sleep_for(std::chrono::milliseconds(step));
                          })
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (happened())
            return false;
        const auto left = std::chrono::milliseconds(ms) -
                          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (left.count() <= 0)
            return true;
        pass(int(std::min<long long>(left.count(), 5)));
    }
}

}  // namespace testwait
