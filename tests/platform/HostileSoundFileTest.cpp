// Sound files as users and hostile senders make them, opened and played through the program's own
// open and render paths: MPEG and AAC sound whose layout or rate changes part-way, rates no sound
// file has, files FFmpeg cannot find a length in, chained Ogg files. Each is either played whole
// (every part at its own speed, mono at full level on both sides) or refused with a code; none
// crashes, hangs or silently loses sound. Fixtures are made with the ffmpeg tool from its own
// synthesised tones. Opens that might hang run in a child process with a generous time-out, so a
// hang fails the test instead of holding it.
#include "fakes/MovieTestSupport.h"
#include "fakes/Waits.h"

#include "platform/movie/CMovie.h"
#include "platform/movie/CMovieOpen.h"
#include "platform/movie/CMovieRenderer.h"
#include "platform/movie/CVideoFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace movietest;
namespace fs = std::filesystem;

namespace {

class HostileSoundFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!HaveProgram("ffmpeg"))
            GTEST_SKIP() << "ffmpeg is not installed";
    }

    /** Three seconds of sound at the rate: stereo (440 Hz left, 660 Hz right) or a mono 1000 Hz,
        encoded by ffmpeg with the arguments; its path. */
    std::string Tone(const std::string& name, bool stereo, int rate, const std::vector<std::string>& encoder)
    {
        const std::string r = std::to_string(rate);
        std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
        if (stereo)
            args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=" + r + ":duration=3", "-f",
                                     "lavfi", "-i", "sine=frequency=660:sample_rate=" + r + ":duration=3",
                                     "-filter_complex", "amerge=inputs=2"});
        else
            args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=1000:sample_rate=" + r + ":duration=3"});
        args.insert(args.end(), encoder.begin(), encoder.end());
        args.push_back(folder / name);
        EXPECT_EQ(RunProgram(args), 0) << name;
        return folder / name;
    }

    /** The two files' bytes one after the other, as `cat a b > name` makes them. */
    std::string Cat(const std::string& a, const std::string& b, const std::string& name)
    {
        std::ofstream out(folder / name, std::ios::binary);
        for (const std::string& part : {a, b}) {
            std::ifstream in(part, std::ios::binary);
            out << in.rdbuf();
        }
        return folder / name;
    }

    TempFolder folder;
};

// Crossings of zero per second of one channel of interleaved stereo: twice the tone's frequency.
double Frequency(const std::vector<float>& s, int channel, int64_t from, int64_t frames, int rate)
{
    int crossings = 0;
    for (int64_t f = from + 1; f < from + frames; ++f)
        crossings += (s[size_t(2 * (f - 1) + channel)] < 0) != (s[size_t(2 * f + channel)] < 0);
    return crossings / 2.0 * rate / double(frames);
}

/** What `work` answers, run in a child process; none when the child has not ended within the
    generous time (it is killed) or ended without answering. */
std::optional<int> InChild(const std::function<int()>& work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const int answer = work();
        const bool written = ::write(fds[1], &answer, sizeof answer) == ssize_t(sizeof answer);
        ::_exit(written ? 0 : 1);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return std::nullopt;
    }
    int status = 0;
    const bool ended = testwait::WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    int answer = 0;
    const bool answered = ended && ::read(fds[0], &answer, sizeof answer) == ssize_t(sizeof answer);
    ::close(fds[0]);
    return answered ? std::optional<int>(answer) : std::nullopt;
}

double Rms(const std::vector<float>& s, int channel, int64_t from, int64_t frames)
{
    double sum = 0;
    for (int64_t f = from; f < from + frames; ++f)
        sum += double(s[size_t(2 * f + channel)]) * s[size_t(2 * f + channel)];
    return std::sqrt(sum / double(frames));
}

TEST_F(HostileSoundFileTest, LayoutAndRateChangesPartWayPlayEveryPartAsItIs)
{
    const std::vector<std::string> mp2 = {"-c:a", "mp2"};
    const std::vector<std::string> mp3 = {"-c:a", "libmp3lame"};
    const std::vector<std::string> adts = {"-c:a", "aac", "-f", "adts"};
    struct Half
    {
        double left, right;  // tone of each side
    };
    const Half stereo{440, 660}, mono{1000, 1000};
    struct Case
    {
        std::string name;
        std::string file;
        Half first, second;
    };
    const std::vector<Case> cases = {
        {"stereo then mono MP2", Cat(Tone("st.mp2", true, 48000, mp2), Tone("mo.mp2", false, 48000, mp2), "a.mp2"),
         stereo, mono},
        {"stereo then mono MP3", Cat(Tone("st.mp3", true, 48000, mp3), Tone("mo.mp3", false, 48000, mp3), "b.mp3"),
         stereo, mono},
        {"stereo then mono MP2 named .wav, no RIFF header", Cat(folder / "st.mp2", folder / "mo.mp2", "c.wav"), stereo,
         mono},
        {"stereo then mono ADTS AAC", Cat(Tone("st.aac", true, 48000, adts), Tone("mo.aac", false, 48000, adts), "d.aac"),
         stereo, mono},
        {"mono then stereo MP2", Cat(folder / "mo.mp2", folder / "st.mp2", "e.mp2"), mono, stereo},
        {"48 kHz then 24 kHz MP2", Cat(folder / "st.mp2", Tone("mo24.mp2", false, 24000, mp2), "f.mp2"), stereo, mono},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CMovie> movie;
        ASSERT_EQ(NewMovieFromFile(c.file, kNewMovieActive, movie), 0);
        EXPECT_NEAR(double(movie->Duration()) / movie->TimeScale(), 6.0, 0.1);
        constexpr int kRate = 44100;
        CMovieRenderer renderer(*movie, kRate);
        std::vector<float> samples(size_t(6 * kRate) * 2);
        renderer.Render(0, 6 * kRate, samples.data());
        // Half a second from the middle of each part: each side its own tone at its own speed,
        // at the level it was made (a sine of 1/8 full scale), mono on both sides.
        for (const auto& [from, half] : {std::pair{kRate, c.first}, std::pair{4 * kRate, c.second}}) {
            SCOPED_TRACE(from);
            for (int side = 0; side < 2; ++side) {
                EXPECT_NEAR(Frequency(samples, side, from, kRate / 2, kRate), side ? half.right : half.left, 10.0);
                EXPECT_NEAR(Rms(samples, side, from, kRate / 2), 0.125 / std::sqrt(2.0), 0.01);
            }
        }
    }
}

TEST_F(HostileSoundFileTest, FilesThatCannotBePlayedAsTheyStandAreRefused)
{
    const std::string mp3 = Tone("sound.mp3", true, 44100, {"-c:a", "libmp3lame"});
    // A terabyte of nothing: sparse, so it costs no disk.
    const auto sparse = [&](const std::string& name, const std::string& start) {
        if (start.empty())
            folder.Write(name, "");
        else
            fs::copy_file(start, folder / name);
        fs::resize_file(folder / name, uintmax_t(1) << 40);
        return folder / name;
    };
    const Bytes muLaw = Riff({{"fmt ", FormatBody(7, 1, 1, 8)}, {"data", Bytes(20000, 0x55)}});
    struct Case
    {
        const char* name;
        std::string file;
        int code;
    };
    const std::vector<Case> cases = {
        {"a PCM WAV that says 1 Hz", folder.Write("pcm.wav", Wave(1, 1, Pcm16(100000, [](int64_t f, int) {
                                                                   return int16_t(f * 97);
                                                               }, 1))),
         kErrMovieSoundFormat},
        {"a mu-law WAV that says 1 Hz", folder.Write("ulaw.wav", muLaw), kErrMovieSoundFormat},
        {"a terabyte of zeros named .mp3", sparse("zeros.mp3", ""), kErrMovieUnsized},
        {"three seconds of MP3, then a terabyte of zeros", sparse("long.mp3", mp3), kErrMovieUnsized},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CMovie> movie;
        EXPECT_EQ(NewMovieFromFile(c.file, kNewMovieActive, movie), c.code);
        EXPECT_EQ(movie, nullptr);
        CVideoFrames video;  // named as a reference video
        EXPECT_FALSE(video.Open(c.file));
    }
}

// Texts FFmpeg reads as playlists, named as sound, each pointing at something that must never be
// read: three seconds of MP3 then a terabyte of zeros (sparse), a link to /dev/zero, a pipe no one
// writes, or another media file of the user by its absolute path. Each is refused at once as a
// file no reader understands, as sound and as a reference video; so is a pipe named as sound.
TEST_F(HostileSoundFileTest, PlaylistsAndPipesNamedAsSoundAreRefusedAtOnce)
{
    const std::string mp3 = Tone("sound.mp3", true, 44100, {"-c:a", "libmp3lame"});
    fs::copy_file(mp3, folder / "long.mp3");
    fs::resize_file(folder / "long.mp3", uintmax_t(1) << 40);
    fs::create_symlink("/dev/zero", folder / "zero.mp3");
    ASSERT_EQ(::mkfifo((folder / "pipe.mp3").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder / "pipe.wav").c_str(), 0600), 0);
    const auto concat = [&](const std::string& name, const std::string& target) {
        return folder.Write(name, "ffconcat version 1.0\nfile " + target + "\n");
    };
    const auto hls = [&](const std::string& name, const std::string& target) {
        return folder.Write(name, "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + target + "\n#EXT-X-ENDLIST\n");
    };
    struct Case
    {
        const char* name;
        std::string file;
    };
    const std::vector<Case> cases = {
        {"ffconcat to MP3 then a terabyte of zeros", concat("c1.mp3", "long.mp3")},
        {"ffconcat to a link to /dev/zero", concat("c2.mp3", "zero.mp3")},
        {"ffconcat to a pipe", concat("c3.mp3", "pipe.mp3")},
        {"HLS to MP3 then a terabyte of zeros", hls("h1.mp3", folder / "long.mp3")},
        {"HLS to a link to /dev/zero", hls("h2.mp3", folder / "zero.mp3")},
        {"HLS to a pipe", hls("h3.mp3", folder / "pipe.mp3")},
        {"HLS to another media file by its absolute path", hls("h4.mp3", mp3)},
        {"a pipe named .wav", folder / "pipe.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InChild([&] {
                      std::unique_ptr<CMovie> movie;
                      return NewMovieFromFile(c.file, kNewMovieActive, movie);
                  }),
                  std::optional<int>(kErrMovieNotAMovie));
        EXPECT_EQ(InChild([&] {
                      CVideoFrames video;
                      return int(video.Open(c.file));
                  }),
                  std::optional<int>(0));
    }
}

// A movie's decoded sound is read from its file at the first render; a file that has become a
// pipe since is silence, not a render that never ends.
TEST_F(HostileSoundFileTest, DecodedSoundWhoseFileBecameAPipeRendersSilence)
{
    const std::string mp3 = Tone("sound.mp3", true, 44100, {"-c:a", "libmp3lame"});
    std::unique_ptr<CMovie> movie;
    ASSERT_EQ(NewMovieFromFile(mp3, kNewMovieActive, movie), 0);
    fs::remove(mp3);
    ASSERT_EQ(::mkfifo(mp3.c_str(), 0600), 0);
    EXPECT_EQ(InChild([&] {
                  CMovieRenderer renderer(*movie, 44100);
                  std::vector<float> samples(size_t(44100) * 2, 1.0f);
                  renderer.Render(0, 44100, samples.data());
                  return int(std::count(samples.begin(), samples.end(), 0.0f));
              }),
              std::optional<int>(44100 * 2));
}

TEST_F(HostileSoundFileTest, AChainedOggFileIsAsLongAsAllItsLinksOrRefused)
{
    const std::vector<std::string> vorbis = {"-c:a", "libvorbis"};
    const std::string first = Tone("first.ogg", true, 44100, vorbis);
    const std::string second = Tone("second.ogg", true, 44100, vorbis);
    // Links of one format: as long as the ffmpeg tool's decode of the whole file, sample for sample.
    const std::string chained = Cat(first, second, "chained.ogg");
    std::string raw;
    ASSERT_EQ(RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", chained, "-f", "f32le", "-"}, &raw), 0);
    const auto theirFrames = int64_t(raw.size() / 8);
    EXPECT_GT(theirFrames, 5 * 44100);
    std::unique_ptr<CMovie> movie;
    ASSERT_EQ(NewMovieFromFile(chained, kNewMovieActive, movie), 0);
    ASSERT_EQ(movie->TimeScale(), 44100);
    EXPECT_EQ(movie->Duration(), theirFrames);
    CMovieRenderer renderer(*movie, 44100);
    std::vector<float> samples(size_t(theirFrames) * 2);
    renderer.Render(0, int32_t(theirFrames), samples.data());
    const auto* theirs = reinterpret_cast<const float*>(raw.data());
    size_t differing = 0;
    for (size_t i = 0; i < samples.size(); ++i)
        differing += std::fabs(samples[i] - theirs[i]) > 1e-6f;
    EXPECT_EQ(differing, 0u);

    // A second link of another rate and layout, whose packets the demuxer cannot time: refused.
    const std::string mixed = Cat(first, Tone("mono.ogg", false, 22050, vorbis), "mixed.ogg");
    EXPECT_EQ(NewMovieFromFile(mixed, kNewMovieActive, movie), kErrMovieSoundFormat);
}

}  // namespace
