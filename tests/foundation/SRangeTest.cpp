/*
 * Exercises inclusive integer ranges, a selection that keeps an anchor, a grid of evenly spaced
 * lines and a word of bit flags. Expected ranges are mostly compared end by end through one
 * helper, for the selection and the grid cells as well as for plain ranges. The selection tests
 * are sequences: a call starts from the selection and anchor left by the call before it, so
 * inserting or reordering a step changes the expectations further down.
 */
#include "foundation/SBitFlags.h"
#include "foundation/SGrid.h"
#include "foundation/SRange.h"
#include "foundation/SSelectionRange.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Both checks are EXPECT, so one failure reports both ends and the calling test carries on. The
// failure points at these lines, which is why the table test adds a SCOPED_TRACE with the case
// name.
void ExpectRange(const SRange& r, int32_t first, int32_t last)
{
    EXPECT_EQ(r.first, first);
    EXPECT_EQ(r.last, last);
}

TEST(SRangeTest, DefaultIsEmptyAndContainsNothing)
{
    SRange r;
    // The default range is -1..0, whose last is above its first. Emptiness therefore cannot be
    // told from last < first alone, and neither -1 nor 0 may count as contained.
    ExpectRange(r, -1, 0);
    EXPECT_FALSE(r.IsValid());
    EXPECT_EQ(r.GetLength(), 0);
    for (int32_t t : {-1, 0, 1})
        EXPECT_FALSE(r.Contains(t)) << t;
    EXPECT_FALSE(SRange(9, 5).IsValid());
    EXPECT_EQ(SRange(9, 5).GetLength(), 0);
}

TEST(SRangeTest, LengthEndsAndCentre)
{
    SRange r(10, 19);
    // Both ends belong to the range, so the length is 19 - 10 + 1 = 10, while GetEnd is one past
    // the last position.
    EXPECT_EQ(r.GetLength(), 10);
    EXPECT_EQ(r.GetEnd(), 20);
    EXPECT_EQ(r.GetBeforeFirst(), 9);
    // (10 + 19) / 2 is 14.5, cut to 14.
    EXPECT_EQ(r.GetCentre(), 14);
    EXPECT_EQ(SRange(-5, 0).GetCentre(), -2);  // rounds toward zero
    r.SetLength(5);
    ExpectRange(r, 10, 14);
    r.GrowBy(3);
    ExpectRange(r, 10, 17);
    EXPECT_EQ(r.SetFirst(12), 12);
    r.Clear();
    ExpectRange(r, -1, 0);
    // The widest range does not overflow its length.
    EXPECT_EQ(SRange(1, INT32_MAX).GetLength(), INT32_MAX);
}

TEST(SRangeTest, IncludeExcludeOffsetMove)
{
    struct Case { const char* name; SRange start; std::function<void(SRange&)> op; int32_t first, last; };
    // A range cannot have a hole, so Exclude drops the position and everything from there to one
    // end. In 5..9 the centre is 7: 6 and 7 cut the front, 8 cuts the back and leaves 5..7. Moving
    // keeps the length, so an empty range moved to 100 ends at 100 + 0 - 1 = 99. Offset returns
    // the distance really moved: -100 from 30 is held to -30, which keeps the length of 51.
    const Case cases[] = {
        {"include 7 into default", SRange(), [](SRange& r) { r.Include(7); }, 7, 7},
        {"include 0 into default", SRange(), [](SRange& r) { r.Include(0); }, 0, 0},
        {"include 3 before", SRange(5, 9), [](SRange& r) { r.Include(3); }, 3, 9},
        {"include 12 after", SRange(5, 9), [](SRange& r) { r.Include(12); }, 5, 12},
        {"exclude 6 at front", SRange(5, 9), [](SRange& r) { r.Exclude(6); }, 7, 9},
        {"exclude centre 7", SRange(5, 9), [](SRange& r) { r.Exclude(7); }, 8, 9},
        {"exclude 8 at back", SRange(5, 9), [](SRange& r) { r.Exclude(8); }, 5, 7},
        {"exclude outside", SRange(5, 9), [](SRange& r) { r.Exclude(20); }, 5, 9},
        {"move to 100", SRange(10, 19), [](SRange& r) { r.MoveTo(100); }, 100, 109},
        {"move empty to 100", SRange(), [](SRange& r) { r.MoveTo(100); }, 100, 99},
        {"move after", SRange(0, 4), [](SRange& r) { r.MoveAfter(SRange(10, 19)); }, 20, 24},
        {"offset forward", SRange(30, 80), [](SRange& r) { EXPECT_EQ(r.Offset(20), 20); }, 50, 100},
        {"offset clamps at 0", SRange(30, 80), [](SRange& r) { EXPECT_EQ(r.Offset(-100), -30); }, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is const, so the operation works on a copy of the start range.
        SRange r = c.start;
        c.op(r);
        ExpectRange(r, c.first, c.last);
    }
    // This is the range that moving an empty one to 100 leaves behind; it must still count as
    // empty.
    EXPECT_FALSE(SRange(100, 99).IsValid());
}

TEST(SRangeTest, NearestEdgeAndDiffers)
{
    const SRange r(10, 19);
    // The centre of 10..19 is 14. Positions before it give the first position, the centre itself
    // already gives the end edge, which is GetEnd (20) and not the last position (19).
    EXPECT_EQ(r.NearestEdge(12), 10);
    EXPECT_EQ(r.NearestEdge(14), 20);
    EXPECT_TRUE(r.Differs(SRange(10, 18)));
    EXPECT_FALSE(r.Differs(SRange(10, 19)));
}

// An owner that snaps to multiples of 100 and counts change notices.
struct SnappingSelection : SSelectionRange
{
    int changes = 0;
    int32_t end = 1000;
    // Integer division drops the remainder: 150 snaps to 100 here and to 199 in SnapEnd, and 160
    // gives the same pair.
    int32_t SnapStart(int32_t t) override { return t / 100 * 100; }
    int32_t SnapEnd(int32_t t) override { return t / 100 * 100 + 99; }
    int32_t GetEnd() override { return end; }
    void OnSelectionChanged() override { ++changes; }
};

TEST(SSelectionRangeTest, ExtendShrinksToAnchorAndMovesAnchor)
{
    SSelectionRange s;
    EXPECT_TRUE(s.SelectPosition(100, false, false));
    ExpectRange(s.GetSelection(), 100, 100);
    EXPECT_TRUE(s.SelectPosition(500, true, false));
    ExpectRange(s.GetSelection(), 100, 500);
    EXPECT_EQ(s.GetAnchor(), 100);
    EXPECT_TRUE(s.SelectPosition(300, true, false));  // inside: shrinks toward the anchor
    // The side of the anchor (100) is kept and the position itself is dropped, so the selection
    // stops at 299, not at 300.
    ExpectRange(s.GetSelection(), 100, 299);
    EXPECT_TRUE(s.SelectPosition(50, true, false));   // outside, before: anchor moves to last
    ExpectRange(s.GetSelection(), 50, 299);
    EXPECT_EQ(s.GetAnchor(), 299);
    EXPECT_TRUE(s.SelectPosition(100, true, false));  // inside, anchor after t
    // The anchor is now 299, so the front is cut and the selection starts just after 100.
    ExpectRange(s.GetSelection(), 101, 299);
}

TEST(SSelectionRangeTest, ExtendWithoutShrinkExcludesAndEmptyExtendAnchorsAtT)
{
    SSelectionRange s;
    s.SetShrinkToAnchor(false);
    s.SelectPosition(400, true, false);  // extending the empty selection
    // With nothing selected there is no range to extend: the position becomes both the selection
    // and the anchor.
    ExpectRange(s.GetSelection(), 400, 400);
    EXPECT_EQ(s.GetAnchor(), 400);
    s.SelectPosition(900, true, false);
    s.SelectPosition(800, true, false);  // past the centre: cut from the back
    // The centre of 400..900 is 650, so 800 lies in the back half and the cut runs from 800 to the
    // end.
    ExpectRange(s.GetSelection(), 400, 799);
}

TEST(SSelectionRangeTest, HooksSnapAndNotifyOnlyOnChange)
{
    SnappingSelection s;
    EXPECT_TRUE(s.SelectPosition(150, false, true));
    ExpectRange(s.GetSelection(), 100, 199);
    EXPECT_EQ(s.changes, 1);
    EXPECT_FALSE(s.SelectPosition(160, false, true));  // snaps to the same range
    EXPECT_EQ(s.changes, 1);
    EXPECT_TRUE(s.SelectAll());
    // 1099 is SnapEnd(1000): the value of GetEnd goes through the end hook as it is, without first
    // being lowered by one.
    ExpectRange(s.GetSelection(), 0, 1099);
    EXPECT_TRUE(s.Clear());
    // Clearing an empty selection changes nothing, so it returns false and sends no notice.
    EXPECT_FALSE(s.Clear());
    EXPECT_EQ(s.GetAnchor(), 0);
    // One notice from the first selection, two from SelectAll and one from the first Clear. The
    // repeated selection and the second Clear add none.
    EXPECT_EQ(s.changes, 4);  // SelectAll changed it twice (first position, then last)
    s.SelectPosition(300, false, false);
    EXPECT_TRUE(s.SelectPosition(-1, true, false));  // -1 clears
    EXPECT_FALSE(s.GetSelection().IsValid());
}

TEST(SSelectionRangeTest, SelectExtendsUnlessRestartOnSelect)
{
    SSelectionRange s;
    s.SelectPosition(100, false, false);
    s.Select(SRange(300, 400), true, false);
    // Extending 100..100 by 300..400 covers the gap as well. Once restart is set, the same call
    // replaces the selection although it asks to extend.
    ExpectRange(s.GetSelection(), 100, 400);
    s.SetRestartOnSelect(true);
    s.Select(SRange(300, 400), true, false);
    ExpectRange(s.GetSelection(), 300, 400);
    s.Select(s.GetSelection(), false, false);  // its own selection as the argument
    ExpectRange(s.GetSelection(), 300, 400);
}

TEST(SGridTest, LinesCellsAndIndexes)
{
    const SGrid g(0, 100);
    struct Case { const char* name; int32_t got, expected; };
    // NextLine is strictly after its argument, so a position on a line gives the following line. A
    // tie goes forward: 250 is as far from 200 as from 300 and gives 300. -1 means that there is
    // no such line.
    const Case cases[] = {
        {"prev of 250", g.PrevLine(250), 200},
        {"next of 250", g.NextLine(250), 300},
        {"next of a line", g.NextLine(200), 300},
        {"prev before phase", g.PrevLine(-5), -1},
        {"nearest 240", g.NearestLine(240), 200},
        {"nearest 250", g.NearestLine(250), 300},
        {"line index of 330", g.GetLineIndex(330), 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
    ExpectRange(g.GetCell(250), 200, 299);
    EXPECT_TRUE(g.IsOrigin(0));
    EXPECT_TRUE(g.IsLast(99));

    const SGrid shifted(1000, 500);  // phase 0: lines on every multiple of 500, also before 1000
    EXPECT_EQ(shifted.GetPhase(), 0);
    EXPECT_EQ(shifted.PrevLine(700), 500);
    // The phase is 130 % 100 = 30, so lines fall on 30, 130 and 230.
    EXPECT_EQ(SGrid(130, 100).PrevLine(250), 230);
}

TEST(SGridTest, DefaultsAlignAndTempo)
{
    SGrid g;
    EXPECT_TRUE(g.IsOn());
    EXPECT_EQ(g.GetOrigin(), 0);
    EXPECT_EQ(g.GetSpacing(), 220500);
    // At 44100 samples per second, 220500 samples last 5 seconds. That is 12 spacings a minute,
    // and with 4 beats in each, 48 beats.
    EXPECT_FLOAT_EQ(g.GetBeatsPerMinute(4), 48.0f);

    SGrid a(0, 100);
    a.AlignTo(330);
    // The line nearest to 330 is 300, the third after the origin. It is moved onto 330 by
    // stretching the spacing to 330 / 3 = 110, while the origin stays.
    EXPECT_EQ(a.GetSpacing(), 110);
    EXPECT_EQ(a.GetOrigin(), 0);

    g.SetSpacingSeconds(2.5f, 441);
    EXPECT_EQ(g.GetOrigin(), 441);
    EXPECT_EQ(g.GetSpacing(), 110250);
}

TEST(SGridTest, SpacingZeroAndOriginAlignAreSafe)
{
    SGrid g(0, 100);
    g.AlignTo(20);  // the nearest line is the origin: the grid stays as it is
    EXPECT_EQ(g.GetSpacing(), 100);

    SGrid empty(500, 0);
    ASSERT_EQ(empty.GetSpacing(), 0);
    // A spacing of 0 has no lines. The answers are fixed values, so callers need no check of their
    // own before asking.
    EXPECT_EQ(empty.PrevLine(700), -1);
    EXPECT_EQ(empty.NextLine(700), -1);
    EXPECT_EQ(empty.NearestLine(700), -1);
    EXPECT_EQ(empty.GetLineIndex(700), 0);
    EXPECT_FALSE(empty.GetCell(700).IsValid());
    EXPECT_EQ(empty.GetBeatsPerMinute(4), 0.0f);
    empty.AlignTo(700);
    EXPECT_EQ(empty.GetSpacing(), 0);

    // 100000 seconds are 4,410,000,000 samples, more than an int32_t holds; a wrapped result could
    // turn negative or zero.
    g.SetSpacingSeconds(100000.0f, 0);  // beyond the sample range: cut, no overflow
    EXPECT_GT(g.GetSpacing(), 0);
}

TEST(SBitFlagsTest, SetToggleClear)
{
    SBitFlags f(0x1);
    // The return value tells whether the word changed: 0x1 becomes 0x5 here, and setting the same
    // bits again returns false.
    EXPECT_TRUE(f.SetBits(0x5, true));
    EXPECT_EQ(f.GetFlags(), 0x5u);
    EXPECT_FALSE(f.SetBits(0x5, true));
    EXPECT_TRUE(f.ToggleBits(0x5));
    EXPECT_EQ(f.GetFlags(), 0x0u);
    EXPECT_TRUE(f.ToggleBits(0x5));
    EXPECT_EQ(f.GetFlags(), 0x5u);
    EXPECT_TRUE(f.SetBits(0x4, false));
    EXPECT_EQ(f.GetFlags(), 0x1u);
    // Clearing a mask of which only some bits are set clears those: the word changes.
    EXPECT_TRUE(f.SetBits(0x5, false));
    EXPECT_EQ(f.GetFlags(), 0x0u);
    EXPECT_FALSE(f.SetBits(0x5, false));
    f.SetBits(0xF0, true);
    // Bits of the mask that are not set are ignored, so 0xFF clears 0xF0 completely.
    f.ClearBits(0xFF);
    EXPECT_EQ(f.GetFlags(), 0x0u);
}

}  // namespace
