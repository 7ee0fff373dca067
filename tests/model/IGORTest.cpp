#include "FlexTestLayers.h"
#include "IgorOracle.h"
#include "ModelTestFixtures.h"
#include "fakes/FakeClockService.h"
#include "model/IGOR.h"

#include <gtest/gtest.h>

namespace {

using Path = std::vector<int32_t>;

// Blocks 1 (may start), 2 and 3 (may end), 10 seconds each, 1 -> 2 -> 3, slop 2 seconds.
std::unique_ptr<SFlexLayer> ChainLayer(uint32_t lastFlags = kEnd, uint32_t firstFlags = kStart)
{
    return MakeLayer(2 * kSecond, {{10 * kSecond, firstFlags, {2}},
                                   {10 * kSecond, 0, {3}},
                                   {10 * kSecond, lastFlags, {}}});
}

struct Outcome
{
    bool found;
    Path path;
    int32_t trimmed;
    int32_t total;
};

// Runs a fresh search on both the search and the step-by-step version and checks they agree.
Outcome SearchBoth(SFlexLayer& layer, int32_t wanted, int32_t maximum, bool loop = false)
{
    IGOR igor;
    igor.SetLayer(&layer);
    igor.SetLoopMode(loop);
    const bool found = igor.Start(IGOR::kModeNew, wanted, maximum);
    IgorOracle oracle(&layer);
    oracle.loop = loop;
    const bool oracleFound = oracle.Start(1, wanted, maximum);
    EXPECT_EQ(found, oracleFound);
    EXPECT_EQ(igor.GetPath(), oracle.Path());
    EXPECT_EQ(igor.GetTrimmedLength(), oracle.trimmed);
    return {found, igor.GetPath(), igor.GetTrimmedLength(), igor.GetTotalLength()};
}

class IgorTest : public ::testing::Test
{
protected:
    FakeClockService clock;   // stands still unless a test moves it
    StFakeClock installed{clock};
};

TEST_F(IgorTest, WorkedExamples)
{
    // 30 s fits 1, 2, 3 exactly.
    auto chain = ChainLayer();
    Outcome o = SearchBoth(*chain, 30 * kSecond, 0);
    EXPECT_TRUE(o.found);
    EXPECT_EQ(o.path, (Path{1, 2, 3}));
    EXPECT_EQ(o.trimmed, 0);
    EXPECT_EQ(o.total, 30 * kSecond);

    // 25 s: 30 s is above the upper bound (26 s); block 3 may be cut, to 4 s needed plus half the slop.
    auto trimmable = ChainLayer(kEnd | kTrim);
    o = SearchBoth(*trimmable, 25 * kSecond, 0);
    EXPECT_TRUE(o.found);
    EXPECT_EQ(o.path, (Path{1, 2, 3}));
    EXPECT_EQ(o.trimmed, 5 * kSecond);
    EXPECT_EQ(o.total, 25 * kSecond);

    // Without the trimmable end there is no path at 25 s.
    EXPECT_FALSE(SearchBoth(*chain, 25 * kSecond, 0).found);
}

TEST_F(IgorTest, TrimRules)
{
    struct Case { const char* name; int32_t lastLength; int32_t wanted; bool found; int32_t trimmed; };
    const Case cases[] = {
        {"cut to what is needed plus half the slop", 10 * kSecond, 25 * kSecond, true, 5 * kSecond},
        {"never below 2 seconds", 10 * kSecond, 21 * kSecond, true, 2 * kSecond},
        {"not past need plus slop when that is under 2 s", 10 * kSecond, 20 * kSecond + kSecond / 2, false, 0},
        {"a block cut to its whole length counts as cut", 3 * kSecond, 23 * kSecond, true, 3 * kSecond},
        {"a block shorter than 2 s is not cut", kSecond, 20 * kSecond + kSecond / 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = MakeLayer(2 * kSecond, {{10 * kSecond, kStart, {2}},
                                             {10 * kSecond, 0, {3}},
                                             {c.lastLength, kTrim, {}}});
        const Outcome o = SearchBoth(*layer, c.wanted, 0);
        EXPECT_EQ(o.found, c.found);
        EXPECT_EQ(o.trimmed, c.trimmed);
    }
}

TEST_F(IgorTest, UnboundedFirstBlockTakesTheFirstPathToAnEnd)
{
    // 1 (bit 29) -> 2 -> 3 (end) -> 4 (end): the path stops at 3, whatever the wanted length.
    auto layer = MakeLayer(2 * kSecond, {{10 * kSecond, kStart | kUnbounded, {2}},
                                         {10 * kSecond, 0, {3}},
                                         {10 * kSecond, kEnd, {4}},
                                         {10 * kSecond, kEnd, {}}});
    for (int32_t wanted : {5 * kSecond, 60 * kSecond, 300 * kSecond}) {
        SCOPED_TRACE(wanted);
        const Outcome o = SearchBoth(*layer, wanted, 0);
        EXPECT_TRUE(o.found);
        EXPECT_EQ(o.path, (Path{1, 2, 3}));
    }
    // A trimmable block closes an unbounded path at its whole length.
    auto trim = MakeLayer(2 * kSecond, {{10 * kSecond, kStart | kUnbounded, {2}},
                                        {7 * kSecond, kTrim, {3}},
                                        {10 * kSecond, kEnd, {}}});
    const Outcome o = SearchBoth(*trim, 100 * kSecond, 0);
    EXPECT_EQ(o.path, (Path{1, 2}));
    EXPECT_EQ(o.trimmed, 7 * kSecond);
    EXPECT_EQ(o.total, 17 * kSecond);
}

TEST_F(IgorTest, NoBlockThreeTimesInARowUnlessTheFirstAllowsRepeats)
{
    // 1 -> 2, 2 -> 2 or 3, 3 ends; 5 s each. 30 s needs 2 four times in a row.
    for (uint32_t repeats : {0u, kRepeats}) {
        SCOPED_TRACE(repeats);
        auto layer = MakeLayer(2 * kSecond, {{5 * kSecond, kStart | repeats, {2}},
                                             {5 * kSecond, 0, {2, 3}},
                                             {5 * kSecond, kEnd, {}}});
        Outcome o = SearchBoth(*layer, 30 * kSecond, 0);
        EXPECT_EQ(o.found, repeats != 0);
        if (repeats) {
            EXPECT_EQ(o.path, (Path{1, 2, 2, 2, 2, 3}));
        }
        o = SearchBoth(*layer, 20 * kSecond, 0);
        EXPECT_EQ(o.path, (Path{1, 2, 2, 3}));
    }
}

TEST_F(IgorTest, LoopMode)
{
    // 1 -> 2 -> 3 -> 1 or 4, 4 -> 1; 5 may start but nothing leads to it. 10 s each.
    struct Case { const char* name; uint32_t firstFlags; int32_t wanted; bool found; Path path; };
    const Case cases[] = {
        {"closes when the first block may follow", 0, 30 * kSecond, true, {1, 2, 3}},
        {"a longer loop without repeats", 0, 40 * kSecond, true, {1, 2, 3, 4}},
        {"repeats refused", 0, 60 * kSecond, false, {}},
        {"repeats allowed by bit 28", kRepeats, 60 * kSecond, true, {1, 2, 3, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = MakeLayer(2 * kSecond, {{10 * kSecond, kStart | c.firstFlags, {2}},
                                             {10 * kSecond, 0, {3}},
                                             {10 * kSecond, kEnd, {1, 4}},
                                             {10 * kSecond, 0, {1}},
                                             {10 * kSecond, kStart | kEnd, {1}}});
        const Outcome o = SearchBoth(*layer, c.wanted, c.wanted + 3 * kSecond, true);
        EXPECT_EQ(o.found, c.found);
        EXPECT_EQ(o.path, c.path);
    }
    // Block 5 starts outside loop mode, but in loop mode fewer than two blocks lead to it.
    auto single = MakeLayer(2 * kSecond, {{10 * kSecond, kStart | kEnd, {}}, {10 * kSecond, 0, {1}}});
    EXPECT_TRUE(SearchBoth(*single, 10 * kSecond, 0, false).found);
    EXPECT_FALSE(SearchBoth(*single, 10 * kSecond, 13 * kSecond, true).found);
}

TEST_F(IgorTest, NextVersionsRiseByFirstBlockAndFailAfterTheLast)
{
    // Blocks 1, 2 and 4 may start, each leads to 3, which ends.
    auto layer = MakeLayer(2 * kSecond, {{10 * kSecond, kStart, {3}},
                                         {10 * kSecond, kStart, {3}},
                                         {10 * kSecond, kEnd, {}},
                                         {10 * kSecond, kStart, {3}}});
    IGOR igor;
    igor.SetLayer(layer.get());
    ASSERT_TRUE(igor.Start(IGOR::kModeNew, 20 * kSecond, 0));
    EXPECT_EQ(igor.GetPath(), (Path{1, 3}));
    ASSERT_TRUE(igor.Start(IGOR::kModeNext, 20 * kSecond, 0));
    EXPECT_EQ(igor.GetPath(), (Path{2, 3}));
    ASSERT_TRUE(igor.Start(IGOR::kModeNext, 20 * kSecond, 0));
    EXPECT_EQ(igor.GetPath(), (Path{4, 3}));
    // Past the last start block the search wraps to block 1: that counts as failed.
    EXPECT_FALSE(igor.Start(IGOR::kModeNext, 20 * kSecond, 0));
    EXPECT_EQ(igor.GetBlockAt(1), 1);
    EXPECT_EQ(igor.GetCurrentDepth(), 1);
}

TEST_F(IgorTest, ContinuesAHeldPath)
{
    auto layer = ChainLayer();
    auto held = IGOR::FromBlockIndexes(layer.get(), {1, 2});
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetTotalLength(), 20 * kSecond);
    ASSERT_TRUE(held->Start(IGOR::kModeContinue, 30 * kSecond, 0));
    EXPECT_EQ(held->GetPath(), (Path{1, 2, 3}));

    // Indexes that name no block of the layer are refused.
    for (const Path& bad : {Path{}, Path{0}, Path{1, 4}, Path{-2}, Path{225}}) {
        SCOPED_TRACE(bad.size());
        EXPECT_EQ(IGOR::FromBlockIndexes(layer.get(), bad), nullptr);
    }
    EXPECT_EQ(IGOR::FromBlockIndexes(nullptr, {1}), nullptr);
    EXPECT_EQ(IGOR::FromBlockIndexes(layer.get(), Path(IGOR::kSlotCount, 1)), nullptr);
}

TEST_F(IgorTest, CopyKeepsThePathButNotLoopModeOrBudget)
{
    auto layer = ChainLayer();
    IGOR igor;
    igor.SetLayer(layer.get());
    igor.SetLoopMode(true);
    ASSERT_FALSE(igor.Start(IGOR::kModeNew, 30 * kSecond, 0));  // nothing loops back to 1
    igor.SetLoopMode(false);
    ASSERT_TRUE(igor.Start(IGOR::kModeNew, 30 * kSecond, 0));
    igor.SetLoopMode(true);
    const IGOR copy(igor);
    EXPECT_EQ(copy.GetPath(), igor.GetPath());
    EXPECT_EQ(copy.GetLayer(), layer.get());
    EXPECT_FALSE(copy.GetLoopMode());
    EXPECT_EQ(copy.GetBudget(), 0);
    EXPECT_EQ(igor.GetBudget(), IGOR::kBudgetTicks);
    IGOR none;
    EXPECT_FALSE(none.Start(IGOR::kModeNew, 30 * kSecond, 0));
    EXPECT_EQ(none.GetTotalLength(), 0);
    EXPECT_EQ(none.GetFirstBlockName(), "");
}

TEST_F(IgorTest, PathsOfMoreThan1999BlocksEndTheSearch)
{
    // Block 1 (100 samples) may follow itself; block 2 ends. Slop 0: the total must be exact.
    auto layer = MakeLayer(0, {{100, kStart | kRepeats, {1, 2}}, {100, kEnd, {}}});
    Outcome o = SearchBoth(*layer, 1999 * 100, 0);
    EXPECT_TRUE(o.found);
    EXPECT_EQ(o.path.size(), 1999u);
    EXPECT_EQ(o.path.back(), 2);
    o = SearchBoth(*layer, 2000 * 100, 0);
    EXPECT_FALSE(o.found);
}

TEST_F(IgorTest, BoundsOutOfTheOrdinary)
{
    auto chain = ChainLayer();
    auto unbounded = ChainLayer(kEnd, kStart | kUnbounded);
    // A lower bound of 0 fails at once.
    EXPECT_FALSE(SearchBoth(*chain, kSecond, 0).found);
    // A lower bound below 0 is compared unsigned: no bounded path reaches it, an unbounded one
    // closes at its first end.
    auto wide = MakeLayer(8 * kSecond, {{10 * kSecond, kStart, {2}}, {10 * kSecond, 0, {3}}, {10 * kSecond, kEnd, {}}});
    EXPECT_FALSE(SearchBoth(*wide, kSecond, 0).found);
    auto wideUnbounded = MakeLayer(8 * kSecond, {{10 * kSecond, kStart | kUnbounded, {2}},
                                                 {10 * kSecond, 0, {3}},
                                                 {10 * kSecond, kEnd, {}}});
    EXPECT_EQ(SearchBoth(*wideUnbounded, kSecond, 0).path, (Path{1, 2, 3}));
    // A maximum at or above the wanted length is the upper bound itself.
    EXPECT_EQ(SearchBoth(*chain, 28 * kSecond, 31 * kSecond).path, (Path{1, 2, 3}));
    EXPECT_FALSE(SearchBoth(*chain, 28 * kSecond, 29 * kSecond).found);
    // Absurd wanted lengths give no path and index nothing out of range.
    for (int32_t wanted : {INT32_MIN, -1, INT32_MAX})
        EXPECT_FALSE(SearchBoth(*chain, wanted, 0).found) << wanted;
    EXPECT_TRUE(SearchBoth(*unbounded, INT32_MAX, INT32_MAX).found);
}

// Blocks 2..9 (1 s each) all follow each other after block 1, block 10 ends: every total is a
// whole number of seconds, so a 20.5 s window with a slop of 0.4 s is never met and the search
// from block 1 has a huge tree to walk. With `manyStarts` blocks 2..9 may start too (each with the
// same hopeless tree); otherwise block 11 may start and fits at once.
std::unique_ptr<SFlexLayer> SlowLayer(bool manyStarts)
{
    std::vector<TestBlock> blocks;
    blocks.push_back({kSecond, kStart, {2, 3, 4, 5, 6, 7, 8, 9}});
    for (int k = 2; k <= 9; ++k)
        blocks.push_back({kSecond, manyStarts ? kStart : 0, {2, 3, 4, 5, 6, 7, 8, 9, 10}});
    blocks.push_back({kSecond, kEnd, {}});
    if (!manyStarts)
        blocks.push_back({20 * kSecond + kSecond / 2, kStart | kEnd, {}});
    return MakeLayer(17640, blocks);
}

constexpr uint32_t kTick = 17;  // milliseconds

TEST_F(IgorTest, RestartsFromTheNextFirstBlockAfter120Ticks)
{
    auto layer = SlowLayer(false);
    clock.stepPerRead = kTick;  // every clock read takes one tick
    IGOR igor;
    igor.SetLayer(layer.get());
    ASSERT_TRUE(igor.Start(IGOR::kModeNew, 20 * kSecond + kSecond / 2, 0));
    EXPECT_EQ(igor.GetPath(), (Path{11}));
    // Charged at 61 and 122 ticks (each more than 60); the restart came with the second charge.
    EXPECT_EQ(igor.GetBudget(), IGOR::kBudgetTicks - 122);
}

TEST_F(IgorTest, SpentBudgetEndsTheSearch)
{
    auto layer = SlowLayer(true);
    clock.stepPerRead = kTick;
    IGOR igor;
    igor.SetLayer(layer.get());
    EXPECT_FALSE(igor.Start(IGOR::kModeNew, 20 * kSecond + kSecond / 2, 0));
    EXPECT_EQ(igor.GetFoundDepth(), 0);
    // Five charges of 61 ticks (restarts at 122 and 244): the budget of 300 runs out at 305.
    EXPECT_EQ(igor.GetBudget(), -5);
    EXPECT_EQ(clock.now / kTick, 306u);  // one read more than the last tick charged
}

TEST_F(IgorTest, EscapeCancelsAtTheNextClockCheck)
{
    auto slow = SlowLayer(true);
    clock.stepPerRead = kTick;
    clock.escapeFrom = 10 * kTick;
    IGOR igor;
    igor.SetLayer(slow.get());
    EXPECT_FALSE(igor.Start(IGOR::kModeNew, 20 * kSecond + kSecond / 2, 0));
    EXPECT_EQ(igor.GetBudget(), IGOR::kBudgetTicks);  // cancelled before any charge
    EXPECT_EQ(clock.now / kTick, 62u);

    // A search that ends before a clock check does not look at the key.
    auto chain = ChainLayer();
    clock.now = 0;
    clock.escapeFrom = 0;
    IGOR quick;
    quick.SetLayer(chain.get());
    EXPECT_TRUE(quick.Start(IGOR::kModeNew, 30 * kSecond, 0));
}

TEST_F(IgorTest, ClockWrapCountsTheTicksThatPassed)
{
    auto layer = SlowLayer(false);
    clock.stepPerRead = kTick;
    clock.now = UINT32_MAX - 30 * kTick;  // the millisecond clock wraps 30 ticks into the search
    IGOR igor;
    igor.SetLayer(layer.get());
    ASSERT_TRUE(igor.Start(IGOR::kModeNew, 20 * kSecond + kSecond / 2, 0));
    EXPECT_EQ(igor.GetPath(), (Path{11}));
    EXPECT_GE(igor.GetBudget(), IGOR::kBudgetTicks - 124);
    EXPECT_LE(igor.GetBudget(), IGOR::kBudgetTicks - 121);
}

} // namespace

namespace {

TEST(IgorPathTest, WritesAndLaysItsPath)
{
    FakeClockService clock;
    StFakeClock installed(clock);
    ModelTestCore core;
    auto source = MakeSource(60 * kSecond, "Cue");
    auto layer = ChainLayer(kEnd | kTrim);
    layer->SetSource(source.get());
    source->SetFlexLayer(layer.get());
    IGOR igor;
    igor.SetLayer(layer.get());
    ASSERT_TRUE(igor.Start(IGOR::kModeNew, 25 * kSecond, 0));  // 1, 2 and 3 cut to 5 s

    SSegmentClip clip;
    EXPECT_EQ(igor.GetPathClip(3, clip), 5 * kSecond);
    EXPECT_EQ(clip, SRange(20 * kSecond, 25 * kSecond - 1));
    EXPECT_EQ(clip.movie, source->GetMovie());
    for (int32_t d : {0, 4}) {
        EXPECT_EQ(igor.GetPathClip(d, clip), 0) << d;
        EXPECT_EQ(clip.movie, nullptr);
    }

    RecordingBuild build;
    EXPECT_EQ(igor.InsertIntoMovie(build, 1000, true), 0);
    ASSERT_EQ(build.inserts.size(), 3u);
    EXPECT_EQ(build.inserts[2].clip, SRange(20 * kSecond, 25 * kSecond - 1));
    EXPECT_EQ(build.inserts[2].time, 1000 + 20 * kSecond);
    ASSERT_EQ(build.ramps.size(), 1u);  // the cut block fades out over its whole length
    EXPECT_EQ(build.ramps[0].range, SRange(1000 + 20 * kSecond, 1000 + 25 * kSecond - 1));
    EXPECT_EQ(build.ramps[0].from, 256);
    EXPECT_EQ(build.ramps[0].to, 0);

    SSequence soundtrack;
    soundtrack.SetComposed(true);
    AddBlock(soundtrack, source.get(), 0, kSecond);  // a block of no layer block (index 0)
    SSequenceBasic path;
    ASSERT_TRUE(igor.WriteToSequence(path));
    ASSERT_EQ(path.CountElements(), 3);
    EXPECT_EQ(path.GetDuration(), 25 * kSecond);
    EXPECT_TRUE(path.GetElement(1)->HasBits(SElementBasic::kKeepsStart));
    EXPECT_TRUE(path.GetElement(3)->HasBits(SElementBasic::kFadeOut | SElementBasic::kKeepsEnd));
    soundtrack.PasteSequence(path, kSecond, nullptr, false);

    // The run of layer blocks that ends at an element gives the path back; a block of no layer
    // block ends the run.
    SElementBasic* runFirst = nullptr;
    auto back = IGOR::FromBlockElements(soundtrack.GetElement(4), &runFirst);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPath(), (Path{1, 2, 3}));
    EXPECT_EQ(runFirst, soundtrack.GetElement(2));
    EXPECT_EQ(IGOR::FromBlockElements(soundtrack.GetElement(1), &runFirst), nullptr);
    static_cast<SSeqElementBlock*>(soundtrack.GetElement(3))->SetBlockIndex(9);  // stale: the layer has 3
    EXPECT_EQ(IGOR::FromBlockElements(soundtrack.GetElement(3), &runFirst), nullptr);
    EXPECT_EQ(IGOR::FromBlockElements(soundtrack.GetElement(4), &runFirst)->GetPath(), (Path{3}));

    IGOR none;
    EXPECT_FALSE(none.WriteToSequence(path));
    EXPECT_EQ(path.CountElements(), 3);
    EXPECT_EQ(none.InsertIntoMovie(build, 0, true), 0);
}

} // namespace
