// Compressed sound opened through FFmpeg: a track is as long as the sound its decoder gives (the
// encoder's delay and padding left out), and its samples are the decoder's. Checked against the
// ffmpeg tool's own decode of files it encoded from a sound of ours.
#include "fakes/MovieTestSupport.h"

#include "platform/movie/CMovie.h"
#include "platform/movie/CMovieOpen.h"
#include "platform/movie/CMovieRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace movietest;

namespace {

// A sound with something in every frame, the two channels different.
int16_t Chord(int64_t f, int c)
{
    const double t = double(f) / 44100.0;
    return int16_t(std::lround((std::sin(2 * M_PI * 330 * t) + 0.5 * std::sin(2 * M_PI * (c ? 554 : 440) * t)) * 9000));
}

// The file decoded by the ffmpeg tool: interleaved stereo floats at the file's rate.
std::vector<float> DecodedByFfmpeg(const std::string& path)
{
    std::string raw;
    EXPECT_EQ(RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "f32le", "-ac", "2", "-"}, &raw), 0);
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    return samples;
}

TEST(SoundImportTest, CompressedSoundIsAsLongAsItsDecodedSound)
{
    if (!HaveProgram("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    TempFolder folder;
    const std::string source = folder.Write("source.wav", Wave(44100, 2, Pcm16(44100 * 2 + 777, Chord)));
    struct Case
    {
        const char* file;
        std::vector<std::string> encoder;
        int64_t padding;  // frames ffmpeg's decode gives past the sound's end, at most
    };
    const std::vector<Case> cases = {
        {"lame.mp3", {"-c:a", "libmp3lame", "-b:a", "128k"}, 0},
        {"adts.aac", {"-c:a", "aac", "-f", "adts"}, 0},
        // An MP4 file names the frames its last packet really holds; ffmpeg's decode of it gives
        // the whole packet.
        {"mp4.m4a", {"-c:a", "aac"}, 1023},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> command = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", source};
        command.insert(command.end(), c.encoder.begin(), c.encoder.end());
        command.push_back(folder / c.file);
        if (RunProgram(command) != 0) {
            ADD_FAILURE() << "ffmpeg cannot write " << c.file;
            continue;
        }
        const std::vector<float> theirs = DecodedByFfmpeg(folder / c.file);
        const auto theirFrames = int64_t(theirs.size() / 2);

        std::unique_ptr<CMovie> movie;
        ASSERT_EQ(NewMovieFromFile(folder / c.file, kNewMovieActive, movie), 0);
        ASSERT_EQ(movie->TimeScale(), 44100);
        const int64_t ours = movie->Duration();
        EXPECT_LE(ours, theirFrames);
        EXPECT_GE(ours, theirFrames - c.padding);
        if (c.padding == 0) {
            EXPECT_EQ(ours, theirFrames);
        }

        CMovieRenderer renderer(*movie, 44100);
        std::vector<float> samples(size_t(ours) * 2);
        renderer.Render(0, int32_t(ours), samples.data());
        size_t differing = 0;
        for (size_t i = 0; i < samples.size(); ++i)
            differing += std::fabs(samples[i] - theirs[i]) > 1e-6f;
        EXPECT_EQ(differing, 0u);
    }
}

} // namespace
