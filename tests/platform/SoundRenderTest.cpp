// Rendering to 16-bit frames: the block conversion from floats, the paths that copy or add 16-bit
// frames without floats (each must give exactly what mixing in floats gives), the sound handle they
// fill, and a resampler that cannot be set up.
#include "fakes/MovieTestSupport.h"

#include "platform/movie/CMovie.h"
#include "platform/movie/CMovieExport.h"
#include "platform/movie/CMovieOpen.h"
#include "platform/movie/CMovieRenderer.h"
#include "platform/movie/CSampleDescription.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

using namespace movietest;

namespace {

// The conversion one sample at a time through the maths library, as it was done before blocks.
int16_t OneSample(float sample)
{
    const float v = sample * 32768.0f;
    if (std::isnan(v))
        return 0;
    return int16_t(v >= 32767.0f ? 32767 : v <= -32768.0f ? -32768 : std::lrintf(v));
}

TEST(SoundConversionTest, BlocksGiveTheSameSamplesAsOneAtATime)
{
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> in = {0.0f, -0.0f, 1.0f, -1.0f, 2.0f, -2.0f, 1e30f, -1e30f, inf, -inf,
                             std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min()};
    // Halfway cases round to even; the edges of the 16-bit range clip.
    for (float halves : {0.5f, 1.5f, 2.5f, -0.5f, -1.5f, -2.5f, 32766.5f, 32767.5f, -32767.5f, -32768.5f, 32767.0f,
                         -32768.0f, 32766.0f})
        in.push_back(halves / 32768.0f);
    std::mt19937 random(17);
    std::uniform_real_distribution<float> spread(-1.5f, 1.5f);
    while (in.size() < 100003)  // not a whole number of vector lanes
        in.push_back(spread(random));
    std::vector<int16_t> out(in.size());
    ConvertToInt16(in.data(), in.size(), out.data());
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(out[i], OneSample(in[i])) << "sample " << i << " = " << in[i];
    EXPECT_EQ(out[10], 0);  // not a number
}

// A track of 16-bit sound in memory: `channels` channels of value(frame, channel).
CTrack* AddMemoryTrack(CMovie& movie, int64_t frames, int channels, int16_t volume,
                       const std::function<int16_t(int64_t, int)>& value, int32_t rate = 44100)
{
    CTrack* track = movie.NewTrack(0, 0, volume);
    CMedia* media = track->NewMedia(kSoundMediaType, rate, CDataRef::InMemory());
    const int desc = media->AddSampleDescription(MakeSoundDescription(channels, 16, uint32_t(rate)));
    int64_t at = 0;
    EXPECT_EQ(media->AddSample(Pcm16(frames, value, channels), 1, desc, int32_t(frames), 0, &at), 0);
    EXPECT_EQ(track->InsertMedia(0, 0, frames), 0);
    return track;
}

// The sound of a file added to the movie as a track.
void AddFileTrack(CMovie& movie, const std::string& path)
{
    std::unique_ptr<CMovie> file;
    ASSERT_EQ(NewMovieFromFile(path, kNewMovieActive, file), 0);
    const CTrack* source = file->GetIndTrack(1);
    CTrack* track = movie.NewTrack(0, 0, 256);
    track->NewMedia(kSoundMediaType, source->Media()->TimeScale(), CDataRef::InMemory());
    ASSERT_EQ(source->InsertSegmentInto(*track, 0, source->Duration(), 0), 0);
}

int16_t Loud(int64_t f, int c)
{
    return int16_t((f * 7919 + c * 3001) % 60000 - 30000);
}

// Render16 of the movie, in blocks of several sizes, against mixing in floats and converting.
void ExpectSameAsMixingInFloats(const CMovie& movie, int64_t frames)
{
    CMovieRenderer fast(movie, 44100);
    CMovieRenderer floats(movie, 44100);
    for (const int32_t block : {1, 333, 4096}) {
        for (int64_t first = 0; first < frames;) {
            const int32_t n = int32_t(std::min<int64_t>(block, frames + 50 - first));
            std::vector<int16_t> ours(size_t(n) * 2);
            std::vector<float> mixed(size_t(n) * 2);
            std::vector<int16_t> expected(size_t(n) * 2);
            fast.Render16(first, n, ours.data());
            floats.Render(first, n, mixed.data());
            ConvertToInt16(mixed.data(), mixed.size(), expected.data());
            ASSERT_EQ(ours, expected) << "frames " << first << " to " << first + n;
            first += n;
        }
    }
}

TEST(SoundRenderTest, CopiedAndAddedFramesEqualMixingInFloats)
{
    TempFolder folder;
    // A mono file whose data chunk claims more than the file holds, and an 8-bit file.
    const std::string mono = folder.Write(
        "mono.wav", Riff({{"fmt ", FormatBody(1, 1, 44100, 16)},
                          {"data", Pcm16(3000, [](int64_t f, int) { return int16_t(f * 11 - 16000); }, 1), 9000}}));
    const std::string eight = folder.Write(
        "eight.wav", Riff({{"fmt ", FormatBody(1, 2, 44100, 8)},
                           {"data", Bytes(4000, 0x90)}}));

    struct Case
    {
        const char* name;
        std::function<void(CMovie&)> build;
    };
    const std::vector<Case> cases = {
        {"one stereo track with a gap",
         [](CMovie& m) { AddMemoryTrack(m, 5000, 2, 256, Loud)->InsertEmptySegment(1000, 700); }},
        {"one mono track from a file cut short", [&](CMovie& m) { AddFileTrack(m, mono); }},
        {"three tracks that clip, one late and one mono",
         [&](CMovie& m) {
             AddMemoryTrack(m, 4000, 2, 256, Loud);
             AddMemoryTrack(m, 2500, 2, 256, Loud)->InsertEmptySegment(0, 900);
             AddFileTrack(m, mono);
         }},
        {"a quieter track among them", [](CMovie& m) {
             AddMemoryTrack(m, 3000, 2, 256, Loud);
             AddMemoryTrack(m, 3000, 2, 200, Loud);
         }},
        {"8-bit sound beside 16-bit", [&](CMovie& m) {
             AddMemoryTrack(m, 3000, 2, 256, Loud);
             AddFileTrack(m, eight);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMovie movie(44100);
        c.build(movie);
        ExpectSameAsMixingInFloats(movie, movie.Duration());
    }
}

TEST(SoundRenderTest, SoundHandleHoldsTheRenderedFramesBehindAClearedHeader)
{
    CMovie movie(44100);
    AddMemoryTrack(movie, 2000, 2, 256, Loud)->InsertEmptySegment(500, 100);
    CBytes handle(kSoundHandleHeaderSize + 100000, 0xEE);  // a handle used before, larger
    ASSERT_EQ(PutMovieIntoTypedHandle(movie, nullptr, MovieType("snd "), handle, 300, 1000, 0, nullptr), 0);
    ASSERT_EQ(handle.size(), kSoundHandleHeaderSize + 1000 * 4);
    EXPECT_EQ(CBytes(handle.begin(), handle.begin() + kSoundHandleHeaderSize), CBytes(kSoundHandleHeaderSize, 0));
    CMovieRenderer renderer(movie, 44100);
    std::vector<int16_t> expected(2000);
    renderer.Render16(300, 1000, expected.data());
    for (size_t i = 0; i < expected.size(); ++i) {
        const uint8_t* p = handle.data() + kSoundHandleHeaderSize + 2 * i;
        ASSERT_EQ(int16_t(p[0] | (p[1] << 8)), expected[i]) << i;
    }
}

TEST(SoundRenderTest, AResamplerThatCannotBeSetUpGivesSilence)
{
    // No resampler takes sound at 2^31 - 1 frames a second to 44100: its set-up fails.
    CMovie movie(44100);
    AddMemoryTrack(movie, 200000, 2, 256, Loud, INT32_MAX);
    ASSERT_GT(movie.Duration(), 0);
    CMovieRenderer renderer(movie, 44100);
    std::vector<int16_t> out(2 * 100, 1);
    renderer.Render16(0, 100, out.data());
    EXPECT_EQ(out, std::vector<int16_t>(2 * 100, 0));
}

TEST(SoundRenderTest, ALowMediaRateReadsOnlyTheFramesAskedFor)
{
    // Sound at 2 frames a second: each input frame makes 22050 output frames, so a second of
    // output needs a few of its 200000 frames, not thousands (gigabytes of output at once). Read
    // on second by second, the held level comes through once the resampler's filter is past the
    // silence before the start.
    CMovie movie(44100);
    AddMemoryTrack(movie, 200000, 2, 256, [](int64_t, int) { return int16_t(8192); }, 2);
    CMovieRenderer renderer(movie, 44100);
    std::vector<float> out(size_t(44100) * 2);
    for (int second = 0; second < 12; ++second) {
        renderer.Render(int64_t(second) * 44100, 44100, out.data());
        if (second >= 10) {
            EXPECT_NEAR(out[0], 0.25f, 0.01f) << second;
            EXPECT_NEAR(out[44101], 0.25f, 0.01f) << second;
        }
    }
}

} // namespace
