// The strip view's decisions without a window: scroll sizes, zooming that keeps the start, the end
// or the centre in place, placements, and what a drag over the view may do.
#include "TimelineFakes.h"

#include "timeline/SStripViewport.h"

#include <gtest/gtest.h>

namespace {

/** A view 1000 x 400 on a timeline of a ten-minute document at 60 %. */
struct ViewFixture
{
    ViewFixture()
    {
        document.displayLength = 26460000;
        pane.BuildTimelineSet();
        pane.AttachStrips(&document);
        view.SetClientSize(1000, 400);
        view.SetStripPane(&pane, true);
    }

    TimelineTestCore core;
    RecordingDocument document;
    STimelineStripTNP pane;
    SStripViewport view;
};

} // namespace

TEST(SStripViewportTest, ScrollSizesLeaveRoomToScrollTheEndToTheLeftEdge)
{
    ViewFixture f;
    const int32_t endX = 26460000 / 6484;
    EXPECT_EQ(f.view.GetEndX(), endX);
    EXPECT_EQ(f.view.GetTotalWidth(), endX + 1000);
    EXPECT_EQ(f.view.GetMaxScrollX(), endX);
    EXPECT_EQ(f.view.GetTotalHeight(), f.pane.SumHeights(0));
    EXPECT_EQ(f.view.GetPageWidth(), 800);
    EXPECT_EQ(f.pane.GetVisibleRect(), (SRect{0, 0, 1000, 400}));
    EXPECT_TRUE(f.view.ScrollTo(5000, 0));
    EXPECT_EQ(f.pane.GetVisibleRect(), (SRect{endX, 0, endX + 1000, 400}));  // kept within the range
}

TEST(SStripViewportTest, ZoomKeepsTheStartTheEndOrTheCentreInPlace)
{
    ViewFixture start;
    start.view.SetZoomPercent(80);
    EXPECT_EQ(start.view.GetScrollX(), 0);

    ViewFixture end;
    end.view.ScrollTo(end.view.GetEndX() - 500, 0);
    end.view.SetZoomPercent(70);
    EXPECT_EQ(end.view.GetEndX(), end.view.GetScrollX() + 1000 - 10);

    ViewFixture centre;
    centre.view.SetZoomPercent(90);  // the start stays: 2000 pixels in, then zoom out from there
    centre.view.ScrollTo(centre.view.GetEndX() / 2 - 500, 0);
    const int32_t timeAtCentre = centre.pane.XToTime(centre.view.GetScrollX() + 500);
    centre.view.SetZoomPercent(95);
    const int32_t after = centre.pane.XToTime(centre.view.GetScrollX() + 500);
    EXPECT_NEAR(after, timeAtCentre, 2 * centre.pane.GetSamplesPerPixel());
}

TEST(SStripViewportTest, ScrollsTimesIntoViewAtPlacements)
{
    ViewFixture f;
    f.view.SetZoomPercent(100);  // 100 samples per pixel
    EXPECT_FALSE(f.view.ScrollToTime(50000, SStripViewport::kCentreIfHidden));  // visible already
    EXPECT_TRUE(f.view.ScrollToTime(500000, SStripViewport::kCentreIfHidden));
    EXPECT_EQ(f.view.GetScrollX(), 5000 - 500);
    f.view.ScrollToTime(500000, SStripViewport::kNearRightEdge);
    EXPECT_EQ(f.view.GetScrollX(), 5000 - 990);
    f.view.ScrollToTime(500000, 30);
    EXPECT_EQ(f.view.GetScrollX(), 5000 - 30);
    EXPECT_TRUE(f.view.IsTimeVisible(500000));
    EXPECT_FALSE(f.view.IsStartVisible());
}

TEST(SStripViewportTest, ZoomToRangeShowsTheRangeOnePercentOut)
{
    ViewFixture f;
    f.view.ZoomToRange(2646000, 2646000 + 1000 * 1000);  // asks for 1000 samples per pixel
    EXPECT_EQ(f.pane.GetZoomPercent(), 85 - 1);  // 1000 samples per pixel is 85 %
    EXPECT_EQ(f.view.GetScrollX(), f.pane.TimeToX(2646000) - 2);
    f.view.ZoomAll();
    EXPECT_EQ(f.view.GetScrollX(), 0);
}

TEST(SStripViewportTest, OwnPaneWhileNothingIsShownAndDropsOnlyWhereAccepted)
{
    ViewFixture f;
    using Effect = SStripViewport::DropEffect;
    EXPECT_EQ(f.view.DragOverEffect(true, false, false), Effect::Move);
    EXPECT_EQ(f.view.DragOverEffect(false, true, true), Effect::Copy);
    EXPECT_EQ(f.view.DragOverEffect(false, false, false), Effect::None);
    f.view.SetStripPane(&f.pane, false);  // the blocking mode
    EXPECT_EQ(f.view.DragOverEffect(true, true, false), Effect::None);

    f.view.SetStripPane(nullptr, false);
    EXPECT_TRUE(f.view.ShowsOwnPane());
    EXPECT_TRUE(f.view.GetPane().GetStrips().empty());
    EXPECT_TRUE(f.view.GetPane().MouseDown({10, 10}, kModLeftButton, 0));  // nothing to edit
    EXPECT_EQ(f.pane.GetDrawPass().GetWindow(), nullptr);
}
