// When the splash window goes (the three-second minimum, Shift keeping it, input ending the wait),
// and when its start-up sound plays.
#include "shell/SSplashTimer.h"
#include "shell/SStartupSound.h"

#include "fakes/TempFolder.h"
#include "media/SMovie.h"

#include "fakes/FakeClockService.h"

#include <gtest/gtest.h>

namespace {

/** A window whose timer fires when the test moves time past its due time. */
class FakeSplash final : public SSplashTimer::Window
{
public:
    // The members below are initialised in declaration order, so due is set to 0 after the timer
    // object is built. A StartTimer call from that constructor would be lost; the first one has to
    // come through Created().
    explicit FakeSplash(FakeClockService& clock) : m_clock(clock), timer(*this) {}
    void StartTimer(int ms) override { due = m_clock.now + static_cast<uint32_t>(ms); }
    void StopTimer() override { due = 0; }
    void CaptureAndActivate() override { captured = true; }
    void Destroy() override { destroyedAt = m_clock.now; }

    /** Time passes to `ms`, firing the timer whenever it is due. */
    void RunTo(uint32_t ms)
    {
        // Zero in due means no timer is running. It is cleared before OnTimer so that the handler
        // can start the next wait, and the clock stands at the due time, not at `ms`, while the
        // handler runs.
        while (due != 0 && due <= ms) {
            m_clock.now = due;
            due = 0;
            timer.OnTimer();
        }
        m_clock.now = ms;
    }

    FakeClockService& m_clock;
    SSplashTimer timer;
    uint32_t due = 0;
    bool captured = false;
    // UINT32_MAX stands for a window that has not been destroyed.
    uint32_t destroyedAt = UINT32_MAX;
};

// Member order matters: the fake clock is installed before the splash is built and is removed
// after the splash has gone.
struct SplashTimerTest : ::testing::Test
{
    FakeClockService clock;
    StFakeClock install{clock};
    FakeSplash splash{clock};
    void SetUp() override { splash.timer.Created(); }
};

} // namespace

TEST_F(SplashTimerTest, HideBeforeThreeSecondsWaitsForThem)
{
    splash.RunTo(1000);
    splash.timer.Hide();
    EXPECT_TRUE(splash.captured);
    splash.RunTo(2999);
    EXPECT_FALSE(splash.timer.IsGone());
    // Time runs well past the minimum, yet the window goes at 3000 because RunTo stops the clock
    // at each due time.
    splash.RunTo(5000);
    EXPECT_EQ(splash.destroyedAt, 3000u);
}

TEST_F(SplashTimerTest, HideAfterThreeSecondsGoesAtOnce)
{
    splash.RunTo(4000);
    EXPECT_FALSE(splash.timer.IsGone()) << "without a hide the window waits";
    splash.timer.Hide();
    EXPECT_EQ(splash.destroyedAt, 4000u);
}

TEST_F(SplashTimerTest, ShiftKeepsTheWindowAndItsReleaseLetsItGoWithin100Ms)
{
    splash.timer.Hide();
    clock.down.insert(SClockService::Key::Shift);
    // The minimum ends at 3000 with Shift down, so the window keeps looking at the key. After the
    // release at 4250 it has until 4350 to go.
    splash.RunTo(4250);
    EXPECT_FALSE(splash.timer.IsGone());
    clock.down.clear();
    splash.RunTo(4400);
    EXPECT_GT(splash.destroyedAt, 4250u);
    EXPECT_LE(splash.destroyedAt, 4350u);
}

TEST_F(SplashTimerTest, ShiftHeldAtALateHideKeepsTheWindowUntilReleased)
{
    splash.RunTo(3500);
    clock.down.insert(SClockService::Key::Shift);
    // The minimum is over, so only Shift holds the window here. Hide has to start the timer again,
    // or the release at 3800 would go unnoticed.
    splash.timer.Hide();
    splash.RunTo(3800);
    EXPECT_FALSE(splash.timer.IsGone());
    clock.down.clear();
    splash.RunTo(4000);
    EXPECT_LE(splash.destroyedAt, 3900u);
}

TEST_F(SplashTimerTest, ClickBeforeHideStopsTheWaitAndClickAfterHideEndsIt)
{
    splash.RunTo(500);
    // Input before Hide only cancels the rest of the minimum time; the window stays until Hide,
    // which then destroys it at 500 without waiting.
    splash.timer.OnInput();
    EXPECT_FALSE(splash.timer.IsTimerRunning());
    EXPECT_FALSE(splash.timer.IsGone());
    splash.timer.Hide();
    EXPECT_EQ(splash.destroyedAt, 500u);

    // This window is created at 500 on the shared clock, so its minimum would last until 3500.
    // Since Hide was already asked for, input at 1000 ends it there.
    FakeSplash second(clock);
    second.timer.Created();
    second.timer.Hide();
    second.RunTo(1000);
    second.timer.OnInput();
    EXPECT_EQ(second.destroyedAt, 1000u);
    second.timer.OnInput();  // a late event on a gone window changes nothing
    second.timer.Hide();
}

TEST_F(SplashTimerTest, AQuestionEndsTheWindowAtOnceWithinItsTimeAndWithShiftHeld)
{
    splash.RunTo(200);
    clock.down.insert(SClockService::Key::Shift);
    splash.timer.GiveWay();
    EXPECT_TRUE(splash.timer.IsGone());
    EXPECT_EQ(splash.destroyedAt, 200u);
    EXPECT_FALSE(splash.timer.IsTimerRunning());
    // Setting the mark back makes a second Destroy visible, whether it comes from the late calls
    // or from a timer left running until 5000.
    splash.destroyedAt = UINT32_MAX;
    splash.timer.Hide();  // the start-up's own request later: nothing more
    splash.timer.GiveWay();
    splash.RunTo(5000);
    EXPECT_EQ(splash.destroyedAt, UINT32_MAX);
}

TEST(StartupSoundTest, OpensNothingUnlessWantedAndStaysSilentWithoutAFile)
{
    TempFolder folder;
    const std::string present = folder.Write("Startup.mov", "not a movie at all");
    SMovie movie;
    EXPECT_FALSE(StartStartupSound(movie, false, SFileSpec(present)));
    EXPECT_EQ(movie.GetMovie(), nullptr) << "the preference is off: no movie is opened";
    // Here the sound is wanted but the file is missing; the call answers false and leaves the
    // movie empty, just as with the preference off.
    EXPECT_FALSE(StartStartupSound(movie, true, SFileSpec(folder / "missing.mov")));
    EXPECT_EQ(movie.GetMovie(), nullptr);
}
