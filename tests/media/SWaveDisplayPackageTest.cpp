#include "media/SSegmentedRange.h"
#include "media/SWaveDisplayPackage.h"

#include "WaveTestSound.h"
#include "fakes/FakeClockService.h"
#include "fakes/TestCore.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A square wave with one-sample spikes on the last sample of some 100-sample frames, where a scan
// that stops short of a part's last sample would miss them.
int16_t Square(int32_t i, int channel)
{
    if (i % 100 == 99 && (i / 100) % 7 == 3)
        return channel == 0 ? int16_t(32767) : int16_t(-32768);
    const bool high = (i / 37) % 2 == 0;
    return channel == 0 ? int16_t(high ? 20000 : -15000) : int16_t(high ? -8000 : 12000);
}

// The frame of samples [first, last] computed directly.
SFloatFrame DirectFrame(const WaveTestSound& sound, int32_t first, int32_t last)
{
    SFloatFrame f;
    for (int32_t i = first; i <= last; ++i) {
        const float a = sound.value(i, 0) / 32768.0f, b = sound.value(i, 1) / 32768.0f;
        f.ch1Max = std::max(f.ch1Max, a);
        f.ch1Min = std::min(f.ch1Min, a);
        f.ch2Max = std::max(f.ch2Max, b);
        f.ch2Min = std::min(f.ch2Min, b);
    }
    return f;
}

void ExpectNear(const SFloatFrame& got, const SFloatFrame& want)
{
    EXPECT_NEAR(got.ch1Max, want.ch1Max, 1e-5);
    EXPECT_NEAR(got.ch1Min, want.ch1Min, 1e-5);
    EXPECT_NEAR(got.ch2Max, want.ch2Max, 1e-5);
    EXPECT_NEAR(got.ch2Min, want.ch2Min, 1e-5);
}

}  // namespace

TEST(SSegmentedRangeTest, WalksSegmentsAndCutsTheLast)
{
    SSegmentedRange walk(SRange(10, 259));
    walk.SetSegmentLength(100);
    std::vector<SRange> seen;
    do {
        seen.push_back(walk.NextSegment());
    } while (!walk.IsLastSegment());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], SRange(10, 109));
    EXPECT_EQ(seen[1], SRange(110, 209));
    EXPECT_EQ(seen[2], SRange(210, 259));
    EXPECT_EQ(walk.GetPercentDone(), 80);

    // 250 frames in 2 parts: 125 each.
    SSegmentedRange parts(SRange(0, 249));
    parts.DivideInto(2);
    EXPECT_EQ(parts.NextSegment(), SRange(0, 124));
    EXPECT_EQ(parts.NextSegment(), SRange(125, 249));
    EXPECT_TRUE(parts.IsLastSegment());
}

// Frames of 100 samples over whole 5-second segments; the shorter last read is cut into parts of
// n / (n / 100) samples; every sample of a part counts, the spikes on its last sample included.
TEST(SWaveDisplayPackageTest, FramesHoldEachPartsPeaks)
{
    TestCore core;
    WaveTestSound sound(2 * 220500 + 250, Square);
    SWaveDisplayPackage overview;
    overview.Build(sound, SRange(0, sound.length - 1));

    ASSERT_EQ(overview.GetFrameCount(), sound.length / 100 + 1);
    for (int32_t f = 0; f < 4410; ++f) {
        SCOPED_TRACE(f);
        ExpectNear(overview.GetFrame(f), DirectFrame(sound, f * 100, f * 100 + 99));
    }
    ExpectNear(overview.GetFrame(4410), DirectFrame(sound, 441000, 441124));
    ExpectNear(overview.GetFrame(4411), DirectFrame(sound, 441125, 441249));
    EXPECT_EQ(overview.GetFrame(4412), SFloatFrame());
    EXPECT_EQ(overview.GetFrame(3).ch1Max, 32767 / 32768.0f);
    EXPECT_EQ(overview.GetFrame(3).ch2Min, -1.0f);

    ASSERT_FALSE(core.status.empty());
    EXPECT_EQ(core.status.front(), std::make_pair(std::string("Loading Wave"), 0));
    EXPECT_EQ(core.status.back(), std::make_pair(std::string(), 0));
}

TEST(SWaveDisplayPackageTest, RangeLimit)
{
    WaveTestSound sound(39690001, [](int32_t, int) { return int16_t(1000); });
    SWaveDisplayPackage overview;
    overview.Build(sound, SRange(0, 39690000));
    EXPECT_EQ(overview.GetFrameCount(), 1);
    EXPECT_EQ(overview.GetFrame(0), SFloatFrame());
    EXPECT_EQ(sound.reads, 0);

    overview.Build(sound, SRange(0, 39689999));
    EXPECT_EQ(overview.GetFrameCount(), 396901);
    EXPECT_EQ(overview.GetFrame(396899).ch1Max, 1000 / 32768.0f);
    EXPECT_EQ(overview.GetFrame(396900), SFloatFrame());
}

// A column is the plain average of the frames it covers, at any zoom and offset; columns past the
// end repeat the last frame.
TEST(SWaveDisplayPackageTest, PeaksPerPixelAverageTheFramesUnderThem)
{
    WaveTestSound sound(30 * 220500, Square);
    SWaveDisplayPackage overview;
    overview.Build(sound, SRange(0, sound.length - 1));
    const int32_t frames = overview.GetFrameCount();

    struct Case { double samplesPerPixel; int32_t offset; };
    const Case cases[] = {{50, 0}, {100, 0}, {1000, 300}, {1234.5, 0}, {66150, 12345}, {3307.5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samplesPerPixel);
        overview.SetScale(c.samplesPerPixel);
        overview.SetOffset(c.offset);
        const double fpp = c.samplesPerPixel / 100;
        for (int32_t p = 0; p < 2100; p += 7) {
            const auto first = int32_t(p * fpp + c.offset / 100);
            int32_t a = std::min(first, frames - 1);
            int32_t b = std::max(std::min(int32_t(first + fpp - 1.0), frames - 1), a);
            SFloatFrame want;
            for (int32_t f = a; f <= b; ++f) {
                const SFloatFrame d = f < frames - 1 ? DirectFrame(sound, f * 100, f * 100 + 99) : SFloatFrame();
                want.ch1Max += d.ch1Max / float(b - a + 1);
                want.ch1Min += d.ch1Min / float(b - a + 1);
                want.ch2Max += d.ch2Max / float(b - a + 1);
                want.ch2Min += d.ch2Min / float(b - a + 1);
            }
            ExpectNear(overview.GetPeakAt(p), want);
        }
    }

    // At 50 samples per pixel pixels 0 and 1 both show frame 0 at full height.
    overview.SetScale(50);
    overview.SetOffset(0);
    ExpectNear(overview.GetPeakAt(0), overview.GetFrame(0));
    ExpectNear(overview.GetPeakAt(1), overview.GetFrame(0));
    // Past the end: the last frame.
    overview.SetFrame(frames - 1, {0.5f, -0.25f, 0.125f, -1.0f});
    ExpectNear(overview.GetPeakAt(1'000'000), {0.5f, -0.25f, 0.125f, -1.0f});
}

TEST(SWaveDisplayPackageTest, EmptyOverviewAnswersSilence)
{
    SWaveDisplayPackage overview;
    overview.SetScale(1000);
    EXPECT_EQ(overview.GetPeakAt(5), SFloatFrame());
}

// Escape, polled before each 5-second read, stops the build; what was not read stays silent.
TEST(SWaveDisplayPackageTest, EscapeCancelsTheBuild)
{
    FakeClockService clock;
    StFakeClock installed(clock);
    TestCore core;
    WaveTestSound sound(20 * 220500, [](int32_t, int) { return int16_t(16384); });
    sound.afterRead = [&](int reads) {
        if (reads == 2)
            clock.down.insert(SClockService::Key::Escape);
    };
    SWaveDisplayPackage overview;
    overview.Build(sound, SRange(0, sound.length - 1));
    EXPECT_EQ(sound.reads, 2);
    EXPECT_EQ(overview.GetFrame(2 * 2205 - 1).ch1Max, 0.5f);
    EXPECT_EQ(overview.GetFrame(2 * 2205), SFloatFrame());
    EXPECT_EQ(core.status.back(), std::make_pair(std::string(), 0));
}

TEST(SWaveDisplayPackageTest, SharedHoldersDeleteTheLast)
{
    const int32_t before = SWaveDisplayPackage::GetLiveCount();
    auto* overview = new SWaveDisplayPackage;
    overview->SetSharedCount(1);
    CountLiveWaveDisplays(true);
    {
        SSharedWaveDisplay source, element;
        source.Adopt(overview);
        element.Take(overview);
        EXPECT_EQ(element.GetCounter(), 2);
        source.Release();
        EXPECT_EQ(element.GetCounter(), 1);
        EXPECT_EQ(SWaveDisplayPackage::GetLiveCount(), before + 1);
    }
    EXPECT_EQ(SWaveDisplayPackage::GetLiveCount(), before);
}
