// Sound files as users have them: a matrix of encodings, channel layouts and rates made by the
// ffmpeg tool at test time, each opened as opening a sound file does and compared with the ffmpeg
// tool's own decode of the same file - its length in frames and every sample. Stereo is compared as
// it is, mono with its decode on both sides at full level, 5.1 with ffmpeg's stereo mix.
#include "fakes/MovieTestSupport.h"

#include "platform/movie/CMovie.h"
#include "platform/movie/CMovieOpen.h"
#include "platform/movie/CMovieRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace movietest;

namespace {

struct Case
{
    const char* file;
    const char* layout;  // "mono", "stereo", "5.1" (FFmpeg's default for 6: back), "5.1(side)"
    int rate;
    std::vector<std::string> encoder;
    bool inPlace = false;  // read in place (the fast reader), not decoded through FFmpeg
    int64_t padding = 0;   // frames ffmpeg's decode may give past the end the container states
};

int ChannelCount(const std::string& layout)
{
    return layout == "mono" ? 1 : layout == "stereo" ? 2 : 6;  // the two 5.1 layouts
}

// A different tone on every channel, a little over a second long, quiet enough for any mix.
std::string Generator(const Case& c)
{
    std::string exprs;
    for (int ch = 0; ch < ChannelCount(c.layout); ++ch) {
        if (ch > 0)
            exprs += "|";
        exprs += "0.2*sin(2*PI*" + std::to_string(220 + 110 * ch) + "*t)+0.05*sin(2*PI*" + std::to_string(3001 + 97 * ch) + "*t)";
    }
    return "aevalsrc=exprs=" + exprs + ":s=" + std::to_string(c.rate) + ":d=1.21:c=" + c.layout;
}

// The ffmpeg tool's decode as interleaved floats: `channels` as the file has them, or 2 mixed down.
std::vector<float> DecodedByFfmpeg(const std::string& path, bool mixToStereo)
{
    std::vector<std::string> command = {"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "f32le"};
    if (mixToStereo)
        command.insert(command.end(), {"-ac", "2"});
    command.push_back("-");
    std::string raw;
    EXPECT_EQ(RunProgram(command, &raw), 0);
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    return samples;
}

TEST(SoundFormatsTest, EveryFileOpensAsLongAndAsLoudAsFfmpegDecodesIt)
{
    if (!HaveProgram("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    const std::vector<std::string> adts = {"-c:a", "aac", "-f", "adts"};
    const std::vector<Case> cases = {
        {"u8-mono-22k.wav", "mono", 22050, {"-c:a", "pcm_u8"}, true},
        {"s16-stereo-44k.wav", "stereo", 44100, {"-c:a", "pcm_s16le"}, true},
        {"s16-mono-48k.wav", "mono", 48000, {"-c:a", "pcm_s16le"}, true},
        {"s24-stereo-96k.wav", "stereo", 96000, {"-c:a", "pcm_s24le"}, true},
        {"s24-51-48k.wav", "5.1", 48000, {"-c:a", "pcm_s24le"}, true},
        {"s16-51side-44k.wav", "5.1(side)", 44100, {"-c:a", "pcm_s16le"}},
        {"s32-stereo-48k.wav", "stereo", 48000, {"-c:a", "pcm_s32le"}, true},
        {"f32-stereo-44k.wav", "stereo", 44100, {"-c:a", "pcm_f32le"}, true},
        {"f32-mono-96k.wav", "mono", 96000, {"-c:a", "pcm_f32le"}, true},
        {"f32-51-48k.wav", "5.1", 48000, {"-c:a", "pcm_f32le"}, true},
        {"f64-stereo-44k.wav", "stereo", 44100, {"-c:a", "pcm_f64le"}, true},
        {"ulaw-mono-22k.wav", "mono", 22050, {"-c:a", "pcm_mulaw"}},
        {"ulaw-stereo-44k.wav", "stereo", 44100, {"-c:a", "pcm_mulaw"}},
        {"adpcm-stereo-44k.wav", "stereo", 44100, {"-c:a", "adpcm_ms"}},
        {"s16-stereo-44k.aiff", "stereo", 44100, {"-c:a", "pcm_s16be"}},
        {"s24-mono-96k.aiff", "mono", 96000, {"-c:a", "pcm_s24be"}},
        {"s16-stereo-44k.flac", "stereo", 44100, {"-c:a", "flac", "-sample_fmt", "s16"}},
        {"s16-mono-22k.flac", "mono", 22050, {"-c:a", "flac", "-sample_fmt", "s16"}},
        {"s24-51-96k.flac", "5.1", 96000, {"-c:a", "flac", "-sample_fmt", "s32"}},
        {"aac-stereo-44k.m4a", "stereo", 44100, {"-c:a", "aac"}, false, 1023},
        {"aac-mono-48k.m4a", "mono", 48000, {"-c:a", "aac"}, false, 1023},
        {"aac-51-48k.m4a", "5.1", 48000, {"-c:a", "aac"}, false, 1023},
        {"aac-stereo-48k.aac", "stereo", 48000, adts},
        {"aac-mono-22k.aac", "mono", 22050, adts},
        {"vorbis-stereo-44k.ogg", "stereo", 44100, {"-c:a", "libvorbis"}},
        {"vorbis-mono-22k.ogg", "mono", 22050, {"-c:a", "libvorbis"}},
        {"vorbis-51-48k.ogg", "5.1", 48000, {"-c:a", "libvorbis"}},
        {"mp3-stereo-44k.mp3", "stereo", 44100, {"-c:a", "libmp3lame"}},
        {"mp3-stereo-22k.mp3", "stereo", 22050, {"-c:a", "libmp3lame"}},
        {"mp3-mono-22k.mp3", "mono", 22050, {"-c:a", "libmp3lame"}},
        {"mp3-mono-48k.mp3", "mono", 48000, {"-c:a", "libmp3lame"}},
        {"opus-stereo-48k.opus", "stereo", 48000, {"-c:a", "libopus"}},
        {"opus-mono-48k.opus", "mono", 48000, {"-c:a", "libopus"}},
        {"opus-51-48k.opus", "5.1", 48000, {"-c:a", "libopus"}},
    };
    TempFolder folder;
    int made = 0, opened = 0, sameLength = 0, sameSamples = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> command = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", Generator(c)};
        command.insert(command.end(), c.encoder.begin(), c.encoder.end());
        command.push_back(folder / c.file);
        if (RunProgram(command) != 0) {
            ADD_FAILURE() << "ffmpeg cannot write the file";
            continue;
        }
        ++made;
        const int channels = ChannelCount(c.layout);
        std::vector<float> theirs = DecodedByFfmpeg(folder / c.file, channels > 2);
        if (channels == 1) {
            std::vector<float> both(theirs.size() * 2);
            for (size_t i = 0; i < theirs.size(); ++i)
                both[2 * i] = both[2 * i + 1] = theirs[i];
            theirs.swap(both);
        }
        const auto theirFrames = int64_t(theirs.size() / 2);

        std::unique_ptr<CMovie> movie;
        const int err = NewMovieFromFile(folder / c.file, kNewMovieActive, movie);
        EXPECT_EQ(err, kMovieNoErr);
        if (err != kMovieNoErr)
            continue;
        ++opened;
        ASSERT_GE(movie->CountTracks(), 1);
        const CMedia* media = movie->GetIndTrack(1)->Media();
        ASSERT_FALSE(media->Runs().empty());
        EXPECT_EQ(media->Runs()[0].kind == CSampleRun::Kind::FileBytes, c.inPlace);
        const int32_t rate = movie->TimeScale();
        const int64_t ours = movie->Duration();
        EXPECT_LE(ours, theirFrames);
        EXPECT_GE(ours, theirFrames - c.padding);
        if (ours <= theirFrames && ours >= theirFrames - c.padding)
            ++sameLength;

        CMovieRenderer renderer(*movie, rate);
        const int64_t frames = std::min(ours, theirFrames);
        std::vector<float> samples(size_t(frames) * 2);
        renderer.Render(0, int32_t(frames), samples.data());
        size_t differing = 0;
        float worst = 0.0f;
        for (size_t i = 0; i < samples.size(); ++i) {
            const float d = std::fabs(samples[i] - theirs[i]);
            differing += d > 1e-6f;
            worst = std::max(worst, d);
        }
        EXPECT_EQ(differing, 0u) << "largest difference " << worst;
        if (differing == 0 && frames > 0)
            ++sameSamples;
    }
    std::printf("sound formats: %zu cases, %d made, %d opened, %d as long as ffmpeg's decode, %d sample-exact\n",
                cases.size(), made, opened, sameLength, sameSamples);
}

}  // namespace
