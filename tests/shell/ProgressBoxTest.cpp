// The two progress boxes without windows: the bar's rules, Cancel, the main window's disabling, and
// following a task to its end with the run-out of the bar.
#include "shell/SProgressBox.h"
#include "shell/SQTProgressBox.h"

#include "fakes/FakeClockService.h"
#include "foundation/SMessagePump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

/** A pump over a queue of posted calls; counts the dispatches. */
class QueuePump final : public SMessagePump
{
public:
    bool DispatchOne() override
    {
        // False says that nothing was pending, which is what lets a caller that drains the pump
        // stop.
        if (queue.empty())
            return false;
        // The call is taken off the queue before it runs. A call that pumps in its turn would
        // otherwise find itself still at the front and run a second time.
        auto call = std::move(queue.front());
        queue.pop_front();
        call();
        ++dispatched;
        return true;
    }
    std::deque<std::function<void()>> queue;
    int dispatched = 0;

private:
    // Declared after the queue, so it is built last and destroyed first: the pump is installed
    // only while its queue exists.
    StMessagePump m_installed{*this};
};

// Turns each window hook into one line of text. The tests drive the public methods of the base
// class and read from the order of the lines what the base decided to show.
class RecordingBox final : public SProgressBox
{
public:
    using SProgressBox::SProgressBox;
    std::vector<std::string> calls;

protected:
    void OpenWindow(bool showCancel) override { calls.push_back(showCancel ? "Open with Cancel" : "Open"); }
    void CloseWindow() override { calls.push_back("Close"); }
    void ShowTitle(const std::string& t) override { calls.push_back("Title " + t); }
    void ShowMessage(const std::string& t) override { calls.push_back("Message " + t); }
    void ShowSubMessage(const std::string& t) override { calls.push_back("Sub " + t); }
    void ShowBar(int range, int position) override
    {
        calls.push_back("Bar " + std::to_string(position) + "/" + std::to_string(range));
    }
};

// Records the hooks of the media box. Bar moves are kept apart from the other calls, so a test can
// compare the whole list of window calls without the percentages in between.
class RecordingQTBox final : public SQTProgressBox
{
public:
    explicit RecordingQTBox(QueuePump& pump) : m_pump(pump) {}
    std::vector<std::string> calls;
    std::vector<int> bar;  // every move of the bar
    int repaints = 0;      // moves painted at once

protected:
    void DisableMainWindow() override { calls.push_back("Disable main"); }
    void EnableMainWindow() override { calls.push_back("Enable main"); }
    void OpenWindow(const std::string& message, bool cancelEnabled) override
    {
        calls.push_back("Open " + message + (cancelEnabled ? " with Cancel" : " without Cancel"));
    }
    void CloseWindow() override { calls.push_back("Close"); }
    void ShowPercent(int percent, bool repaintNow) override
    {
        bar.push_back(percent);
        // The bool counts as 0 or 1, so only moves that ask for an immediate repaint are added.
        repaints += repaintNow;
    }
    void DisableCancel() override { calls.push_back("Disable Cancel"); }
    // The notice is queued, not handled on the spot: OnTaskNotice runs when the pump is next
    // dispatched. The queued call holds a bare pointer to the box, so the box must still exist
    // then.
    void PostTaskNotice() override { m_pump.queue.push_back([this] { OnTaskNotice(); }); }

private:
    QueuePump& m_pump;
};

/** A task that is at `fraction` after each notice and finishes at the notice `finishAt`. */
class FakeTask final : public SProgressTask
{
public:
    std::function<void()> notice;
    std::vector<double> fractions;  // progress after each handled notice
    int handled = 0;
    // With -1 the task never finishes by itself, because the count of handled notices starts at 1.
    int finishAt = -1;
    bool cancelled = false;

    void SetNoticeTarget(std::function<void()> target) override { notice = std::move(target); }
    // Counts the notice first and then compares, so finishAt = 2 ends the task on the second one.
    bool HandleEvents() override { return ++handled == finishAt; }
    double GetProgress() override
    {
        // Each look at the progress lets the task send one notice.
        if (notice)
            notice();
        // The count of handled notices picks the fraction, and past the end of the list the last
        // one repeats. The list must hold at least one value, as back() needs an element.
        const size_t i = static_cast<size_t>(handled);
        return i < fractions.size() ? fractions[i] : fractions.back();
    }
    void Cancel() override { cancelled = true; }
};

struct ProgressBoxTest : ::testing::Test
{
    FakeClockService clock;
    // Installed after the clock and removed before it, so sleeps are added up in the fake.
    StFakeClock installClock{clock};
    QueuePump pump;
};

} // namespace

TEST_F(ProgressBoxTest, GeneralBoxShowsCancelOnlyWhenAllowedAndKeepsItsBarInRange)
{
    RecordingBox noCancel(false);
    noCancel.Show();
    EXPECT_EQ(noCancel.calls.front(), "Open");

    RecordingBox box(true);
    box.SetCancelled(true);
    box.Show();
    EXPECT_FALSE(box.IsCancelled()) << "showing clears the cancelled flag";
    EXPECT_EQ(box.calls.front(), "Open with Cancel");
    box.SetRange(70000);  // more than 16 bits: the bar still ends at the count
    box.SetPos(69999);
    EXPECT_EQ(box.calls.back(), "Bar 69999/70000");
    box.SetPos(80000);
    EXPECT_EQ(box.GetPos(), 70000);
    // Counted from 0, the four steps go to 1, 2 and 3 and then over the end back to 0.
    box.SetRange(3);
    for (int i = 0; i < 4; ++i)
        box.StepIt();
    EXPECT_EQ(box.GetPos(), 0) << "a step past the end starts the bar again";
    box.OnCancel();
    EXPECT_TRUE(box.IsCancelled());
    EXPECT_TRUE(box.IsShown()) << "Cancel leaves the box to its user";
    box.Close();
    // The second Close has no window left to close and must not reach the hook again, hence the
    // count of 1 below.
    box.Close();
    EXPECT_EQ(std::count(box.calls.begin(), box.calls.end(), "Close"), 1);
}

TEST_F(ProgressBoxTest, GeneralBoxLetsPendingEventsThroughAfterEachUpdate)
{
    RecordingBox box(true);
    box.Show();
    int answered = 0;
    pump.queue.push_back([&] { ++answered; });
    pump.queue.push_back([&] { box.OnCancel(); });  // the user's click waits in the queue
    // No test code dispatches the queue, so both calls can only have run from inside SetMessage.
    box.SetMessage("Reading");
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(box.IsCancelled());
}

TEST_F(ProgressBoxTest, MediaBoxMovesOnlyForwardAndRepaintsAtOnceAtTheEnd)
{
    RecordingQTBox box(pump);
    box.ProgressOpen("Saving");
    // 40 moves the bar, 30 and the second 40 do not lie ahead of it, 100 moves it again and the
    // repeated 100 does not. An ignored value still answers true, which means go on.
    for (int percent : {40, 30, 40, 100, 100})
        EXPECT_TRUE(box.ProgressPercent(percent));
    EXPECT_EQ(box.bar, (std::vector<int>{40, 100}));
    EXPECT_EQ(box.repaints, 1);
    box.ProgressClose();
    // The main window is enabled again before the box closes, not after it.
    EXPECT_EQ(box.calls, (std::vector<std::string>{"Disable main", "Open Saving with Cancel", "Enable main", "Close"}));
}

TEST_F(ProgressBoxTest, MediaBoxOffersNoCancelWhenTheMediaLayerForbidsIt)
{
    RecordingQTBox box(pump);
    box.SetCancelAllowed(false);
    box.ProgressOpen("Flattening");
    // Entry 0 is the disabling of the main window, so the opening is entry 1.
    EXPECT_EQ(box.calls[1], "Open Flattening without Cancel");
}

TEST_F(ProgressBoxTest, CancelAnswersFalseUntilTheNextOperationOpens)
{
    RecordingQTBox box(pump);
    box.ProgressOpen("Export");
    box.ProgressPercent(20);
    pump.queue.push_back([&] { box.OnCancel(); });
    // The queued click is dispatched inside this call, so the same call already answers false.
    EXPECT_FALSE(box.ProgressPercent(30));
    EXPECT_EQ(box.GetLastPercent(), 0);
    box.ProgressClose();
    // The application's box lives on: the next operation is not cancelled by the last one.
    box.ProgressOpen("Save");
    EXPECT_TRUE(box.ProgressPercent(10));
}

TEST_F(ProgressBoxTest, TaskThatEndsByItselfRunsTheBarOnTo99)
{
    RecordingQTBox box(pump);
    FakeTask task;
    // 0.25 is read before a notice is handled and 0.6 after the first one. The second notice ends
    // the task at 60, and the box itself has to bring the bar from 61 to 99.
    task.fractions = {0.25, 0.6, 0.6};
    task.finishAt = 2;
    box.Begin("Joining", &task);
    box.WaitForTask();
    ASSERT_FALSE(box.bar.empty());
    EXPECT_EQ(box.bar.front(), 25);
    std::vector<int> runOut(box.bar.begin() + 2, box.bar.end());
    std::vector<int> expected;
    for (int p = 61; p <= 99; ++p)
        expected.push_back(p);
    EXPECT_EQ(box.bar[1], 60);
    EXPECT_EQ(runOut, expected);
    // 61 to 99 are 39 moves with one sleep each. Other waits may add to the total, so this is a
    // lower bound.
    EXPECT_GE(clock.slept, 39u * SQTProgressBox::kRunOutSleepMs);
    EXPECT_EQ(box.calls.back(), "Close");
    EXPECT_FALSE(task.notice) << "the task no longer reaches the box";
}

TEST_F(ProgressBoxTest, CancelledTaskClosesWithoutRunOut)
{
    RecordingQTBox box(pump);
    FakeTask task;
    task.fractions = {0.6};
    box.Begin("Joining", &task);
    // Queued after Begin, so the click arrives while WaitForTask is already following the task.
    pump.queue.push_back([&] { box.OnCancel(); });
    box.WaitForTask();
    EXPECT_TRUE(task.cancelled);
    // A run-out would have added 61 to 99 after the 60.
    EXPECT_EQ(box.bar, (std::vector<int>{60}));
    EXPECT_EQ(box.calls, (std::vector<std::string>{"Disable main", "Open Joining with Cancel", "Disable Cancel",
                                                   "Enable main", "Close"}));
}

TEST_F(ProgressBoxTest, EndClosesATaskThatNeverStarted)
{
    RecordingQTBox box(pump);
    // Without a task there is nothing to wait for, yet the window is open and End still has to
    // close it.
    box.Begin("Joining", nullptr);
    box.End();
    EXPECT_EQ(box.calls.back(), "Close");
    box.WaitForTask();  // nothing to follow: returns at once
}
