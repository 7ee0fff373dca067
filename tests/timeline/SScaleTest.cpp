// The time scale: the zoom limits, the percent mapping and its exact round trip, the tick choice,
// snapping and the pixel conversions.
#include "timeline/SScale.h"

#include <gtest/gtest.h>

namespace {

/** A scale with the limits of a timeline pane. */
SScale TimelineScale(double maximum)
{
    SScale scale;
    scale.SetLimits(100.0, maximum);
    return scale;
}

} // namespace

TEST(SScaleTest, NewScaleStartsAtTheMinimumWithItsTicks)
{
    SScale scale;
    EXPECT_EQ(scale.GetSamplesPerPixel(), 100.0);
    EXPECT_EQ(scale.GetMinorTick(), 7350.0);
    EXPECT_EQ(scale.GetMajorTick(), 22050.0);
    EXPECT_EQ(scale.GetTickCount(), 12);
    EXPECT_EQ(scale.GetTick(11), 158760000.0);
}

TEST(SScaleTest, EdgeCases)
{
    SScale scale = TimelineScale(40000.0);
    EXPECT_TRUE(scale.SetZoomPercent(60));
    EXPECT_EQ(scale.GetSamplesPerPixel(), 6484.0);
    EXPECT_EQ(scale.GetZoomPercent(), 60);

    scale.SetZoomPercent(150);
    EXPECT_EQ(scale.GetSamplesPerPixel(), 100.0);
    scale.SetZoomPercent(-5);
    EXPECT_EQ(scale.GetSamplesPerPixel(), 40000.0);
    EXPECT_EQ(scale.GetZoomPercent(), 0);

    // The same value again changes nothing.
    EXPECT_FALSE(scale.SetSamplesPerPixel(40000.0));
    EXPECT_FALSE(scale.SetSamplesPerPixel(1e9));  // clamped to the present maximum

    SScale wide;
    wide.SetSamplesPerPixel(99000.0);
    EXPECT_EQ(wide.GetMinorTick(), 2646000.0);
    EXPECT_EQ(wide.GetMajorTick(), 13230000.0);
    wide.SetSamplesPerPixel(1.0);  // the smallest pair the limits allow at 100
    EXPECT_EQ(wide.GetMinorTick(), 7350.0);
}

TEST(SScaleTest, PercentRoundTripIsExactForEveryPercent)
{
    for (double maximum : {40000.0, 99000.0}) {
        SScale scale = TimelineScale(maximum);
        for (int p = 0; p <= 100; ++p) {
            scale.SetZoomPercent(p);
            EXPECT_EQ(scale.GetZoomPercent(), p) << "maximum " << maximum << " percent " << p;
        }
        // One percent out from every percent moves the zoom (93 % and 97 % once stuck).
        for (int p = 100; p >= 1; --p) {
            scale.SetZoomPercent(p);
            EXPECT_TRUE(scale.ZoomBy(-1)) << p;
        }
    }
}

TEST(SScaleTest, SnapsAndTicks)
{
    SScale scale;  // minor 7350, major 22050
    EXPECT_EQ(scale.SnapDown(7349.99), 7350.0);
    EXPECT_EQ(scale.SnapDown(7340.0), 0.0);
    EXPECT_EQ(scale.NextTick(7350.0), 14700.0);
    EXPECT_TRUE(scale.IsMajorTick(44100.0));
    EXPECT_FALSE(scale.IsMajorTick(7350.0));
}

TEST(SScaleTest, PixelsAndTimesCutTowardZero)
{
    SScale scale;
    scale.SetSamplesPerPixel(6484.0);
    EXPECT_EQ(scale.XToTime(3), 19452);
    EXPECT_EQ(scale.TimeToX(6483), 0);
    EXPECT_EQ(scale.TimeToX(-6483), 0);
    EXPECT_EQ(scale.XToTime(-1), -6484);
    // Far pixels do not overflow.
    EXPECT_EQ(scale.XToTime(2000000000), 2147483647);
    EXPECT_FLOAT_EQ(SScale::SamplesToSeconds(44100), 1.0f);
}

TEST(SScaleTest, FitsTheTotalOnlyWhenItIsWider)
{
    SScale scale;  // ten minutes at 100 samples per pixel: 264600 pixels
    EXPECT_FALSE(scale.ShrinkToFit(300000));
    EXPECT_TRUE(scale.ShrinkToFit(32000));
    EXPECT_EQ(scale.GetSamplesPerPixel(), 264600.0 * 100.0 / 32000.0);
    EXPECT_FALSE(scale.ShrinkToFit(32000));
    EXPECT_FALSE(scale.FitTotalIn(0));
}
