/*
 * Drives the shell's core from both ends: messages are posted with Broadcast or MarkChanged and
 * watched as they reach listeners, and status calls are watched as they reach the splash or the
 * bar. Some tests empty the queue themselves with DispatchAll, while the main frame tests leave it
 * to the frame's timer and only run the event loop. The core in a test is also the one GetCore()
 * answers, so it is built before the listeners and frames that work with it. MessagesShutDown is
 * global and outlives a core, so the fixture resets it around each test.
 */
#include "foundation/SChanges.h"
#include "foundation/SClockService.h"
#include "foundation/SMessageListener.h"
#include "foundation/SRebuildable.h"
#include "shell/STonvaleCore.h"
#include "shell/ui/WTunaraMainFrame.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Both vectors grow together in Note, so ids[i] was heard at times[i], in milliseconds of the
// clock service.
struct Heard : SMessageListener
{
    std::vector<int32_t> ids;
    std::vector<uint32_t> times;
    bool HandleSequenceChanged(intptr_t) override { return Note(MSG_SEQUENCE_CHANGED); }
    bool HandleElementNeedsRebuild(intptr_t) override { return Note(MSG_ELEMENT_NEEDS_REBUILD); }
    bool HandleObjectChanged(intptr_t) override { return Note(MSG_OBJECT_CHANGED); }
    bool Note(int32_t id)
    {
        ids.push_back(id);
        times.push_back(GetClockService().Milliseconds());
        return true;
    }
};

struct Sequence : SChanges
{
    int32_t GetChangeMessage() override { return MSG_SEQUENCE_CHANGED; }
};

struct Element : SRebuildable
{
    int rebuilds = 0;
    void RebuildWaveDisplay() override { ++rebuilds; }
};

class STonvaleCoreTest : public ::testing::Test
{
protected:
    // Core shut-down sets this flag; left true, it would carry over into the next test in the same
    // process.
    void SetUp() override { MessagesShutDown = false; }
    void TearDown() override { MessagesShutDown = false; }
};

TEST_F(STonvaleCoreTest, ConsumesCommitsAndRebuildsOnly)
{
    STonvaleCore core;
    ASSERT_EQ(GetCore(), &core);
    Heard heard;
    Sequence sequence;
    Element element;
    sequence.MarkChanged();
    // The parameter identifies the element, which is how the core can call RebuildWaveDisplay on
    // it during DispatchAll.
    core.Broadcast(MSG_ELEMENT_NEEDS_REBUILD, element.RebuildParameter());
    core.DispatchAll();
    EXPECT_EQ(element.rebuilds, 1);
    // Heard overrides the rebuild handler too, so the missing MSG_ELEMENT_NEEDS_REBUILD shows that
    // the core kept that message to itself.
    EXPECT_EQ(heard.ids, std::vector<int32_t>{MSG_SEQUENCE_CHANGED});
    EXPECT_FALSE(core.PreDispatch(MSG_SEQUENCE_CHANGED, 0));
}

TEST_F(STonvaleCoreTest, StatusTextGoesToTheSplashWhileItShowsAndTheProgressAlwaysToTheBar)
{
    STonvaleCore core;
    core.SetStatus("nobody listens", 1);  // no splash, no Timeline window: nothing happens
    std::vector<std::string> splash;
    std::vector<std::pair<std::string, int>> bar;
    // A null text means that only the progress is for the bar; it is noted as "-". So "Loading" at
    // 10 arrives as {"-", 10}, and "Saving" at 20 arrives whole once the splash handler is
    // emptied.
    core.SetStatusSink([&](const std::string* text, int percent) { bar.emplace_back(text ? *text : "-", percent); });
    core.SetSplashStatus([&](const std::string& text) { splash.push_back(text); });
    core.SetStatus("Loading", 10);
    core.SetSplashStatus({});  // the splash window went
    core.SetStatus("Saving", 20);
    EXPECT_EQ(splash, std::vector<std::string>{"Loading"});
    EXPECT_EQ(bar, (std::vector<std::pair<std::string, int>>{{"-", 10}, {"Saving", 20}}));
}

TEST_F(STonvaleCoreTest, ShutDownStopsChangeMessagesAndClearsTheCore)
{
    STonvaleCore core;
    core.Shutdown();
    EXPECT_TRUE(MessagesShutDown);
    EXPECT_EQ(GetCore(), nullptr);
}

TEST_F(STonvaleCoreTest, MainFrameDispatchesOneQueuedMessagePerTick)
{
    int argc = 1;
    char arg0[] = "tunara-pro";
    char* argv[] = {arg0, nullptr};
    // QApplication has to exist before any widget and keeps using argc and argv, so those are
    // locals that outlive it.
    QApplication app(argc, argv);
    STonvaleCore core;
    Heard heard;
    WTunaraMainFrame frame(core);
    core.Broadcast(MSG_SEQUENCE_CHANGED, 1);
    core.Broadcast(MSG_SEQUENCE_CHANGED, 2);
    // Waiting runs the event loop, which lets the frame's timer fire. Emptying the queue in one
    // tick would put both times almost together and fail the 50 ms check below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.ids.size() >= 2; }, 5000));
    EXPECT_EQ(core.CountQueued(), 0);
    // The second message waited for the next tick of the 100 ms timer.
    EXPECT_GE(heard.times[1] - heard.times[0], 50u);
}

TEST_F(STonvaleCoreTest, ATickThatRunsAnEventLoopKeepsTheNextMessagesForLater)
{
    int argc = 1;
    char arg0[] = "tunara-pro";
    char* argv[] = {arg0, nullptr};
    QApplication app(argc, argv);
    STonvaleCore core;
    struct Nested : SMessageListener
    {
        std::vector<intptr_t> order;
        bool HandleSequenceChanged(intptr_t parameter) override
        {
            order.push_back(parameter);
            if (parameter == 1) {
                // The wait spans about three ticks of the 100 ms timer. If one of them dispatched,
                // message 2 would be handled inside message 1 and the order would be 1, 2, -1.
                QTest::qWait(350);  // a modal box, say: several ticks come and go meanwhile
                order.push_back(-1);
            }
            return true;
        }
    } heard;
    WTunaraMainFrame frame(core);
    core.Broadcast(MSG_SEQUENCE_CHANGED, 1);
    core.Broadcast(MSG_SEQUENCE_CHANGED, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.order.size() >= 3; }, 5000));
    EXPECT_EQ(heard.order, (std::vector<intptr_t>{1, -1, 2}));
}

}  // namespace
