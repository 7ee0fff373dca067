// The strip pane and the timeline container: fitting heights, layout and hit-testing, redraws by
// mask, the view updates of the document, the scale's total, nudge steps and snap tolerance, and a
// pane without a window.
#include "TimelineFakes.h"

#include "fakes/FakeClockService.h"
#include "foundation/SampleTime.h"

#include <gtest/gtest.h>

namespace {

// A hidden strip counts as 0 whatever height it keeps, so each row of the table below has an entry
// for all nine strips.
std::vector<int32_t> Heights(const SStripPane& pane)
{
    std::vector<int32_t> heights;
    for (const SStrip* strip : pane.GetStrips())
        heights.push_back(strip->IsVisible() ? strip->GetHeight() : 0);
    return heights;
}

} // namespace

TEST(SStripPaneTest, FitsHeightsToTheWindow)
{
    struct Case
    {
        const char* name;
        int32_t total;
        bool waves;
        std::vector<int32_t> heights;  // ruler, markers, locate, insert, sequence, insert, waves, volume
        int32_t reached;
    };
    // The heights are added in full, without taking off the line neighbours share. The first six
    // strips come to 108 in every row, so 400 leaves 292: the volume keeps 100 and each wave gets
    // 96. For 150 without waves, 42 is left for the volume. When the limits stop the fitting, the
    // height reached differs from the total asked for.
    const Case cases[] = {
        {"the defaults fit exactly", 368, true, {22, 16, 16, 5, 44, 5, 80, 80, 100}, 368},
        {"taller: the waves grow in turn", 400, true, {22, 16, 16, 5, 44, 5, 96, 96, 100}, 400},
        {"growing stops at the maxima", 2000, true, {22, 16, 16, 5, 44, 5, 200, 200, 100}, 608},
        {"shrinking stops at the minima", 150, true, {22, 16, 16, 5, 44, 5, 30, 30, 30}, 198},
        {"without waves the volume still shrinks", 150, false, {22, 16, 16, 5, 44, 5, 0, 0, 42}, 150},
        {"without waves down to its minimum", 100, false, {22, 16, 16, 5, 44, 5, 0, 0, 30}, 138},
        {"without waves nothing grows past 208", 400, false, {22, 16, 16, 5, 44, 5, 0, 0, 100}, 208},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimelineFixture f;
        f.pane.SetWaveDisplay(c.waves);
        EXPECT_EQ(f.pane.FitHeights(c.total), c.reached);
        EXPECT_EQ(Heights(f.pane), c.heights);
    }
}

TEST(SStripPaneTest, NeighboursShareALineAndHiddenStripsAreNeverHit)
{
    TimelineFixture f;
    f.pane.SetWaveDisplay(false);
    f.pane.LayoutStrips();
    EXPECT_EQ(f.pane.GetRuler().GetTop(), 0);
    EXPECT_EQ(f.pane.GetMarkersStrip().GetTop(), 21);
    // Hidden strips are parked at 100000, far below the visible ones. The point tested there below
    // shows that a hidden strip is refused even at its own place.
    EXPECT_EQ(f.pane.GetFirstWave().GetTop(), 100000);
    // y 21 is the ruler's last line and the markers strip's first: the upper strip wins.
    EXPECT_EQ(f.pane.StripAtPoint({5, 21}), &f.pane.GetRuler());
    EXPECT_EQ(f.pane.StripAtPoint({5, 22}), &f.pane.GetMarkersStrip());
    EXPECT_EQ(f.pane.StripAtPoint({5, 100000}), nullptr);
    const SStrip& volume = f.pane.GetVolumeStrip();
    // Top plus height is the first line below the last strip, so it already belongs to none.
    EXPECT_EQ(f.pane.StripAtPoint({5, volume.GetTop() + volume.GetHeight()}), nullptr);
}

TEST(SStripPaneTest, RedrawsByMaskAndMovesThePlayheadIndicators)
{
    TimelineFixture f;
    f.document.displayLength = 441000;
    f.pane.UpdateViews(kMaskMarkers | kMaskVolume, 0);
    ASSERT_EQ(f.window.invalidated.size(), 2u);
    EXPECT_EQ(f.window.invalidated[0].top, f.pane.GetMarkersStrip().GetTop());
    EXPECT_EQ(f.window.invalidated[1].top, f.pane.GetVolumeStrip().GetTop());
    // The last sample of the display length, 441000 - 1; it is brought up to date although the
    // mask names only markers and volume.
    EXPECT_EQ(f.pane.GetRuler().GetEndMark(), 440999);

    f.window.invalidated.clear();
    f.pane.UpdateViews(kMaskPlayhead, 64840);  // x 10 at 60 %
    EXPECT_EQ(f.pane.GetLocateStrip().GetIndicatorTime(), 64840);
    EXPECT_EQ(f.pane.GetSequenceStrip().GetIndicatorTime(), 64840);
    EXPECT_EQ(f.pane.GetFirstWave().GetIndicatorTime(), 64840);
    EXPECT_EQ(f.pane.GetSecondWave().GetIndicatorTime(), 64840);
    EXPECT_EQ(f.pane.GetUpperInsert().GetIndicatorTime(), -1);
    // Only the new places: the old time was none. Nothing outside the four strips.
    for (const SRect& r : f.window.invalidated)
        EXPECT_TRUE(r.left <= 10 && r.right > 10) << r.left << ".." << r.right;
    // One rect each for the locate strip, the sequence strip and the two waves; the insert strips
    // answer to another mask bit.
    EXPECT_EQ(f.window.invalidated.size(), 4u);

    f.window.invalidated.clear();
    f.pane.UpdateViews(kMaskPlayhead, 64840);  // the same time again: nothing to paint
    EXPECT_TRUE(f.window.invalidated.empty());
    f.pane.UpdateViews(kMaskInsertLocation, 5000);
    EXPECT_EQ(f.pane.GetUpperInsert().GetIndicatorTime(), 5000);
    EXPECT_EQ(f.pane.GetLowerInsert().GetIndicatorTime(), 5000);
}

TEST(SStripPaneTest, TotalLengthIsAtLeastFifteenSeconds)
{
    STimelineStripTNP pane;
    // 15 seconds at 44100 samples a second are 661500, used even with no document attached.
    EXPECT_EQ(pane.GetTotalLength(), 661500.0);
    EXPECT_EQ(pane.GetZoomPercent(), 60);
    EXPECT_EQ(pane.GetSamplesPerPixel(), 6484.0);
    TimelineFixture f;
    f.document.displayLength = 1000;
    EXPECT_EQ(f.pane.GetTotalLength(), 661500.0);
    f.document.displayLength = 10000000;
    EXPECT_EQ(f.pane.GetTotalLength(), 10000000.0);
    TimelineFixture blocking(true);
    EXPECT_EQ(blocking.pane.GetZoomPercent(), 80);
    EXPECT_EQ(blocking.pane.GetStrips().size(), 6u);
}

TEST(SStripPaneTest, NudgeStepAndSnapToleranceFollowKeysAndZoom)
{
    FakeClockService clock;
    StFakeClock installed(clock);
    STimelineStripTNP pane;
    // The frame rate is a global, so it is put back below. Only EXPECT stands in between, because
    // a failing ASSERT would leave the test at once and skip the restore.
    const int32_t savedRate = DisplayFrameRate;
    DisplayFrameRate = 30;
    EXPECT_EQ(pane.GetNudgeStep(true, false), 1470);
    // The first flag is the direction and the second asks for the large step, half a second or
    // 22050 samples; the small step is one frame, 44100 / 30 = 1470.
    EXPECT_EQ(pane.GetNudgeStep(false, true), -22050);
    DisplayFrameRate = 0;  // a damaged preference: no division by zero
    EXPECT_EQ(pane.GetNudgeStep(true, false), 1470);
    clock.down.insert(SClockService::Key::Shift);
    // Shift gives the large step although the second flag is false.
    EXPECT_EQ(pane.GetNudgeStep(true, false), 22050);
    DisplayFrameRate = savedRate;

    // Ten pixels of 6484 samples each. Shift is still held in the fake clock and has no effect
    // here.
    EXPECT_EQ(pane.GetSnapTolerance(), 64840);
    clock.down.insert(SClockService::Key::Alt);
    EXPECT_EQ(pane.GetSnapTolerance(), 0);
}

TEST(SStripPaneTest, PaneWithoutWindowHasNoVisibleRectAndAsksNothing)
{
    STimelineStripTNP pane;
    pane.BuildTimelineSet();
    EXPECT_TRUE(pane.GetVisibleRect().IsEmpty());
    EXPECT_EQ(pane.GetWidthPixels(), 1000);
    pane.RedrawAll();
    pane.GetLocateStrip().SetIndicator(5000, 0.0f);  // moved, only drawn at the next paint
    EXPECT_EQ(pane.GetLocateStrip().GetIndicatorTime(), 5000);

    // Without a current drawing context the paint pass draws nothing.
    pane.Paint(SRect{0, 0, 100, 100});
    FakeDrawContext context;
    {
        // The context is current only inside this block; its end puts back the earlier one, which
        // is none.
        SCrossDrawingMagic current(&context);
        pane.Paint(SRect{0, 0, 100, 100});
    }
    EXPECT_FALSE(context.calls.empty());
    EXPECT_EQ(GetDrawContext(), nullptr);
}
