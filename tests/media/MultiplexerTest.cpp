// The multiplexer: a video joined with a new soundtrack, checked from outside with FFmpeg's tools:
// the picture copied packet for packet, the sound cut to the picture's length, the codec the
// container takes; failures and aborts leave no file behind.
#include "fakes/MovieProbe.h"
#include "fakes/TempFolder.h"
#include "media/WMediaMultiplexer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using movieprobe::Pcm;

namespace {

class MultiplexerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!movietest::HaveProgram("ffmpeg") || !movietest::HaveProgram("ffprobe"))
            GTEST_SKIP() << "no ffmpeg";
    }
    /** A video of `seconds` at 25 frames per second, with a sine sound unless `silent`. */
    std::string Video(const std::string& name, int seconds, bool silent = false, const std::string& sound = "aac")
    {
        const std::string path = folder / name;
        EXPECT_TRUE(movieprobe::MakeVideo(path, seconds, silent ? std::string() : sound));
        return path;
    }
    /** A WAV of `seconds` of a sine at the rate. */
    std::string Sound(const std::string& name, double seconds, int rate = 44100, int channels = 2)
    {
        const std::string path = folder / name;
        EXPECT_EQ(movietest::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                         "sine=frequency=500:sample_rate=" + std::to_string(rate) +
                                             ":duration=" + std::to_string(seconds),
                                         "-ac", std::to_string(channels), "-c:a", "pcm_s16le", path}),
                  0);
        return path;
    }
    static double Duration(const std::string& path, const std::string& stream)
    {
        std::string out;
        movietest::RunProgram({"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries",
                               "stream=duration", "-of", "csv=p=0", path},
                              &out);
        return std::atof(out.c_str());
    }
    /** Joins the video (its sound at the level) with the sounds into the file; whether it worked. */
    bool Join(const std::string& video, double level, const std::vector<std::pair<std::string, double>>& sounds,
              const std::string& name)
    {
        WMediaMultiplexer mux;
        if (!mux.AddVideo(video, level, 0.0))
            return false;
        for (const auto& [path, soundLevel] : sounds)
            if (!mux.AddAudio(path, soundLevel, 0.0))
                return false;
        if (!mux.RenderToFile(folder / name, false))
            return false;
        Wait(mux);
        return mux.Succeeded();
    }
    /** "rate,channels" of the first sound stream. */
    static std::string SoundFormat(const std::string& path)
    {
        std::string out;
        movietest::RunProgram({"ffprobe", "-v", "error", "-select_streams", "a", "-show_entries",
                               "stream=sample_rate,channels", "-of", "csv=p=0", path},
                              &out);
        return out;
    }
    /** Runs a started render to its end. */
    static void Wait(WMediaMultiplexer& mux)
    {
        while (!mux.CheckCompletion())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder.Path()))
            if (e.path().filename().string()[0] == '.')
                names.push_back(e.path().filename().string());
        return names;
    }

    TempFolder folder;
};

TEST_F(MultiplexerTest, PictureIsCopiedAndTheSoundCutToItsLength)
{
    const std::string video = Video("clip.mp4", 2);
    const std::string sound = Sound("track.wav", 3.0);
    struct Case
    {
        const char* output;
        const char* soundCodec;
    };
    for (const Case& c : {Case{"joined.mov", "pcm_s16le"}, Case{"joined.avi", "pcm_s16le"}, Case{"joined.mp4", "aac"}}) {
        SCOPED_TRACE(c.output);
        WMediaMultiplexer mux;
        EXPECT_DOUBLE_EQ(mux.GetProgress(), 1.0);  // nothing rendering yet
        ASSERT_TRUE(mux.AddVideo(video, 0.0, 0.0));
        ASSERT_TRUE(mux.AddAudio(sound, 1.0, 0.0));
        const std::string out = folder / c.output;
        ASSERT_TRUE(mux.RenderToFile(out, false));
        EXPECT_FALSE(mux.RenderToFile(folder / "second.mov", false));  // one render at a time
        Wait(mux);
        ASSERT_TRUE(mux.Succeeded()) << mux.GetResult();
        const std::string streams = movieprobe::Streams(out);
        EXPECT_NE(streams.find("mpeg4,video"), std::string::npos) << streams;
        EXPECT_NE(streams.find(std::string(c.soundCodec) + ",audio"), std::string::npos) << streams;
        EXPECT_EQ(std::count(streams.begin(), streams.end(), '\n'), 2) << streams;
        EXPECT_EQ(movieprobe::PicturePackets(out), movieprobe::PicturePackets(video));
        // Cut to the picture's 2 seconds: exactly for PCM; AAC decodes a little longer.
        const double seconds = double(Pcm(out).size()) / 4 / 44100;
        EXPECT_NEAR(seconds, 2.0, std::string(c.soundCodec) == "aac" ? 0.05 : 1e-9);
        EXPECT_FALSE(fs::exists(folder / "second.mov"));
    }
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(MultiplexerTest, SoundLevelsAndAShortSoundtrack)
{
    const std::string video = Video("clip.mov", 2, false, "pcm_s16le");
    const std::string sound = Sound("short.wav", 1.0, 44100, 2);

    // Level 0: the video's own sound stays out, the soundtrack comes through unchanged and ends
    // early, while the picture keeps its length.
    ASSERT_TRUE(Join(video, 0.0, {{sound, 1.0}}, "quiet.mov"));
    EXPECT_EQ(Pcm(folder / "quiet.mov"), Pcm(sound));
    EXPECT_NEAR(Duration(folder / "quiet.mov", "v"), 2.0, 0.05);

    // Another level mixes the video's sound in.
    ASSERT_TRUE(Join(video, 0.5, {{sound, 1.0}}, "mixed.mov"));
    const std::string pcm = Pcm(folder / "mixed.mov");
    EXPECT_EQ(pcm.size(), size_t(88200) * 4);  // the video's sound runs to its end
    EXPECT_NE(pcm.substr(0, 1000), Pcm(sound).substr(0, 1000));
}

TEST_F(MultiplexerTest, AMonoVideoSoundIsHeardAtFullLevelOnBothSidesAsInPlayback)
{
    // The video's own mono sound, audible, beside a silent stereo soundtrack: the stereo movie
    // has it on both sides at full level, as playback puts mono.
    const std::string video = Video("mono.mov", 1, false, "pcm_s16le");
    const std::string silent = folder / "silent.wav";
    ASSERT_EQ(movietest::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "anullsrc=sample_rate=44100:channel_layout=stereo", "-t", "1", "-c:a",
                                     "pcm_s16le", silent}),
              0);
    ASSERT_TRUE(Join(video, 1.0, {{silent, 1.0}}, "joined.mov"));
    ASSERT_EQ(SoundFormat(folder / "joined.mov"), "44100,2\n");
    const std::string mono = Pcm(video);
    const std::string stereo = Pcm(folder / "joined.mov");
    ASSERT_EQ(stereo.size(), mono.size() * 2);
    const auto sample = [](const std::string& pcm, size_t i) {
        return int(int16_t(uint8_t(pcm[2 * i]) | (uint8_t(pcm[2 * i + 1]) << 8)));
    };
    int loudest = 0;
    for (size_t i = 0; i < mono.size() / 2; ++i) {
        ASSERT_NEAR(sample(stereo, 2 * i), sample(mono, i), 1) << i;
        ASSERT_NEAR(sample(stereo, 2 * i + 1), sample(mono, i), 1) << i;
        loudest = std::max(loudest, std::abs(sample(mono, i)));
    }
    EXPECT_GT(loudest, 3000);  // there was sound to hear
}

TEST_F(MultiplexerTest, FormatsOfTwoSoundsTakeTheLargerAndLowRatesRiseTo11025)
{
    const std::string video = Video("clip.mp4", 1, true);
    // No sound of its own: nothing of the video to mix.
    ASSERT_TRUE(Join(video, 1.0, {{Sound("low.wav", 1.0, 8000, 1), 1.0}}, "low.mov"));
    EXPECT_EQ(SoundFormat(folder / "low.mov"), "11025,1\n");
    ASSERT_TRUE(Join(video, 0.0, {{Sound("a.wav", 1.0, 22050, 2), 1.0}, {Sound("b.wav", 1.0, 48000, 1), 0.5}}, "two.mov"));
    EXPECT_EQ(SoundFormat(folder / "two.mov"), "48000,2\n");
}

TEST_F(MultiplexerTest, RefusalsFailuresAndAbortsLeaveNoFile)
{
    const std::string video = Video("clip.mp4", 2);
    const std::string sound = Sound("track.wav", 2.0);
    WMediaMultiplexer mux;
    EXPECT_FALSE(mux.AddVideo(sound, 0.0, 0.0));            // no picture
    EXPECT_FALSE(mux.AddAudio(Video("mute.mp4", 1, true), 1.0, 0.0));  // no sound
    EXPECT_FALSE(mux.AddVideo(folder / "missing.mp4", 0.0, 0.0));
    EXPECT_FALSE(mux.RenderToFile(folder / "none.mov", false));  // nothing to render
    EXPECT_TRUE(mux.CheckCompletion());

    // A container that takes no picture: the render ends at once, failed, without a file.
    WMediaMultiplexer refused;
    ASSERT_TRUE(refused.AddVideo(video, 0.0, 0.0));
    ASSERT_TRUE(refused.AddAudio(sound, 1.0, 0.0));
    ASSERT_TRUE(refused.RenderToFile(folder / "joined.wav", false));
    Wait(refused);
    EXPECT_FALSE(refused.Succeeded());
    EXPECT_NE(refused.GetResult(), 0);
    EXPECT_FALSE(fs::exists(folder / "joined.wav"));

    // Never over a file the join reads: the video or a sound stays as it was.
    for (const std::string& input : {video, sound}) {
        SCOPED_TRACE(input);
        const std::string before = TempFolder::Read(input);
        WMediaMultiplexer over;
        ASSERT_TRUE(over.AddVideo(video, 1.0, 0.0));
        ASSERT_TRUE(over.AddAudio(sound, 1.0, 0.0));
        ASSERT_TRUE(over.RenderToFile(input, false));
        Wait(over);
        EXPECT_FALSE(over.Succeeded());
        EXPECT_TRUE(TempFolder::Read(input) == before);
    }

    // An abort, at once or part-way: no temporary file, and an old file stays as it was.
    for (int wait : {0, 2, 10}) {
        folder.Write("kept.mov", "old");
        WMediaMultiplexer aborted;
        ASSERT_TRUE(aborted.AddVideo(video, 0.0, 0.0));
        ASSERT_TRUE(aborted.AddAudio(sound, 1.0, 0.0));
        ASSERT_TRUE(aborted.RenderToFile(folder / "kept.mov", false));
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        aborted.Abort();
        EXPECT_TRUE(aborted.CheckCompletion());
        EXPECT_FALSE(aborted.Succeeded());
        if (wait == 0) {
            EXPECT_EQ(fs::file_size(folder / "kept.mov"), 3u);
        }
    }
    WMediaMultiplexer fresh;
    ASSERT_TRUE(fresh.AddVideo(video, 0.0, 0.0));
    ASSERT_TRUE(fresh.AddAudio(sound, 1.0, 0.0));
    ASSERT_TRUE(fresh.RenderToFile(folder / "fresh.mov", false));
    fresh.Abort();
    EXPECT_FALSE(fs::exists(folder / "fresh.mov"));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(MultiplexerTest, AVideoThatLostItsEndFailsTheJoinByItsNameAndKeepsTheOldFile)
{
    // The video's index comes first (so it still opens once cut) and lists packets the file no
    // longer holds: the join fails naming it, instead of passing its missing end for the end of
    // the picture, and the file it would replace stays as it was.
    const std::string video = folder / "clip.mov";
    ASSERT_EQ(movietest::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=4:size=64x48:rate=25",
                                     "-c:v", "mpeg4", "-g", "10", "-movflags", "+faststart", video}),
              0);
    const std::string sound = Sound("track.wav", 4.0);
    ASSERT_TRUE(Join(video, 0.0, {{sound, 1.0}}, "whole.mov")) << "the whole video joins";
    fs::resize_file(video, fs::file_size(video) * 6 / 10);
    folder.Write("kept.mov", "old");
    WMediaMultiplexer mux;
    ASSERT_TRUE(mux.AddVideo(video, 0.0, 0.0));
    ASSERT_TRUE(mux.AddAudio(sound, 1.0, 0.0));
    ASSERT_TRUE(mux.RenderToFile(folder / "kept.mov", false));
    Wait(mux);
    EXPECT_FALSE(mux.Succeeded());
    EXPECT_EQ(mux.GetResult(), kErrMovieSourceCut);
    EXPECT_EQ(mux.GetUnreadableSource(), video);
    EXPECT_EQ(TempFolder::Read(folder / "kept.mov"), "old");
    EXPECT_TRUE(Leftovers().empty());
}

} // namespace
