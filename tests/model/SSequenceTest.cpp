// Sequences: ordering by start, the time lookups, and the edits that every timeline command ends in.
#include "ModelTestFixtures.h"

#include "model/SSeqWrapper.h"
#include "model/SSequenceClip.h"

#include "foundation/SMessageListener.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

/** The elements' places as "(first, last) (first, last) ...". */
std::string Spans(const SSequenceBasic& s)
{
    std::string text;
    // Elements are numbered from 1 to CountElements(), not from 0. The comma and space go in front
    // of the second and later elements, so an empty sequence gives empty text.
    for (int32_t i = 1; i <= s.CountElements(); ++i)
        text += (i > 1 ? " (" : "(") + std::to_string(s.GetElement(i)->first) + ", "
              + std::to_string(s.GetElement(i)->last) + ")";
    return text;
}

// Keeps the messages a test provokes in the order they arrive, so that a test can check how many
// came and in which order. The four handlers differ only in the message id they pass to Note.
class RecordingListener : public SMessageListener
{
public:
    bool HandleSequenceListed(intptr_t p) override { return Note(MSG_SEQUENCE_LISTED, p); }
    bool HandleSequenceUnlisted(intptr_t p) override { return Note(MSG_SEQUENCE_UNLISTED, p); }
    bool HandleSequenceChanged(intptr_t p) override { return Note(MSG_SEQUENCE_CHANGED, p); }
    bool HandleSelectionChanged(intptr_t p) override { return Note(MSG_SELECTION_CHANGED, p); }

    // The message id with its parameter, in order of arrival. A test clears it between phases so
    // that earlier messages do not count in the next one.
    std::vector<std::pair<int32_t, intptr_t>> heard;

private:
    bool Note(int32_t id, intptr_t p)
    {
        heard.emplace_back(id, p);
        return true;
    }
};

class SequenceTest : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse: the core exists before any
    // sequence is made, and soundtrack with its blocks goes before the source those blocks point
    // to.
    ModelTestCore core;
    std::unique_ptr<SSequence> source = MakeSource(50'000'000, "Cue");
    SSequence soundtrack;

    // Places `length` samples of the source, starting at `from` in its material, at time `at`. The
    // returned pointer is for looking at: the block belongs to soundtrack until Detach hands it
    // over.
    SSeqElementBlock* Add(int32_t at, int32_t length, int32_t from = 0, const std::string& name = "")
    {
        return AddBlock(soundtrack, source.get(), at, length, from, name);
    }
};

TEST_F(SequenceTest, InsertKeepsOrderAndPushesLaterElementsRight)
{
    Add(0, 100);
    Add(100, 100);
    Add(150, 50);  // inside B: lands behind it
    // No element starts at or after 150, so the third goes to the end, and its start moves from
    // 150 to 200, the first free sample after B.
    EXPECT_EQ(Spans(soundtrack), "(0, 99) (100, 199) (200, 249)");

    SSequence fresh;
    AddBlock(fresh, source.get(), 0, 100);
    AddBlock(fresh, source.get(), 100, 100);
    AddBlock(fresh, source.get(), 0, 30);  // at A's start: in front of it, pushing A and B
    EXPECT_EQ(Spans(fresh), "(0, 29) (30, 129) (130, 229)");
}

/** Places (first, length) as an insert always did: in front of the first element that starts at
    or after t, then every element from the second on moved behind the one before when it overlaps. */
std::vector<std::pair<int32_t, int32_t>> ReferenceInserts(const std::vector<std::pair<int32_t, int32_t>>& inserts)
{
    std::vector<std::pair<int32_t, int32_t>> placed;
    for (const auto& [t, length] : inserts) {
        size_t i = 0;
        // The strict comparison puts a new element in front of one with the same start. With <= it
        // would land behind, and the expected order for shared starts would be reversed.
        while (i < placed.size() && placed[i].first < t)
            ++i;
        placed.insert(placed.begin() + ptrdiff_t(i), {t, length});
        // Going forward lets one push carry on through a touching run, while max leaves an element
        // alone when the gap before it is wide enough. With (0,100) (100,100) (200,50) placed,
        // inserting (0,30) gives starts 0, 30, 130 and 230.
        for (size_t j = 1; j < placed.size(); ++j)
            placed[j].first = std::max(placed[j].first, placed[j - 1].first + placed[j - 1].second);
    }
    return placed;
}

TEST_F(SequenceTest, InsertsAndLookupsMatchAStraightforwardWalk)
{
    // Appends, inserts in front, inside, at a shared start, in reverse, and pushing long runs.
    const std::vector<std::vector<std::pair<int32_t, int32_t>>> cases = {
        {{0, 100}, {100, 100}, {200, 100}, {300, 100}, {400, 100}},
        {{400, 100}, {300, 100}, {200, 100}, {100, 100}, {0, 100}},
        {{0, 100}, {100, 100}, {150, 50}, {0, 30}, {130, 10}, {500, 20}, {499, 3}},
        {{0, 50}, {60, 50}, {120, 50}, {180, 50}, {5, 200}, {60, 1}, {61, 1}, {1000, 5}, {0, 1}},
        {{10, 10}, {10, 10}, {10, 10}, {10, 10}, {25, 3}, {9, 2}, {40, 40}, {39, 1}},
        {{0, 1}, {1, 1}, {3, 1}, {5, 1}, {7, 1}, {2, 4}, {4, 1}, {6, 1}, {100, 1}, {8, 1}},
    };
    for (size_t c = 0; c < cases.size(); ++c)
        for (const bool overlapFree : {false, true}) {
            // Both values of the flag have to give the same places as the reference. The trace
            // names the case and the flag, since the assertions below would otherwise not tell
            // which round failed.
            SCOPED_TRACE("case " + std::to_string(c) + (overlapFree ? ", overlap-free inserts" : ""));
            SSequence s;
            for (const auto& [t, length] : cases[c]) {
                // SRange includes its last sample, so a block of `length` samples ends at length -
                // 1.
                std::unique_ptr<SSeqElementBlock> e = SSeqElementBlock::Create(source.get(), SRange(0, length - 1));
                s.InsertElement(std::move(e), t, overlapFree);
            }
            const std::vector<std::pair<int32_t, int32_t>> expected = ReferenceInserts(cases[c]);
            // Has to stop the test on a mismatch, because the loop below uses the element count to
            // index into expected.
            ASSERT_EQ(s.CountElements(), int32_t(expected.size()));
            for (int32_t i = 1; i <= s.CountElements(); ++i) {
                EXPECT_EQ(s.GetElement(i)->first, expected[size_t(i - 1)].first) << "element " << i;
                EXPECT_EQ(s.GetElement(i)->GetLength(), expected[size_t(i - 1)].second) << "element " << i;
            }
            // Every time from before the first element to past the last, against a walk from the front.
            for (int32_t t = -2; t <= s.GetDuration() + 2; ++t) {
                // The answers when nothing matches: 0 for no element holding t, and one past the
                // last index when t lies behind the last element.
                int32_t holding = 0, atTime = s.CountElements() + 1;
                // Walking from the back lets the lowest matching index be the one that remains. So
                // atTime ends as the first element that has not finished before t: the one holding
                // t or, in a gap, the next one.
                for (int32_t i = s.CountElements(); i >= 1; --i) {
                    if (s.GetElement(i)->Contains(t))
                        holding = i;
                    if (s.GetElement(i)->last >= t)
                        atTime = i;
                }
                // Asserts rather than expects, so that a broken lookup fails at its first time
                // instead of once for each of the many times tried.
                ASSERT_EQ(s.IndexOfElementAt(t), holding) << "t " << t;
                ASSERT_EQ(s.IndexAtTime(t), atTime) << "t " << t;
            }
        }
}

TEST_F(SequenceTest, TimeLookups)
{
    // With no elements, one past the last index is 1.
    EXPECT_EQ(soundtrack.IndexAtTime(500), 1);
    EXPECT_EQ(soundtrack.GetDuration(), 0);
    Add(0, 100);
    Add(200, 100);

    EXPECT_EQ(soundtrack.IndexAtTime(1000), 3);
    EXPECT_EQ(soundtrack.IndexAtTime(150), 2);
    EXPECT_EQ(soundtrack.GetDuration(), 300);
    // The duration counts samples from 0, the last time is the last sample used: 300 against 299.
    EXPECT_EQ(soundtrack.GetLastTime(), 299);

    SRange gap;
    EXPECT_TRUE(soundtrack.GetGapAt(150, gap));
    // Unlike an element's last, the end of a gap is the start of the next element: the free
    // samples are 100 to 199, the range says 200.
    EXPECT_EQ(gap, SRange(100, 200));
    EXPECT_TRUE(soundtrack.GetGapAt(400, gap));
    // Behind the last element nothing limits the gap, so it gets a fixed length of 661500 from the
    // end at 300.
    EXPECT_EQ(gap, SRange(300, 300 + 661500));
    EXPECT_FALSE(soundtrack.GetGapAt(50, gap));
    // The range is written even when the answer is false: it collapses to the time asked about, so
    // a caller has to check the result and not the range.
    EXPECT_EQ(gap, SRange(50, 50));

    // A boundary is an element's start or the sample after its end, so the first element's end
    // counts as 100, not 99. Past the last boundary the answer is -1.
    EXPECT_EQ(soundtrack.GetNextBoundary(50), 100);
    EXPECT_EQ(soundtrack.GetNextBoundary(150), 200);
    EXPECT_EQ(soundtrack.GetNextBoundary(350), -1);
    EXPECT_EQ(soundtrack.GetPrevBoundary(250), 200);
    EXPECT_EQ(soundtrack.GetPrevBoundary(150), 100);
    EXPECT_EQ(soundtrack.GapBetween(1, 2), 100);
    // Index 3 is one past the last element; the space behind the sequence counts as 10000000.
    // Index 0 stands for the beginning, and the first element starts at 0, so that gap is 0.
    EXPECT_EQ(soundtrack.GapBetween(2, 3), 10000000);
    EXPECT_EQ(soundtrack.GapBetween(0, 1), 0);

    int32_t first = 0, last = 0;
    soundtrack.GetIndexRange(SRange(120, 180), first, last);  // only the gap
    // A range that touches no element comes back as first greater than last, so a loop from first
    // to last runs zero times.
    EXPECT_GT(first, last);
    // Partly covered elements count too: the range takes the second half of one and the start of
    // the other.
    EXPECT_EQ(soundtrack.CountInRange(SRange(50, 250)), 2);

    EXPECT_EQ(soundtrack.GetSelectedElement(), nullptr);  // selection (-1, 0)
    // The selection need not cover the element; lying inside it at 210 to 220 is enough.
    soundtrack.Select(SRange(210, 220), false, false);
    EXPECT_EQ(soundtrack.GetSelectedElement(), soundtrack.GetElement(2));
}

TEST_F(SequenceTest, DeleteRangeClosesUpOnlyItsRun)
{
    Add(0, 100);
    Add(100, 100);
    Add(300, 100);
    // The gap from 200 to 299 ends the run, so the element at 300 stays. In the second half the
    // next element touches the deleted one and moves from 100 to 0.
    soundtrack.DeleteRange(SRange(100, 199));
    EXPECT_EQ(Spans(soundtrack), "(0, 99) (300, 399)");

    SSequence touching;
    AddBlock(touching, source.get(), 0, 100);
    AddBlock(touching, source.get(), 100, 100);
    touching.DeleteRange(SRange(0, 99));
    EXPECT_EQ(Spans(touching), "(0, 99)");
}

TEST_F(SequenceTest, ShiftsNeverPassTheElementBefore)
{
    Add(0, 50);
    Add(100, 100);
    // The result is the distance really moved: -80 was asked for, but the element before ends at
    // 49, which leaves room for 50.
    EXPECT_EQ(soundtrack.ShiftRange(SRange(100, 199), -80), -50);
    EXPECT_EQ(Spans(soundtrack), "(0, 49) (50, 149)");

    // ShiftFrom stops an element at the end of the one before: no overlap.
    SSequence other;
    AddBlock(other, source.get(), 0, 100);
    AddBlock(other, source.get(), 150, 100);
    // Time 200 lies inside the second element, which moves as a whole. The full -100 would put its
    // start at 50, so it stops at 100.
    other.ShiftFrom(200, -100);
    EXPECT_EQ(Spans(other), "(0, 99) (100, 199)");

    SSequence leading;
    AddBlock(leading, source.get(), 500, 100);
    AddBlock(leading, source.get(), 700, 100);
    // Everything moves by the same 500, so the 100 samples between the two elements stay free.
    leading.RemoveLeadingGap();
    EXPECT_EQ(Spans(leading), "(0, 99) (200, 299)");
}

TEST_F(SequenceTest, SplitMakesANumberedPartOfTheSameMaterial)
{
    Add(1000, 500, 10000, "Intro");
    soundtrack.SplitAt(1000);  // at the first position: nothing
    ASSERT_EQ(soundtrack.CountElements(), 1);

    soundtrack.SplitAt(1200);
    core.DispatchAll();  // commits refit the parts
    ASSERT_EQ(Spans(soundtrack), "(1000, 1199) (1200, 1499)");
    auto* a = static_cast<SSeqElementBlock*>(soundtrack.GetElement(1));
    auto* b = static_cast<SSeqElementBlock*>(soundtrack.GetElement(2));
    EXPECT_EQ(a->GetSourceRange(), SRange(10000, 10199));
    // The cut at 1200 is 200 samples into the block, so the second part begins at 10000 + 200 in
    // the source.
    EXPECT_EQ(b->GetSourceRange(), SRange(10200, 10499));
    EXPECT_FALSE(a->IsPart());
    EXPECT_TRUE(b->IsPart());
    soundtrack.NumberParts();
    EXPECT_EQ(b->GetName(), "Intro 1");
}

TEST_F(SequenceTest, JoinTakesInOnlyTheContinuationOfTheSameMaterial)
{
    auto other = MakeSource(50'000'000, "Other");
    Add(0, 100, 5000);
    Add(100, 100, 5100);                                     // continues the first block
    AddBlock(soundtrack, other.get(), 200, 100, 5200);       // another source
    Add(300, 100, 9000);                                     // same source, elsewhere
    // Joining needs both the same source and material that runs on: 5100 follows 5099, so the
    // first two merge. The third differs in source, the fourth starts at 9000.
    soundtrack.JoinRange(SRange(0, 399));
    core.DispatchAll();  // the joined block refits at its commit

    ASSERT_EQ(Spans(soundtrack), "(0, 199) (200, 299) (300, 399)");
    EXPECT_EQ(static_cast<SSeqElementBlock*>(soundtrack.GetElement(1))->GetSourceRange(), SRange(5000, 5199));
    EXPECT_EQ(soundtrack.GetElement(2)->GetSource(), other.get());

    // Moving a boundary all the way onto a block that cannot be joined leaves both as they are.
    soundtrack.MoveBoundary(soundtrack.GetElement(2), 100);
    core.DispatchAll();
    EXPECT_EQ(Spans(soundtrack), "(0, 199) (200, 299) (300, 399)");
    EXPECT_EQ(static_cast<SSeqElementBlock*>(soundtrack.GetElement(3))->GetSourceRange(), SRange(9000, 9099));
}

TEST_F(SequenceTest, MoveBoundaryTradesMaterialBetweenNeighbours)
{
    Add(0, 100, 1000);
    Add(100, 100, 5000);
    // Moves the end of the element given. The neighbour gives up its first 30 samples, so its
    // material starts at 5030, while its end at 199 stays where it was.
    soundtrack.MoveBoundary(soundtrack.GetElement(1), 30);
    core.DispatchAll();
    EXPECT_EQ(Spans(soundtrack), "(0, 129) (130, 199)");
    EXPECT_EQ(static_cast<SSeqElementBlock*>(soundtrack.GetElement(2))->GetSourceRange(), SRange(5030, 5099));

    soundtrack.MoveBoundary(soundtrack.GetElement(1), -50);
    core.DispatchAll();
    EXPECT_EQ(Spans(soundtrack), "(0, 79) (80, 199)");
    // Moving back by 50 uncovers material in front of the neighbour: 5030 - 50 = 4980, which is
    // earlier than where the block first began.
    EXPECT_EQ(static_cast<SSeqElementBlock*>(soundtrack.GetElement(2))->GetSourceRange(), SRange(4980, 5099));
}

TEST_F(SequenceTest, CropKeepsExactlyTheRangeFromZero)
{
    Add(0, 100, 0, "A");
    Add(100, 100, 1000, "B");
    Add(200, 100, 2000, "C");
    // The 200 samples kept move to 0. The first block loses its first 50 samples, so its source
    // starts at 50; the last keeps 50, 2000 to 2049; the middle one just moves from 100 to 50.
    soundtrack.CropTo(SRange(50, 249));
    core.DispatchAll();
    ASSERT_EQ(Spans(soundtrack), "(0, 49) (50, 149) (150, 199)");
    EXPECT_EQ(static_cast<SSeqElementBlock*>(soundtrack.GetElement(1))->GetSourceRange(), SRange(50, 99));
    EXPECT_EQ(static_cast<SSeqElementBlock*>(soundtrack.GetElement(3))->GetSourceRange(), SRange(2000, 2049));
}

TEST_F(SequenceTest, PasteAndCopyKeepPositionsRelativeToTheFirstElement)
{
    SSequenceBasic clip;
    AddBlock(clip, source.get(), 1000, 100);
    AddBlock(clip, source.get(), 1300, 100);
    soundtrack.PasteSequence(clip, 0, nullptr, false);
    EXPECT_EQ(Spans(soundtrack), "(0, 99) (300, 399)");
    EXPECT_EQ(clip.CountElements(), 2);  // copied, not moved

    // Room is made for the pasted elements: what stood at the time moves behind them.
    std::unique_ptr<SSequenceBasic> copy = soundtrack.CopyRange(nullptr, true);
    EXPECT_EQ(soundtrack.CountElements(), 0);
    Add(0, 50);
    soundtrack.PasteSequence(*copy, 0, nullptr, false);
    // The short block moves behind the whole paste, to 400, although it would fit in the gap from
    // 100 to 299.
    EXPECT_EQ(Spans(soundtrack), "(0, 99) (300, 399) (400, 449)");
}

TEST_F(SequenceTest, DetachTakesOutTheVeryElement)
{
    // A source's empty block keeps its 2-sample minimum, so two elements may share a start only
    // through a direct placement; Detach must still take the right one.
    SSeqElementBlock* a = Add(0, 100);
    SSeqElementBlock* b = Add(100, 100);
    b->first = 0;  // as a stale edit might leave it
    // Both elements now start at 0, so a search by start time could return a. Detach also passes
    // ownership to the caller, hence the delete below.
    EXPECT_EQ(soundtrack.Detach(b), b);
    EXPECT_EQ(soundtrack.GetElement(1), a);
    EXPECT_EQ(b->GetOwner(), nullptr);
    delete b;
    SSequence stranger;
    EXPECT_EQ(stranger.Detach(a), nullptr);
}

TEST_F(SequenceTest, ChangesAreAnnouncedOnceAndListingIsBroadcast)
{
    RecordingListener listener;
    Add(0, 100);
    Add(100, 100);
    soundtrack.ShiftRange(SRange(100, 199), 50);
    soundtrack.DeleteRange(SRange(0, 99));
    core.DispatchAll();
    int changes = 0;
    // Counts only changes of soundtrack itself, so messages about other sequences cannot disturb
    // the result.
    for (const auto& [id, p] : listener.heard)
        if (id == MSG_SEQUENCE_CHANGED && p == MessageParam(&soundtrack))
            ++changes;
    // Two inserts, a shift and a delete come before the one dispatch, and their announcements are
    // merged into a single message.
    EXPECT_EQ(changes, 1);

    listener.heard.clear();
    // The result tells whether a bit really changed. The second call changes nothing and so must
    // not add a message, which the count of two below confirms.
    EXPECT_TRUE(source->SetBits(SSequence::kListed, true));
    EXPECT_FALSE(source->SetBits(SSequence::kListed, true));
    core.DispatchAll();
    source->ClearBits(SSequence::kListed);  // delivered at once
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[0], std::make_pair(int32_t(MSG_SEQUENCE_LISTED), MessageParam(source.get())));
    EXPECT_EQ(listener.heard[1], std::make_pair(int32_t(MSG_SEQUENCE_UNLISTED), MessageParam(source.get())));
}

TEST_F(SequenceTest, SourceBuildsOnePartPerTrackEdit)
{
    auto file = MakeSource(1000, "Song", {0, 300, 700});
    file->BuildFromTrackEdits();
    // A part runs up to the sample before the next edit, and the last one to the end of the 1000
    // samples.
    ASSERT_EQ(Spans(*file), "(0, 299) (300, 699) (700, 999)");
    EXPECT_EQ(file->GetElement(2)->GetName(), "Song 2");
    // Having elements does not make a sequence composed: parts built from a file's own edits leave
    // it a plain source, unlike one made by CreateSequence.
    EXPECT_FALSE(file->IsComposed());
}

} // namespace

namespace {

// Lets a test switch permission on and off through `allow` and count in `changes` how often the
// wrapper reports a new sequence.
class RefusingWrapper : public SSeqWrapper
{
public:
    bool CanChangeSequence() override { return allow; }
    void OnSequenceChanged() override { ++changes; }
    bool allow = true;
    int changes = 0;
};

TEST(SeqWrapperTest, ReplacementsAreAskedForAndTold)
{
    ModelTestCore core;
    RefusingWrapper wrapper;
    SSequence* made = wrapper.CreateSequence();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsComposed());
    EXPECT_TRUE(wrapper.IsSequence(made));
    // Setting the sequence already held returns false and is not reported, so the count stays at
    // the 1 from CreateSequence.
    EXPECT_FALSE(wrapper.SetSequence(made));  // held already
    EXPECT_EQ(wrapper.changes, 1);

    SSequence borrowed;
    wrapper.allow = false;
    EXPECT_FALSE(wrapper.SetSequence(&borrowed));
    // Refusal applies to making a sequence as well as to setting one, and neither attempt is
    // counted: the total goes from 1 to 2 only with the accepted one.
    EXPECT_EQ(wrapper.CreateSequence(), nullptr);
    wrapper.allow = true;
    EXPECT_TRUE(wrapper.SetSequence(&borrowed));  // the made one is deleted
    EXPECT_EQ(wrapper.changes, 2);
}

TEST(SequenceClipTest, CopyStartsAtZeroAndCutRemovesTheRange)
{
    ModelTestCore core;
    auto source = MakeSource(10'000'000);
    SSequence soundtrack;
    AddBlock(soundtrack, source.get(), 0, 100);
    AddBlock(soundtrack, source.get(), 1000, 100);
    AddBlock(soundtrack, source.get(), 1100, 100);
    soundtrack.Select(SRange(1000, 1199), false, false);

    SSequenceClip clip;
    // The clip takes its range from the sequence's selection, so Select has to come first.
    clip.SetSource(&soundtrack);
    EXPECT_EQ(clip.GetRange(), SRange(1000, 1199));
    clip.Cut();
    ASSERT_NE(clip.GetCopy(), nullptr);
    EXPECT_EQ(Spans(*clip.GetCopy()), "(0, 99) (100, 199)");
    EXPECT_EQ(Spans(soundtrack), "(0, 99)");
    // After a cut the clip holds just its copy: the source is let go and the range is no longer
    // valid.
    EXPECT_EQ(clip.GetSource(), nullptr);
    EXPECT_FALSE(clip.GetRange().IsValid());
}

// Serves as both the core and the drag host, keeping the value and format it was handed so that
// the test can play the receiving side.
class DragCore : public ModelTestCore, public SDragValueHost
{
public:
    DragCore() { Provide<SDragValueHost>(*this); }
    int32_t DoDragValue(uint32_t value, uint32_t format) override
    {
        dragged = {value, format};
        // An arbitrary result that DoDrag must hand back unchanged to its caller.
        return 2;
    }
    std::pair<uint32_t, uint32_t> dragged;
};

TEST(SequenceClipTest, DragsCarryATokenOfALiveClip)
{
    DragCore core;
    uint32_t token = 0;
    {
        // The inner scope ends the clip's life while its token is kept outside. A token looked up
        // later then gives null instead of a pointer to a destroyed clip.
        SSequenceClip clip;
        EXPECT_EQ(clip.DoDrag(), 2);
        EXPECT_EQ(core.dragged.second, 0x5343u);
        token = core.dragged.first;
        EXPECT_EQ(SSequenceClip::FromDragValue(token), &clip);
    }
    EXPECT_EQ(SSequenceClip::FromDragValue(token), nullptr);
    EXPECT_EQ(SSequenceClip::FromDragValue(0), nullptr);
}

} // namespace
