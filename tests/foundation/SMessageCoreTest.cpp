/*
 * Exercises the message core from broadcast to delivery, along with the objects whose changes
 * travel as messages. A broadcast is either delivered at once or queued, and dispatching offers
 * each queued message to the listeners in registration order until one answers false. Two ids
 * never reach the listeners: the core consumes them and commits or rebuilds the object that the
 * parameter names. Listeners register themselves with the current core when constructed, so a core
 * has to exist first. The last tests drive the message pump under a fake clock.
 */
#include "fakes/FakeClockService.h"
#include "fakes/TestCore.h"
#include "foundation/SChanges.h"
#include "foundation/SMessageListener.h"
#include "foundation/SMessagePump.h"
#include "foundation/SRebuildable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

// One handler call as a listener saw it. The defaulted comparison lets whole logs be compared,
// which checks order and number of deliveries as well as their content.
struct Delivery
{
    std::string who;
    int32_t id;
    intptr_t parameter;
    bool operator==(const Delivery&) const = default;
};
using Log = std::vector<Delivery>;

// A listener that logs every message it gets through HandleMessage's mapping (the handler that
// ran reports its own id) and can run a script when it receives one.
class RecordingListener : public SMessageListener
{
public:
    // The log is held by reference and can be shared by several listeners, so its order is the
    // order of delivery across them. It must outlive the listener.
    RecordingListener(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}

    // Returned by every handler. False ends the delivery, so listeners registered later do not get
    // the message.
    bool answer = true;
    std::function<void(int32_t, intptr_t)> onMessage;

// RECORD overrides a handler that takes the parameter; RECORD_NONE overrides one that takes none
// and logs 0 instead. The id is spelled out beside each name, so a wrong mapping in HandleMessage
// shows up as a wrong id in the log.
#define RECORD(Name, id)                                                            \
    bool Name(intptr_t p) override { return Record(id, p); }
#define RECORD_NONE(Name, id)                                                       \
    bool Name() override { return Record(id, 0); }
    RECORD(HandleSequenceListed, 10000)
    RECORD(HandleSequenceUnlisted, 10001)
    RECORD(HandleDocumentChanged, 10002)
    RECORD(HandleSequenceChanged, 10003)
    RECORD(HandleCurrentSequenceChanged, 10004)
    RECORD(HandleReserved10005, 10005)
    RECORD(HandleReserved10006, 10006)
    RECORD(HandlePlayheadMoved, 10007)
    RECORD(HandleMarkersChanged, 10008)
    RECORD(HandleElementRebuilt, 10009)
    RECORD(HandleSelectionChanged, 10010)
    RECORD_NONE(HandleReserved10011, 10011)
    RECORD_NONE(HandleLibrariesChanged, 10012)
    RECORD(HandleReserved10013, 10013)
    RECORD_NONE(HandlePreferencesApplied, 10014)
    RECORD(HandleElementNeedsRebuild, 10015)
    RECORD(HandleReserved10016, 10016)
    RECORD(HandleReserved10017, 10017)
    RECORD_NONE(HandleReserved10018, 10018)
    RECORD(HandleObjectChanged, 10019)
    RECORD_NONE(HandleLibraryOnline, 10020)
    RECORD_NONE(HandleLibraryOffline, 10021)
    RECORD(HandleReserved10022, 10022)
#undef RECORD
#undef RECORD_NONE

private:
    bool Record(int32_t id, intptr_t p)
    {
        // Logged before the script runs, so a message the script posts at once stands in the log
        // behind the one that caused it.
        m_log.push_back({m_name, id, p});
        if (onMessage)
            onMessage(id, p);
        // Read after the script, which can therefore still change the answer to the message being
        // handled.
        return answer;
    }
    Log& m_log;
    std::string m_name;
};

class MessageCoreTest : public ::testing::Test
{
protected:
    // Exists before and after the listeners that a test body creates, so they find it both when
    // they register and when they unregister.
    TestCore core;
    Log log;
};

TEST_F(MessageCoreTest, EveryIdReachesItsOwnHandler)
{
    RecordingListener a(log, "a");
    // The handlers for these ids take no parameter, so the posted 77 is logged as 0.
    const std::vector<int32_t> withoutParameter = {10011, 10012, 10014, 10018, 10020, 10021};
    for (int32_t id = 10000; id <= 10022; ++id) {
        if (id == MSG_ELEMENT_NEEDS_REBUILD || id == MSG_OBJECT_CHANGED)
            continue;  // consumed by the core, below
        log.clear();
        core.Post(id, 77, false);
        const bool carries = std::find(withoutParameter.begin(), withoutParameter.end(), id) == withoutParameter.end();
        EXPECT_EQ(log, (Log{{"a", id, carries ? 77 : 0}})) << id;
    }
    log.clear();
    // The ids just outside 10000 to 10022 reach no handler and are answered with true, the answer
    // that lets a delivery go on.
    EXPECT_TRUE(a.HandleMessage(9999, 1));
    EXPECT_TRUE(a.HandleMessage(10023, 1));
    EXPECT_TRUE(log.empty());
}

TEST_F(MessageCoreTest, BroadcastDeliversSomeIdsAtOnceAndQueuesTheRest)
{
    RecordingListener a(log, "a");
    // Delivered inside Broadcast itself: nothing waits after each call, and the log gains one
    // entry per id.
    for (int32_t id : {10001, 10002, 10012, 10013}) {
        core.Broadcast(id, 5);
        EXPECT_EQ(core.CountQueued(), 0) << id;
    }
    EXPECT_EQ(log.size(), 4u);
    log.clear();
    // These ids wait for a dispatch. They all differ, so none is merged with another and eight
    // calls leave eight messages.
    for (int32_t id : {10000, 10003, 10004, 10007, 10010, 10014, 10020, 10021})
        core.Broadcast(id, 5);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(core.CountQueued(), 8);
}

TEST_F(MessageCoreTest, QueueCoalescesEqualMessagesOnly)
{
    // The field queued is the number still waiting after all broadcasts of the case. In the last
    // case the repeated message is not next to its equal, yet three broadcasts leave two: the
    // comparison covers the whole queue and not just its end.
    struct Case { const char* name; std::vector<SBroadcastMessage> posted; int32_t queued; };
    const Case cases[] = {
        {"same sequence twice", {{10003, 100}, {10003, 100}}, 1},
        {"two sequences", {{10003, 100}, {10003, 200}}, 2},
        {"same parameter, other id", {{10003, 100}, {10010, 100}}, 2},
        {"equal after another", {{10003, 100}, {10010, 1}, {10003, 100}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const SBroadcastMessage& m : c.posted)
            core.Broadcast(m.id, m.parameter);
        EXPECT_EQ(core.CountQueued(), c.queued);
        // Empties the queue, so that the next case counts from 0.
        core.DispatchAll();
    }
}

TEST_F(MessageCoreTest, PostAtOnceDropsTheEqualQueuedMessage)
{
    RecordingListener a(log, "a");
    core.Broadcast(MSG_CURRENT_SEQUENCE_CHANGED, 10);  // D
    core.Broadcast(MSG_CURRENT_SEQUENCE_CHANGED, 20);  // E
    // Passing false delivers now instead of queuing. The waiting message with parameter 10 would
    // only repeat this one and is withdrawn; the one with 20 differs and stays for DispatchAll.
    core.Post(MSG_CURRENT_SEQUENCE_CHANGED, 10, false);
    EXPECT_EQ(log, (Log{{"a", 10004, 10}}));
    EXPECT_FALSE(core.IsQueued(10004, 10));
    EXPECT_TRUE(core.IsQueued(10004, 20));
    core.DispatchAll();
    EXPECT_EQ(log, (Log{{"a", 10004, 10}, {"a", 10004, 20}}));
}

TEST_F(MessageCoreTest, DispatchIsFirstInFirstOutAndDrainsWhatHandlersQueue)
{
    RecordingListener a(log, "a");
    EXPECT_FALSE(core.DispatchNext());
    // The queue starts as (10003, 1), (10003, 2). Handling the first appends 10010, so two
    // messages are left after one dispatch. Handling the second delivers 10007 on the spot, and
    // 10010 comes last. DispatchAll must go on until the queue is empty, not just through what was
    // waiting when it was called.
    a.onMessage = [this](int32_t id, intptr_t p) {
        if (id == MSG_SEQUENCE_CHANGED && p == 1)
            core.Broadcast(MSG_SELECTION_CHANGED, 1);       // queued behind the rest
        if (id == MSG_SEQUENCE_CHANGED && p == 2)
            core.Post(MSG_PLAYHEAD_MOVED, 9, false);        // nested, at once
    };
    core.Broadcast(MSG_SEQUENCE_CHANGED, 1);
    core.Broadcast(MSG_SEQUENCE_CHANGED, 2);
    EXPECT_TRUE(core.DispatchNext());
    EXPECT_EQ(core.CountQueued(), 2);
    core.DispatchAll();
    EXPECT_EQ(core.CountQueued(), 0);
    EXPECT_EQ(log, (Log{{"a", 10003, 1}, {"a", 10003, 2}, {"a", 10007, 9}, {"a", 10010, 1}}));
}

TEST_F(MessageCoreTest, ListenersInOrderDisabledPassedOverFalseStops)
{
    RecordingListener a(log, "a");
    RecordingListener b(log, "b");
    RecordingListener c(log, "c");
    core.AddListener(&a);  // registered twice: listed once
    EXPECT_EQ(core.CountListeners(), 3);
    // A disabled listener keeps its place in the list. Once enabled again, b is heard between a
    // and c, and its false answer then keeps the message from c.
    b.SetEnabled(false);
    core.Post(MSG_LIBRARIES_CHANGED, 0, false);
    EXPECT_EQ(log, (Log{{"a", 10012, 0}, {"c", 10012, 0}}));
    log.clear();
    b.SetEnabled(true);
    b.answer = false;
    core.Post(MSG_LIBRARIES_CHANGED, 0, false);
    EXPECT_EQ(log, (Log{{"a", 10012, 0}, {"b", 10012, 0}}));

    RecordingListener stray(log, "stray");
    core.RemoveListener(&stray);
    core.RemoveListener(&stray);  // not registered: nothing
    core.RemoveListener(&b);
    EXPECT_EQ(core.CountListeners(), 2);
}

TEST_F(MessageCoreTest, HandlersMayDestroyAndAddListenersDuringADelivery)
{
    // The handler destroys the listener after it and makes a new one in the very same storage,
    // so the newcomer has the destroyed one's address whatever the allocator does.
    alignas(RecordingListener) unsigned char storage[sizeof(RecordingListener)];
    // Registered ahead of the victim, so its script runs while the victim is still due to get the
    // same message.
    RecordingListener first(log, "first");
    RecordingListener* victim = new (storage) RecordingListener(log, "victim");  // after "first"
    RecordingListener* newcomer = nullptr;
    // Comparing addresses cannot tell the newcomer from the listener it replaces. A delivery that
    // only checked whether a remembered pointer is still registered would wrongly call the
    // newcomer.
    first.onMessage = [&](int32_t, intptr_t) {
        // The replacement happens in the first delivery only; the second must find the newcomer in
        // place.
        if (newcomer)
            return;
        victim->~RecordingListener();  // a window closing on the message destroys its listener
        newcomer = new (storage) RecordingListener(log, "newcomer");
    };
    core.Post(MSG_DOCUMENT_CHANGED, 0, false);
    ASSERT_EQ(static_cast<void*>(newcomer), static_cast<void*>(victim));
    EXPECT_EQ(log, (Log{{"first", 10002, 0}}));  // the newcomer hears nothing of this one
    log.clear();
    core.Post(MSG_DOCUMENT_CHANGED, 0, false);
    EXPECT_EQ(log, (Log{{"first", 10002, 0}, {"newcomer", 10002, 0}}));
    // An object made by placement new needs its destructor called by hand. This also unregisters
    // it while the storage and the core still exist.
    newcomer->~RecordingListener();
}

TEST(MessageListenerTest, WithoutACoreNothingRegisters)
{
    Log log;
    // With no core to register with, this listener is not added later either, so destroying it
    // under the new core leaves the count at 1.
    auto early = std::make_unique<RecordingListener>(log, "early");  // made before any core
    {
        TestCore core;
        EXPECT_EQ(core.CountListeners(), 0);
        auto late = std::make_unique<RecordingListener>(log, "late");
        EXPECT_EQ(core.CountListeners(), 1);
        early.reset();
        EXPECT_EQ(core.CountListeners(), 1);
        core.Broadcast(MSG_SEQUENCE_CHANGED, 1);
        // "late" outlives the core: its destructor finds no core.
        early = std::move(late);
    }
    // The end of the core clears the global pointer. A stale pointer would lead the destructor of
    // the remaining listener into a destroyed core.
    EXPECT_EQ(GetCore(), nullptr);
    early.reset();
}

// A sequence-like object: its change message is 10003 and it counts its commits.
struct Changing : SChanges
{
    int commits = 0;
    // The id that is queued after a commit, with the object's own parameter.
    int32_t changeMessage = MSG_SEQUENCE_CHANGED;
    int32_t GetChangeMessage() override { return changeMessage; }
    void OnCommit() override { ++commits; }
};

TEST_F(MessageCoreTest, ThreeChangesGiveOneCommitAndOneChangeMessage)
{
    RecordingListener a(log, "a");
    Changing s;
    // The first call marks the object modified and pending and queues its commit message. The next
    // two add nothing, because that commit is still waiting.
    s.MarkChanged();
    s.MarkChanged();
    s.MarkChanged();
    EXPECT_TRUE(s.IsModified());
    EXPECT_TRUE(s.IsPending());
    EXPECT_EQ(core.CountQueued(), 1);
    EXPECT_TRUE(core.IsQueued(MSG_OBJECT_CHANGED, s.ChangeParameter()));

    // The commit ends the pending state, runs OnCommit once and queues the object's change
    // message, which the listeners get in a later dispatch.
    EXPECT_TRUE(core.DispatchNext());  // the commit: consumed by the core, never heard
    EXPECT_EQ(s.commits, 1);
    EXPECT_FALSE(s.IsPending());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(core.IsQueued(MSG_SEQUENCE_CHANGED, s.ChangeParameter()));
    core.DispatchAll();
    EXPECT_EQ(log, (Log{{"a", 10003, s.ChangeParameter()}}));
    EXPECT_EQ(s.commits, 1);
}

TEST_F(MessageCoreTest, SuspendShutDownAndCommitNow)
{
    Changing s;
    // While this global is set, marking does not even record the modification, and notifying
    // commits nothing. It must be cleared again before the steps that expect messages.
    SuspendChangeNotifications = true;
    s.MarkChanged();
    EXPECT_FALSE(s.IsModified());
    EXPECT_EQ(core.CountQueued(), 0);
    s.NotifyChanged();
    EXPECT_EQ(s.commits, 0);
    SuspendChangeNotifications = false;

    s.MarkChanged();
    // Only the commit is brought forward; the change message that follows it still goes through
    // the queue.
    s.CommitNow();  // the queued commit is withdrawn and runs now
    EXPECT_EQ(s.commits, 1);
    EXPECT_FALSE(core.IsQueued(MSG_OBJECT_CHANGED, s.ChangeParameter()));
    EXPECT_TRUE(core.IsQueued(MSG_SEQUENCE_CHANGED, s.ChangeParameter()));
    core.DispatchAll();

    // After shutdown an object still records that it is modified and pending, but nothing enters
    // the queue. The flag is global, so it is put back for whatever runs next.
    MessagesShutDown = true;
    Changing late;
    late.MarkChanged();
    EXPECT_TRUE(late.IsModified());
    EXPECT_TRUE(late.IsPending());
    EXPECT_EQ(core.CountQueued(), 0);
    MessagesShutDown = false;

    s.SetModified(true);
    s.ClearModified();
    EXPECT_FALSE(s.IsModified());
}

TEST_F(MessageCoreTest, DestroyedObjectsLeaveNoQueuedMessageBehind)
{
    RecordingListener a(log, "a");
    auto s = std::make_unique<Changing>();
    auto t = std::make_unique<Changing>();
    s->MarkChanged();
    t->MarkChanged();
    // The queue goes from the commits of s and t to t's commit followed by 10003 for s. The two
    // broadcasts add 10010 naming s, and 10004 with parameter 0. Destroying s withdraws its 10003
    // and the 10010, whoever sent them, which leaves two.
    core.DispatchNext();                                       // s commits: its 10003 waits
    core.Broadcast(MSG_SELECTION_CHANGED, s->ChangeParameter());
    core.Broadcast(MSG_CURRENT_SEQUENCE_CHANGED, 0);
    const intptr_t tParameter = t->ChangeParameter();
    s.reset();
    EXPECT_EQ(core.CountQueued(), 2);  // t's commit and the message naming nothing
    core.DispatchAll();
    // The commit of t comes first but is not heard; it queues 10003 behind the 10004 already
    // waiting, hence this order.
    EXPECT_EQ(log, (Log{{"a", 10004, 0}, {"a", 10003, tParameter}}));

    // A copy names itself, not the original: it has no commit queued.
    t->MarkChanged();
    Changing copy(*t);
    EXPECT_FALSE(copy.IsPending());
    EXPECT_TRUE(copy.IsModified());
}

// Counts the rebuilds it is asked for by messages whose parameter names it.
struct Element : SRebuildable
{
    int rebuilds = 0;
    void RebuildWaveDisplay() override { ++rebuilds; }
};

TEST_F(MessageCoreTest, RebuildRequestsReachTheElementNotTheListeners)
{
    RecordingListener a(log, "a");
    Element e;
    // The second request equals the one waiting, so a single rebuild answers both.
    core.Broadcast(MSG_ELEMENT_NEEDS_REBUILD, e.RebuildParameter());
    core.Broadcast(MSG_ELEMENT_NEEDS_REBUILD, e.RebuildParameter());
    EXPECT_EQ(core.CountQueued(), 1);
    core.DispatchAll();
    EXPECT_EQ(e.rebuilds, 1);
    EXPECT_TRUE(log.empty());

    auto gone = std::make_unique<Element>();
    core.Broadcast(MSG_ELEMENT_NEEDS_REBUILD, gone->RebuildParameter());
    // Destroying the element withdraws its request; left in the queue, it would name an object
    // that is gone.
    gone.reset();
    EXPECT_EQ(core.CountQueued(), 0);
}

// A message pump with a counted supply of events in place of a window system. True means that an
// event was taken, whether or not it was dispatched; false means that none was pending.
class ScriptedPump : public SMessagePump
{
public:
    int pending = 0;
    int dispatched = 0;
    std::string timers;       // per pending event from the front: 'T' a timer event, else another
    std::string handled;      // the events dispatched, in order
    bool DispatchOne() override { return Take(true); }
    bool DispatchOneExceptTimer() override { return Take(false); }

private:
    bool Take(bool timersToo)
    {
        if (pending == 0)
            return false;
        --pending;
        // An empty timers string makes each event an ordinary one, 'W'.
        const char kind = timers.empty() ? 'W' : timers[0];
        if (!timers.empty())
            timers.erase(0, 1);
        // A timer event that is not wanted has already been taken off the supply. If it stayed in
        // front, each further call would meet it again.
        if (kind != 'T' || timersToo) {
            ++dispatched;
            handled += kind;
        }
        return true;
    }
};

TEST(PumpMessagesTest, DrainsOrStopsAtTheTimeLimit)
{
    EXPECT_FALSE(PumpMessages(0));  // the default pump: nothing pending

    FakeClockService clock;
    StFakeClock installClock(clock);
    ScriptedPump pump;
    const StMessagePump installPump(pump);

    // A limit of 0 means no time limit: all five events are dispatched, and false reports that the
    // pump ran dry.
    pump.pending = 5;
    EXPECT_FALSE(PumpMessages(0));
    EXPECT_EQ(pump.dispatched, 5);

    pump.pending = 100;
    pump.dispatched = 0;
    clock.stepPerRead = 100;  // every look at the clock is 100 ms later
    // Measured from the first look at the clock, the later ones come 100, 200 and 300 ms on. The
    // third is past 250, so pumping stops after three events, and true reports that time ran out.
    EXPECT_TRUE(PumpMessages(250));
    EXPECT_EQ(pump.dispatched, 3);
}

TEST(PumpMessagesTest, TimerEventsAreDroppedUntilTheDeadline)
{
    EXPECT_FALSE(PumpMessagesExceptTimer(0));

    FakeClockService clock;
    StFakeClock installClock(clock);
    ScriptedPump pump;
    const StMessagePump installPump(pump);
    pump.pending = 5;
    pump.timers = "WTWTW";
    // Here too 0 means no deadline, so all five events are taken.
    EXPECT_FALSE(PumpMessagesExceptTimer(0));
    EXPECT_EQ(pump.handled, "WWW");  // both timer events taken, neither dispatched

    // A deadline in clock milliseconds: it stops once the clock has passed it.
    pump.pending = 100;
    pump.handled.clear();
    clock.stepPerRead = 100;
    // This read moves the clock as well. If it gives t, the deadline is t + 250 and the next reads
    // give t + 100, t + 200 and t + 300, which ends the pumping after three events. The kinds
    // string was used up above, so each of them is a 'W'.
    const uint32_t deadline = clock.Milliseconds() + 250;
    EXPECT_TRUE(PumpMessagesExceptTimer(deadline));
    EXPECT_EQ(pump.handled, "WWW");
}

}  // namespace
