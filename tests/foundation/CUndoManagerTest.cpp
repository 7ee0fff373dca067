/*
 * Drives an undo manager with actions that write every call made on them into a log, then compares
 * that log and the notifications the manager sent. The fixture holds the log, the manager, the
 * notifications and one document address that serves as owner. An owner has to be registered
 * before its actions are accepted, so tests that build up a history call Register first and Do
 * afterwards. The last two tests turn to the global manager, which a scope guard replaces and puts
 * back.
 */
#include "foundation/CUndoManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what happens to each action in one shared log.
struct Log
{
    // Each entry is a verb and a tag, such as "undo b" or "delete b". All actions share the list,
    // so it also gives the order of calls across different actions.
    std::vector<std::string> events;
};

// Each override logs first and then, except for Perform, passes the call on to CAction so that the
// base class keeps its own state. The entry from the destructor is how the tests see that the
// manager has discarded an action.
class LoggedAction : public CAction
{
public:
    LoggedAction(SUndoOwner owner, Log& log, std::string tag, uint32_t nameId = 0)
        : CAction(owner, nameId, true), m_log(log), m_tag(std::move(tag)) {}
    ~LoggedAction() override { m_log.events.push_back("delete " + m_tag); }
    void Perform() override { m_log.events.push_back("perform " + m_tag); }
    void Undo() override { m_log.events.push_back("undo " + m_tag); CAction::Undo(); }
    void Close() override { m_log.events.push_back("close " + m_tag); CAction::Close(); }
    void Redo() override { m_log.events.push_back("redo " + m_tag); CAction::Redo(); }

private:
    // Held by reference and written to even from the destructor, so the log has to outlive every
    // action.
    Log& m_log;
    std::string m_tag;
};

struct UndoFixture : testing::Test
{
    Log log;                // outlives the manager, whose actions write to it as they go
    CUndoManager manager;
    std::vector<SUndoNotification> told;
    // Only the address matters as the owner's identity. Another int with the same value 0 counts
    // as a different owner, which the refusal test relies on.
    const int document = 0;
    SUndoOwner owner = &document;

    // Every notification is appended to told, so told.back() is the answer to the latest call that
    // was not refused.
    void Register(uint32_t depth)
    {
        manager.Register(owner, depth, [this](SUndoOwner, const SUndoNotification& n) { told.push_back(n); });
    }
    // Fails when the manager does not accept the action. Ownership passes to the manager, so tests
    // follow an action by its tag alone.
    void Do(const std::string& tag, uint32_t nameId = 0)
    {
        ASSERT_TRUE(manager.Do(owner, std::make_unique<LoggedAction>(owner, log, tag, nameId)));
    }
    // Searches the whole log, so tags have to be unique within a test: once a tag has been deleted
    // the answer stays true.
    bool Deleted(const std::string& tag)
    {
        return std::find(log.events.begin(), log.events.end(), "delete " + tag) != log.events.end();
    }
};

}  // namespace

// The saved state is the one before action "1". Five actions fit into the depth, and the sixth
// pushes "1" out, so that state can no longer be reached: the saved index becomes -1 and even the
// fifth undo, which empties the stack, still reports a modified document.
TEST_F(UndoFixture, DepthTrimsTheOldestAndLosesTheSavedState)
{
    Register(5);
    for (const char* tag : {"1", "2", "3", "4", "5"})
        Do(tag);
    EXPECT_FALSE(Deleted("1"));
    Do("6");
    EXPECT_TRUE(Deleted("1"));
    EXPECT_EQ(manager.Find(owner)->GetUndoCount(), 5);
    EXPECT_EQ(manager.Find(owner)->GetSavedIndex(), -1);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(manager.Undo(owner, 1, true));
        EXPECT_TRUE(told.back().modified) << i;
    }
    EXPECT_FALSE(manager.CanUndo(owner, 1));
}

// The modified flag compares the number of actions on the undo stack with the saved index, which
// is 0 after registration: one action gives modified, undoing it gives unmodified, and redoing it
// gives modified again.
TEST_F(UndoFixture, SavedIndexGivesTheModifiedFlag)
{
    Register(5);
    Do("a");
    EXPECT_EQ(told.back().message, SUndoMessage::Do);
    EXPECT_EQ(told.back().argument, 1);
    EXPECT_TRUE(told.back().modified);
    EXPECT_EQ(told.back().manager, &manager);

    ASSERT_TRUE(manager.Undo(owner, 1, true));
    EXPECT_EQ(told.back().message, SUndoMessage::Undo);
    EXPECT_EQ(told.back().argument, 1);
    EXPECT_FALSE(told.back().modified);   // back at the registered state

    ASSERT_TRUE(manager.Redo(owner, 1));
    EXPECT_EQ(told.back().message, SUndoMessage::Redo);
    EXPECT_TRUE(told.back().modified);
    // There is no "perform a": Do only records an action, and Redo is a call of its own. The undo
    // closes the action first because it was still open.
    EXPECT_EQ(log.events, (std::vector<std::string>{"close a", "undo a", "redo a"}));
}

TEST_F(UndoFixture, UndoWithoutKeepDiscardsAndNewDoClearsRedo)
{
    Register(5);
    Do("a");
    Do("b");
    // Without the keep flag the undone action is deleted instead of moving to the redo stack.
    ASSERT_TRUE(manager.Undo(owner, 1, false));
    EXPECT_TRUE(Deleted("b"));
    EXPECT_FALSE(manager.CanRedo(owner, 1));

    ASSERT_TRUE(manager.Undo(owner, 1, true));
    EXPECT_TRUE(manager.CanRedo(owner, 1));
    Do("c");
    EXPECT_TRUE(Deleted("a"));   // the redo stack went with the new action
    EXPECT_FALSE(manager.CanRedo(owner, 1));
    // The undo stack does hold "c" here, but it was made with name id 0, which has no text.
    EXPECT_EQ(manager.GetActionName(owner, false, 0), "");
}

TEST_F(UndoFixture, DoClosesTheOpenActionAndNamesComeFromTheTable)
{
    Register(5);
    Do("a", kActionNameBase + 1);
    Do("b", kActionNameBase + 24);
    CActionManager& history = *manager.Find(owner);
    EXPECT_EQ(log.events, (std::vector<std::string>{"close a"}));   // b stays open until it is undone
    // The newest action is closed and undone before the older one. "a" was closed when "b" arrived
    // and is not closed a second time.
    ASSERT_TRUE(manager.Undo(owner, 2, true));
    EXPECT_EQ(log.events, (std::vector<std::string>{"close a", "close b", "undo b", "undo a"}));
    // Index 0 is the action that would be redone next. "a" was undone last, so it comes before
    // "b"; index 2 lies past the two entries and gives an empty name.
    EXPECT_EQ(history.GetActionName(true, 0), "Add Marker");
    EXPECT_EQ(history.GetActionName(true, 1), "Fade Options");
    EXPECT_EQ(history.GetActionName(true, 2), "");
    // Offset 24 still has a name, as "b" showed, while offsets 0 and 25 lie outside the table and
    // give an empty text.
    EXPECT_EQ(LoadActionName(kActionNameBase + 17), "Corvio");
    EXPECT_EQ(LoadActionName(kActionNameBase), "");
    EXPECT_EQ(LoadActionName(kActionNameBase + 25), "");
}

TEST_F(UndoFixture, RegisteringAgainWithLessDepthTrimsBothStacksFromTheOldest)
{
    Register(5);
    for (const char* tag : {"1", "2", "3", "4", "5"})
        Do(tag);
    ASSERT_TRUE(manager.Undo(owner, 3, true));   // undo: 1 2   redo: 5 4 3 (3 newest)
    // Registering a known owner again keeps its history and applies the new depth to each stack
    // separately. Undo keeps "2" and redo keeps "3", the actions nearest to the current state.
    manager.Register(owner, 1, nullptr);
    EXPECT_TRUE(Deleted("1"));
    EXPECT_FALSE(Deleted("2"));
    EXPECT_TRUE(Deleted("5"));
    EXPECT_TRUE(Deleted("4"));
    EXPECT_FALSE(Deleted("3"));
    EXPECT_EQ(manager.Find(owner)->GetDepth(), 1u);
    EXPECT_EQ(manager.Find(owner)->GetSavedIndex(), 0);   // below the new depth: kept
}

TEST_F(UndoFixture, RequestsTheHistoryCannotServeAreRefused)
{
    Register(5);
    Do("a");
    const size_t toldBefore = told.size();
    const int stranger = 0;
    // A refused action has still been handed over, so it is deleted rather than left with the
    // caller.
    EXPECT_FALSE(manager.Do(&stranger, std::make_unique<LoggedAction>(&stranger, log, "x")));
    EXPECT_TRUE(Deleted("x"));
    // All calls run while the array is being filled, before the first check. Asking for two undos
    // with one action held is refused as a whole, which the undo count of 1 below confirms.
    const struct { const char* name; bool result; } cases[] = {
        {"undo for a stranger", manager.Undo(&stranger, 1, true)},
        {"redo for a stranger", manager.Redo(&stranger, 1)},
        {"can undo for a stranger", manager.CanUndo(&stranger, 1)},
        {"can redo for a stranger", manager.CanRedo(&stranger, 1)},
        {"unregister a stranger", manager.Unregister(&stranger)},
        {"undo more than held", manager.Undo(owner, 2, true)},
        {"undo a negative count", manager.Undo(owner, -1, true)},
        {"redo an empty stack", manager.Redo(owner, 1)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(c.result) << c.name;
    EXPECT_EQ(manager.GetActionName(&stranger, false, 0), "");
    EXPECT_EQ(told.size(), toldBefore);   // refusals tell nobody
    EXPECT_EQ(manager.Find(owner)->GetUndoCount(), 1);

    // Unregistering deletes the owner's actions, and from then on the owner is refused like a
    // stranger.
    ASSERT_TRUE(manager.Unregister(owner));
    EXPECT_TRUE(Deleted("a"));
    EXPECT_FALSE(manager.Undo(owner, 1, true));
}

TEST_F(UndoFixture, SubmitPerformsAndHandsTheActionToTheGlobalManager)
{
    Register(5);
    // Submit goes to whichever manager is installed globally at that moment, and its result tells
    // whether that manager kept the action.
    EXPECT_FALSE(CAction::Submit(std::make_unique<LoggedAction>(owner, log, "early")));   // the default keeps none
    EXPECT_TRUE(Deleted("early"));
    {
        const StUndoManager installed(manager);
        EXPECT_TRUE(CAction::Submit(std::make_unique<LoggedAction>(owner, log, "kept")));
    }
    EXPECT_EQ(manager.Find(owner)->GetUndoCount(), 1);
    EXPECT_FALSE(Deleted("kept"));
    // Being the last entry, this also shows that the action was neither closed nor deleted after
    // it was performed.
    EXPECT_EQ(log.events[log.events.size() - 1], "perform kept");
}

TEST_F(UndoFixture, TheDefaultManagerKeepsNoHistoryAndAGuardRestoresThePreviousManager)
{
    CUndoManager& none = GetUndoManager();
    // Registering with the default manager creates no history, so even a request to undo 0 actions
    // is answered with false further down.
    none.Register(owner, 5, nullptr);
    EXPECT_EQ(none.Find(owner), nullptr);
    EXPECT_FALSE(none.Do(owner, std::make_unique<LoggedAction>(owner, log, "dropped")));
    EXPECT_TRUE(Deleted("dropped"));
    EXPECT_FALSE(none.CanUndo(owner, 0));
    EXPECT_FALSE(none.Unregister(owner));

    // Guards nest: each puts back the manager it found, so leaving the inner scope brings back the
    // outer manager and not the default one.
    CUndoManager other;
    {
        const StUndoManager outer(manager);
        {
            const StUndoManager inner(other);
            EXPECT_EQ(&GetUndoManager(), &other);
        }
        EXPECT_EQ(&GetUndoManager(), &manager);
    }
    EXPECT_EQ(&GetUndoManager(), &none);
}
