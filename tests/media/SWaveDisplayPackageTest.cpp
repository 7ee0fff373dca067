#include "media/SSegmentedRange.h"
#include "media/SWaveDisplayPackage.h"

#include "WaveTestSound.h"
#include "fakes/FakeClockService.h"
#include "fakes/TestCore.h"
#include "fakes/MovieTestSupport.h"

#include "media/SMediaLayer.h"
#include "media/SMovie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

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

namespace {

// A movie's sound as a source sequence reads it; `afterRead` runs after each read.
class MovieSound : public SSoundSampleSource
{
public:
    explicit MovieSound(const SMovieWrapper& movie) : m_movie(movie) {}
    int32_t ReadSoundSamples(const SRange& range, SSoundPackage& package) override
    {
        const int32_t n = m_movie.GetSoundSamples(range, package, nullptr);
        if (afterRead)
            afterRead();
        return n;
    }
    std::function<void()> afterRead;

private:
    const SMovieWrapper& m_movie;
};

// The frames as a plain walk makes them: the sound read segment by segment, each read walked by a
// segmented range divided into n / 100 parts, and every sample of each part compared one by one.
std::vector<SFloatFrame> WalkedFrames(SSoundSampleSource& source, const SRange& range)
{
    std::vector<SFloatFrame> frames(size_t(range.GetLength() / 100 + 1));
    SSoundPackage package;
    SSegmentedRange segments(range);
    segments.SetSegmentLength(SWaveDisplayPackage::kLoadSegmentLength);
    size_t frame = 0;
    for (;;) {
        const SRange segment = segments.NextSegment();
        const int32_t n = source.ReadSoundSamples(segment, package);
        if (n < 1)
            break;
        segments.SetCurrentLength(n);
        const int16_t* samples = package.GetFrames();
        SSegmentedRange parts(SRange(0, n - 1));
        parts.DivideInto(n / 100);
        do {
            const SRange& part = parts.NextSegment();
            if (frame >= frames.size())
                break;
            int32_t peaks[4] = {0, 0, 0, 0};
            for (int32_t i = part.first; i <= part.last; ++i)
                for (int c = 0; c < 2; ++c) {
                    peaks[2 * c] = std::max<int32_t>(peaks[2 * c], samples[2 * i + c]);
                    peaks[2 * c + 1] = std::min<int32_t>(peaks[2 * c + 1], samples[2 * i + c]);
                }
            frames[frame++] = {peaks[0] / 32768.0f, peaks[1] / 32768.0f, peaks[2] / 32768.0f, peaks[3] / 32768.0f};
        } while (!parts.IsLastSegment());
        if (segments.IsLastSegment())
            break;
    }
    return frames;
}

// Noise with full-scale spikes now and then (on a part's last sample among others), as 8-, 16- or
// 24-bit little-endian PCM.
movietest::Bytes NoisePcm(int64_t frames, int channels, int bits)
{
    movietest::Bytes pcm;
    uint32_t noise = 7;
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            noise = noise * 1664525u + 1013904223u;
            int32_t v = int32_t(noise >> 8) - (1 << 23);  // 24 bits
            v = v / (c + 1 + int32_t(f / 50000 % 3));
            if (f % 1237 == 99)
                v = c == 0 ? (1 << 23) - 1 : -(1 << 23);
            if (bits == 8) {
                pcm.push_back(uint8_t((v >> 16) + 128));
            } else {
                for (int b = 24 - bits; b < 24; b += 8)
                    pcm.push_back(uint8_t(v >> b));
            }
        }
    return pcm;
}

}  // namespace

// The overview of a sound file read through its movie holds the same frames as the plain walk, for
// each sample format, mono and stereo, lengths shorter than a frame, shorter than a part and not a
// multiple of the 5-second segment, and ranges that start inside the sound.
TEST(SWaveDisplayPackageTest, FramesOfSoundFilesMatchThePlainWalk)
{
    struct Case { int channels; int bits; int64_t frames; SRange range; };
    const int32_t segment = SWaveDisplayPackage::kLoadSegmentLength;
    const Case cases[] = {
        {2, 16, 2 * segment + 12345, SRange(0, 2 * segment + 12344)},
        {1, 16, segment + 777, SRange(0, segment + 776)},
        {2, 8, segment + 151, SRange(0, segment + 150)},
        {1, 8, 99, SRange(0, 98)},
        {2, 24, segment + 201, SRange(0, segment + 200)},
        {1, 24, 150, SRange(0, 149)},
        {2, 16, segment, SRange(0, segment - 1)},
        {2, 16, segment + 5000, SRange(3333, segment + 3332)},  // an element's range
        {2, 16, 70000, SRange(100, 199)},
    };
    StartQuickTime(false, 0, false);
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits, " << c.frames
                                        << " frames");
        const std::string path = folder.Write(
            "sound.wav", movietest::Riff({{"fmt ", movietest::FormatBody(1, c.channels, 44100, c.bits)},
                                          {"data", NoisePcm(c.frames, c.channels, c.bits)}}));
        SMovie movie;
        ASSERT_EQ(movie.OpenFromFile(SFileSpec(path)), 0);
        ASSERT_EQ(movie.GetDuration(), c.frames);
        MovieSound sound(movie);
        SWaveDisplayPackage overview;
        overview.Build(sound, c.range);
        const std::vector<SFloatFrame> walked = WalkedFrames(sound, c.range);
        ASSERT_EQ(size_t(overview.GetFrameCount()), walked.size());
        for (size_t f = 0; f < walked.size(); ++f)
            ASSERT_EQ(overview.GetFrame(int32_t(f)), walked[f]) << "frame " << f;
        // The spikes reach full scale (8-bit sound stops a step short).
        if (c.bits > 8 && c.frames > 1237 && c.range.first == 0) {
            EXPECT_EQ(overview.GetFrame(0).ch1Max, 32767 / 32768.0f);
        }
        movie.DisposeMovie();
    }
    StopQuickTime();
}

// A build started while another is reading (a source that builds an overview of its own) reads
// into a buffer of its own: the outer build's sound stays as it was read.
TEST(SWaveDisplayPackageTest, NestedBuildsKeepTheirOwnSound)
{
    StartQuickTime(false, 0, false);
    TempFolder folder;
    const int32_t length = 2 * SWaveDisplayPackage::kLoadSegmentLength + 300;
    SMovie loud, quiet;
    ASSERT_EQ(loud.OpenFromFile(SFileSpec(folder.Write("loud.wav", movietest::Wave(44100, 2, movietest::Pcm16(
                  length, [](int64_t, int) { return int16_t(30000); }))))), 0);
    ASSERT_EQ(quiet.OpenFromFile(SFileSpec(folder.Write("quiet.wav", movietest::Wave(44100, 2, movietest::Pcm16(
                  length, [](int64_t, int) { return int16_t(-100); }))))), 0);
    MovieSound outer(loud), inner(quiet);
    SWaveDisplayPackage nested;
    outer.afterRead = [&] { nested.Build(inner, SRange(0, length - 1)); };
    SWaveDisplayPackage overview;
    overview.Build(outer, SRange(0, length - 1));
    for (int32_t f : {0, 2205, overview.GetFrameCount() - 2}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(overview.GetFrame(f), (SFloatFrame{30000 / 32768.0f, 0.0f, 30000 / 32768.0f, 0.0f}));
        EXPECT_EQ(nested.GetFrame(f), (SFloatFrame{0.0f, -100 / 32768.0f, 0.0f, -100 / 32768.0f}));
    }
    loud.DisposeMovie();
    quiet.DisposeMovie();
    StopQuickTime();
}
