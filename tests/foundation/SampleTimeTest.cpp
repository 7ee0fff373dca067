/*
 * Checks how a count of samples is split into time units and written as a time code with frames.
 * The frame rate normally comes from the global DisplayFrameRate, which several tests change and
 * the fixture resets afterwards.
 */
#include "foundation/SampleTime.h"

#include <gtest/gtest.h>

namespace {

// Restores the display frame rate after each test.
class SampleTimeTest : public ::testing::Test
{
protected:
    void TearDown() override { DisplayFrameRate = kDefaultFrameRate; }
};

TEST_F(SampleTimeTest, SplitsTheCount)
{
    const SampleTime t(kSamplesPerHour + 2 * kSamplesPerMinute + 3 * kSamplesPerSecond + 17);
    EXPECT_EQ(t.hours, 1);
    EXPECT_EQ(t.minutes, 2);
    EXPECT_EQ(t.seconds, 3);
    EXPECT_EQ(t.remaining, 17);
}

TEST_F(SampleTimeTest, FormatsAtEachDisplayRate)
{
    struct Case { const char* name; int32_t rate; int32_t samples; int decimals; bool forceLong; bool minus; const char* text; };
    // The short form is minutes, seconds and frames; hours appear from one hour on or when forced.
    // Samples per frame are cut to a whole number: 44100 / 24 = 1837.5 counts as 1837. Decimals
    // are cut as well, so 1469 of 1470 samples give .99.
    const Case cases[] = {
        {"zero, short", 30, 0, 0, false, false, "00:00:00"},
        {"one hour takes the long form", 30, 158760000, 0, false, false, "01:00:00:00"},
        {"1:01 and a frame at 30", 30, 2646000 + 44100 + 1470, 0, false, false, "01:01:01"},
        {"sub-frame decimals", 30, 1469, 2, false, false, "00:00:00.99"},
        {"none, long", 30, -1, 0, true, false, "--:--:--:--"},
        {"none, short", 30, -1, 0, false, false, "--:--:--"},
        {"minus sign on request", 30, 44100, 0, false, true, "-00:01:00"},
        {"forced long", 30, 44100 + 2940, 0, true, false, "00:00:01:02"},
        {"24 fps: 1837 per frame", 24, 3 * 1837, 0, false, false, "00:00:03"},
        {"24 fps: just short of a frame", 24, 3 * 1837 - 1, 0, false, false, "00:00:02"},
        {"25 fps: 1764 per frame", 25, 44100 + 24 * 1764, 0, false, false, "00:01:24"},
        {"25 fps: one decimal", 25, 882, 1, false, false, "00:00:00.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayFrameRate = c.rate;
        EXPECT_EQ(FormatSampleTime(c.samples, c.decimals, c.forceLong, c.minus), c.text);
    }
}

TEST_F(SampleTimeTest, ExplicitRateAndResolve)
{
    DisplayFrameRate = 25;
    // 1470 samples are one full frame at 30, but less than the 1764 of a frame at 25, which -1
    // selects through the display rate.
    EXPECT_EQ(FormatSampleTime(1470, 0, false, false, 30), "00:00:01");
    EXPECT_EQ(FormatSampleTime(1470, 0, false, false, -1), "00:00:00");
    int32_t rate = -1;
    ResolveFrameRate(rate);
    EXPECT_EQ(rate, 25);
    rate = 24;
    ResolveFrameRate(rate);
    EXPECT_EQ(rate, 24);
}

TEST_F(SampleTimeTest, UnusableRatesCountAtTheDefaultRate)
{
    // A preference missing or damaged on disk gives 0 or nonsense: no division by zero.
    for (int32_t rate : {0, -7, 44101, INT32_MAX}) {
        SCOPED_TRACE(rate);
        DisplayFrameRate = rate;
        // 44101 is one above the samples in a second, so a whole-number division would give 0
        // samples per frame. The default rate of 30 gives 44100 / 30 = 1470 instead.
        EXPECT_EQ(SamplesPerFrame(-1), 1470);
        EXPECT_EQ(FormatSampleTime(2646000 + 44100 + 1470 + 1469, 2, true), "00:01:01:01.99");
    }
}

}  // namespace
