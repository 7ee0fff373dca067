// Undo and redo of element edits through the sequence memento.
#include "ModelTestFixtures.h"

#include "foundation/CUndoManager.h"
#include "model/WSequenceAction.h"

#include <gtest/gtest.h>

namespace {

// Writes each block as name, inclusive range and source start, so one string comparison covers the
// whole layout: A at 1000, 500 long from source frame 0, gives "A(1000, 1499)<0> ". The cast holds
// only for sequences made of blocks.
std::string Layout(const SSequenceBasic& s)
{
    std::string text;
    for (int32_t i = 1; i <= s.CountElements(); ++i) {
        const auto* e = static_cast<const SSeqElementBlock*>(s.GetElement(i));
        text += e->GetName() + "(" + std::to_string(e->first) + ", " + std::to_string(e->last) + ")<"
              + std::to_string(e->GetSourceRange().first) + "> ";
    }
    return text;
}

TEST(SequenceActionTest, UndoAndRedoOfElementEditsRepeat)
{
    ModelTestCore core;
    CUndoManager undo;
    const StUndoManager undoInstalled(undo);
    const int documentTag = 0;
    SUndoOwner owner = &documentTag;
    undo.Register(owner, 5, nullptr);

    auto source = MakeSource(10'000'000);
    SSequence soundtrack;
    AddBlock(soundtrack, source.get(), 1000, 500, 0, "A");
    AddBlock(soundtrack, source.get(), 1500, 500, 7000, "B");
    const std::string before = Layout(soundtrack);

    // Submitted before the edits, so that the state undo returns to is the one without them.
    ASSERT_TRUE(CAction::Submit(std::make_unique<WSequenceAction>(owner, soundtrack, 9)));
    soundtrack.SplitAt(1200);
    // The split at 1200 makes this range exactly the second piece of A.
    soundtrack.DeleteRange(SRange(1200, 1499));
    core.DispatchAll();
    const std::string after = Layout(soundtrack);
    ASSERT_NE(after, before);

    // A selection is made on the edited layout so that the undo has one to drop.
    soundtrack.Select(SRange(1000, 1100), false, false);
    ASSERT_TRUE(undo.Undo(owner, 1, true));
    EXPECT_EQ(Layout(soundtrack), before);
    EXPECT_FALSE(soundtrack.GetSelection().IsValid());
    ASSERT_TRUE(undo.Redo(owner, 1));
    EXPECT_EQ(Layout(soundtrack), after);
    // A second undo shows that the redo left the action usable and that the stored states survive
    // a round trip.
    ASSERT_TRUE(undo.Undo(owner, 1, true));
    EXPECT_EQ(Layout(soundtrack), before);

    // Undo to an empty sequence and back.
    SSequence empty;
    // The state kept here has no elements, so undo must remove the block and redo must recreate it
    // from nothing.
    ASSERT_TRUE(CAction::Submit(std::make_unique<WSequenceAction>(owner, empty, 8)));
    AddBlock(empty, source.get(), 300, 100, 0, "N");
    ASSERT_TRUE(undo.Undo(owner, 1, true));
    EXPECT_EQ(empty.CountElements(), 0);
    ASSERT_TRUE(undo.Redo(owner, 1));
    EXPECT_EQ(Layout(empty), "N(300, 399)<0> ");
}

} // namespace
