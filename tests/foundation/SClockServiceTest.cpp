/*
 * Checks the time and key helpers against a fake clock service whose time and pressed keys the
 * tests set. A StFakeClock puts the fake in place for its scope. The closing tests cover sample
 * conversion and the state before a core is installed.
 */
#include "fakes/FakeClockService.h"
#include "foundation/SCore.h"

#include <gtest/gtest.h>

TEST(ClockServiceTest, TicksAreMillisecondsOverSeventeen)
{
    FakeClockService fake;
    StFakeClock installed(fake);
    // Whole division drops the rest: 16 ms is still tick 0, and 5100 / 17 gives 300.
    const struct { uint32_t ms; uint32_t ticks; } cases[] = {{0, 0}, {16, 0}, {17, 1}, {1020, 60}, {5100, 300}};
    for (const auto& c : cases) {
        fake.now = c.ms;
        EXPECT_EQ(GetTicks17(), c.ticks) << c.ms;
    }
}

TEST(ClockServiceTest, ModifierCodesMapToKeys)
{
    FakeClockService fake;
    StFakeClock installed(fake);
    fake.down = {SClockService::Key::Ctrl};
    EXPECT_TRUE(IsModifierDown(2));
    EXPECT_TRUE(IsModifierDown(4));
    EXPECT_TRUE(IsModifierDown(0x4000));
    EXPECT_FALSE(IsModifierDown(8));
    EXPECT_FALSE(IsModifierDown(16));
    EXPECT_FALSE(IsModifierDown(256));
    EXPECT_FALSE(IsModifierDown(1));
    // Code 256 follows the fake's escape time, not Ctrl, and is down once 'now' reaches it.
    fake.escapeFrom = 100;
    fake.now = 100;
    EXPECT_TRUE(IsModifierDown(256));
}

TEST(ClockServiceTest, SystemServiceIsRestored)
{
    SClockService* before = &GetClockService();
    {
        // Declared before the guard, so the fake is still alive when the guard's end restores the
        // earlier service.
        FakeClockService fake;
        StFakeClock installed(fake);
        EXPECT_EQ(&GetClockService(), &fake);
    }
    EXPECT_EQ(&GetClockService(), before);
}

TEST(ClockServiceTest, SamplesToSecondsUsesSinglePrecisionFactor)
{
    EXPECT_NEAR(SamplesToSeconds(44100), 1.0, 1e-6);
    // The tolerance is wider here because the error of a single-precision factor grows with the
    // sample count.
    EXPECT_NEAR(SamplesToSeconds(2646000), 60.0, 1e-4);
}

TEST(CoreTest, NoCoreUntilInstalled)
{
    EXPECT_EQ(GetCore(), nullptr);
    EXPECT_EQ(GetCoreAs<SCore>(), nullptr);
}
