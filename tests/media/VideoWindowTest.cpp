// The video window's rules apart from drawing: the file player's volume, times cut to the file,
// nothing while inactive, the clock it plays on, following a controller's actions, the layout rule;
// the pictures it decodes for a time, on demand and ahead on a worker; and the file's own sound
// through the sound output, in step with the picture.
#include "fakes/FakeClockService.h"
#include "fakes/MovieTestSupport.h"
#include "fakes/TempFolder.h"
#include "fakes/Waits.h"
#include "media/SMovieController.h"
#include "media/SVideoWindow.h"
#include "platform/audio/CAudioOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

class VideoWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!movietest::HaveProgram("ffmpeg"))
            GTEST_SKIP() << "no ffmpeg";
        video = folder / "clip.mp4";
        ASSERT_EQ(movietest::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                         "testsrc=duration=2:size=64x48:rate=25", "-c:v", "mpeg4", "-g", "12", video}),
                  0);
    }

    TempFolder folder;
    std::string video;
    FakeClockService clock;
    StFakeClock installClock{clock};
};

TEST_F(VideoWindowTest, VolumeInHundredthsOfADecibel)
{
    SDirectShowWindow file;
    EXPECT_TRUE(file.SetSoundOn(true));
    EXPECT_EQ(file.GetPlayerVolume(), 0);  // no volume set yet: full
    for (auto [percent, volume] : {std::pair{100, 0}, {50, -1750}, {0, -3500}, {33, -2345}, {1, -3465}}) {
        EXPECT_TRUE(file.SetVolume(percent));
        EXPECT_EQ(file.GetVolume(), volume) << percent;
    }
    file.SetVolume(50);
    file.SetSoundOn(false);
    EXPECT_EQ(file.GetPlayerVolume(), -3500);
    file.SetSoundOn(true);
    EXPECT_EQ(file.GetPlayerVolume(), -1750);

    SQTMovieWindow controller;
    EXPECT_FALSE(controller.SetVolume(50));  // the document movie carries the video's sound there
    EXPECT_EQ(controller.GetKindCode(), 0);
    EXPECT_EQ(file.GetKindCode(), 4);
    // Without a controller every transport operation of the controller kind says no.
    EXPECT_FALSE(controller.SetTime(10));
    EXPECT_FALSE(controller.Play(0, 0));
    EXPECT_FALSE(controller.Stop());
    EXPECT_FALSE(controller.SetMovie(nullptr));
}

TEST_F(VideoWindowTest, FilePlayerTimesFollowItsClockAndItsFile)
{
    SDirectShowWindow file;
    EXPECT_FALSE(file.OpenFile(folder / "missing.mp4"));
    EXPECT_FALSE(file.OpenFile(folder.Path()));
    EXPECT_FALSE(file.IsVisible());
    ASSERT_TRUE(file.OpenFile(video));
    EXPECT_EQ(file.GetDuration(), 88200);

    EXPECT_TRUE(file.SetTime(500000));  // beyond the end: to the end
    EXPECT_EQ(file.PictureTime(), 88200);
    EXPECT_TRUE(file.Play(44100, 0));
    clock.now += 100;  // 100 ms on
    EXPECT_EQ(file.PictureTime(), 44100 + 4410);
    EXPECT_TRUE(file.IsPlaying());
    clock.now += 5000;
    EXPECT_EQ(file.PictureTime(), 88200);  // held at the end
    EXPECT_FALSE(file.IsPlaying());
    EXPECT_TRUE(file.SetLooping(true));
    EXPECT_TRUE(file.IsPlaying());
    file.Stop();
    EXPECT_TRUE(file.TogglePlay());
    EXPECT_FALSE(file.TogglePlay());

    // Hidden, the player goes to 0 and is inactive: times, ranges and play change nothing.
    EXPECT_TRUE(file.SetVisible(false));
    EXPECT_EQ(file.PictureTime(), 0);
    EXPECT_TRUE(file.SetTime(20000));
    EXPECT_TRUE(file.SetPlayRange(100, 200));
    EXPECT_TRUE(file.Play(300, 400));
    EXPECT_EQ(file.PictureTime(), 0);
    EXPECT_FALSE(file.IsPlaying());
    EXPECT_FALSE(file.SetVisible(true));  // it was hidden

    // A play range ends the play there.
    file.SetLooping(false);
    EXPECT_TRUE(file.Play(1000, 5410));
    clock.now += 1000;
    EXPECT_EQ(file.PictureTime(), 5410);
}

TEST_F(VideoWindowTest, HybridFollowsTheControllersActionsWithItsOffset)
{
    SHybridMovieWindow hybrid;
    ASSERT_TRUE(hybrid.OpenFile(video));
    hybrid.Part().SetTimeOffset(1000);
    hybrid.Part().OnPlay(20000);  // not enabled yet: nothing
    EXPECT_FALSE(hybrid.IsPlaying());
    EXPECT_EQ(hybrid.PictureTime(), 0);
    hybrid.Part().SetNotifyEnabled(true);
    hybrid.Part().OnGoToTime(20000);
    EXPECT_EQ(hybrid.PictureTime(), 21000);
    hybrid.Part().OnPlay(30000);
    clock.now += 10;
    EXPECT_EQ(hybrid.PictureTime(), 31000 + 441);
    hybrid.Part().OnStop(0);
    clock.now += 1000;
    EXPECT_EQ(hybrid.PictureTime(), 31441);
}

TEST_F(VideoWindowTest, TheHybridsFilePartHearsTheControllerAndTakesTransportAndVolume)
{
    SMovieController controller{SWindowRef()};
    {
        SHybridMovieWindow hybrid;
        hybrid.SetController(&controller);
        EXPECT_EQ(hybrid.GetKindCode(), 4);
        EXPECT_TRUE(hybrid.UsesDirectShow());
        EXPECT_EQ(hybrid.GetController(), &controller);
        ASSERT_TRUE(hybrid.OpenFile(video));
        EXPECT_EQ(controller.GetLinkedNotify(), &hybrid.Part()) << "the part hears the controller's actions";
        EXPECT_TRUE(hybrid.Part().IsNotifyEnabled());
        EXPECT_TRUE(hybrid.SetVolume(50));
        EXPECT_EQ(hybrid.Part().GetVolume(), -1750);
        EXPECT_EQ(hybrid.GetDuration(), hybrid.Part().GetDuration());
        EXPECT_GT(hybrid.GetDuration(), 0);
        EXPECT_TRUE(hybrid.SetTime(20000));
        EXPECT_EQ(hybrid.PictureTime(), 20000);
    }
    EXPECT_EQ(controller.GetLinkedNotify(), nullptr) << "a hybrid that went tells nothing any more";
}

TEST_F(VideoWindowTest, LayoutOnlyForANewNonEmptySize)
{
    SDirectShowWindow file;
    EXPECT_FALSE(file.OnSize(0, 100));
    EXPECT_FALSE(file.OnSize(100, 0));
    EXPECT_TRUE(file.OnSize(100, 80));
    EXPECT_FALSE(file.OnSize(100, 80));
    int height = 0;
    file.PictureArea(100, 80, height);
    EXPECT_EQ(height, 80);
    SQTMovieWindow controller;
    controller.SetControllerVisible(true);
    controller.PictureArea(100, 80, height);
    EXPECT_EQ(height, 63);  // the bar's 17 pixels below the picture
}

TEST_F(VideoWindowTest, PicturesOfATimeAreDecodedOnceAndSoughtBothWays)
{
    CVideoFrames frames;
    ASSERT_TRUE(frames.Open(video));
    EXPECT_EQ(frames.Width(), 64);
    EXPECT_EQ(frames.Height(), 48);
    EXPECT_DOUBLE_EQ(frames.FrameRate(), 25.0);
    std::vector<uint8_t> rgba;
    double start = -1;
    bool changed = false;
    struct Step
    {
        double at;
        double frameStart;
        bool changed;
    };
    for (const Step& s : {Step{0.0, 0.0, true}, Step{0.039, 0.0, false}, Step{0.04, 0.04, true}, Step{1.5, 1.48, true},
                          Step{0.5, 0.48, true}, Step{9.0, 1.96, true}, Step{1.97, 1.96, false}}) {
        SCOPED_TRACE(s.at);
        ASSERT_TRUE(frames.FrameAt(s.at, rgba, &start, &changed));
        EXPECT_NEAR(start, s.frameStart, 1e-6);
        EXPECT_EQ(changed, s.changed);
        EXPECT_EQ(rgba.size(), size_t(64 * 48 * 4));
    }
    EXPECT_FALSE(CVideoFrames().FrameAt(0, rgba));
    EXPECT_FALSE(frames.Open(folder.Write("not a video.mp4", "text")));
}

// The decode-ahead reader gives what the reader decoding on demand gives, for every way the time
// can move: on frame by frame, within a frame, back, far ahead, beyond the end.
TEST_F(VideoWindowTest, DecodingAheadGivesTheFramesOfDecodingOnDemand)
{
    CVideoFrames reference;
    ASSERT_TRUE(reference.Open(video));
    CVideoDecodeAhead ahead;
    ASSERT_TRUE(ahead.Open(video));
    EXPECT_EQ(ahead.Width(), 64);
    EXPECT_EQ(ahead.Height(), 48);
    EXPECT_DOUBLE_EQ(ahead.Duration(), 2.0);
    std::vector<uint8_t> rgba;
    CVideoDecodeAhead::Picture picture;
    const auto check = [&](double at) {
        SCOPED_TRACE(at);
        double start = -1;
        bool referenceChanged = false, changed = false;
        ASSERT_TRUE(reference.FrameAt(at, rgba, &start, &referenceChanged));
        ASSERT_TRUE(ahead.FrameAt(at, picture, &changed));
        EXPECT_NEAR(picture.start, start, 1e-9);
        EXPECT_EQ(changed, referenceChanged);
        ASSERT_EQ(picture.width, 64);
        ASSERT_EQ(picture.height, 48);
        EXPECT_TRUE(std::equal(rgba.begin(), rgba.end(), picture.pixels.get()));
    };
    // Frame by frame costs no seek and passes over no frame.
    for (int frame = 0; frame < 20; ++frame)
        check(frame * 0.04 + 0.01);
    EXPECT_EQ(ahead.SkippedFrames(), 0);
    EXPECT_EQ(ahead.Seeks(), 0);
    for (double at : {0.795, 0.3, 0.0, 1.9, 1.1, 9.0, 1.97, 0.5, -1.0})
        check(at);
    EXPECT_EQ(ahead.Seeks(), 6);  // back to 0.3 and to 0, on to 1.9, back to 1.1, 0.5 and 0

    EXPECT_FALSE(ahead.Open(folder.Write("not a video.mp4", "text")));
    EXPECT_FALSE(ahead.IsOpen());
    EXPECT_FALSE(ahead.FrameAt(0, picture));
}

TEST_F(VideoWindowTest, DecodingAheadStaysBoundedAndConvertsForTheScreen)
{
    CVideoDecodeAhead ahead(CPixelLayout::kXRGB32);
    ASSERT_TRUE(ahead.Open(video));
    // Unasked, the worker fills its queue and waits: the queue, the frame it holds and the one
    // after it are all it decodes.
    const auto bound = int64_t(CVideoDecodeAhead::kQueueFrames) + 2;
    EXPECT_TRUE(testwait::WaitUntil([&] { return ahead.DecodedFrames() >= int64_t(CVideoDecodeAhead::kQueueFrames); }))
        << "the worker fills its queue";
    EXPECT_TRUE(testwait::NothingWithin(300, [&] { return ahead.DecodedFrames() > bound; }))
        << "a full queue stops the worker: decoded " << ahead.DecodedFrames();

    CVideoFrames reference;
    ASSERT_TRUE(reference.Open(video));
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(reference.FrameAt(0.0, rgba));
    CVideoDecodeAhead::Picture picture;
    ASSERT_TRUE(ahead.FrameAt(0.0, picture));
    // 32-bit words 0xFFRRGGBB.
    const auto* words = reinterpret_cast<const uint32_t*>(picture.pixels.get());
    for (size_t i = 0; i < 64 * 48; i += 97)
        ASSERT_EQ(words[i], 0xFF000000u | uint32_t(rgba[i * 4]) << 16 | uint32_t(rgba[i * 4 + 1]) << 8 |
                                uint32_t(rgba[i * 4 + 2]))
            << i;

    // A new size applies to frames decoded from then on; the queued ones keep theirs.
    ahead.SetOutputSize(32, 24);
    ASSERT_TRUE(ahead.FrameAt(0.04, picture));
    EXPECT_EQ(picture.width, 64);
    ASSERT_TRUE(ahead.FrameAt(1.5, picture));
    EXPECT_EQ(picture.width, 32);
    EXPECT_EQ(picture.height, 24);
    ahead.SetOutputSize(0, 10);  // its own size again
    ASSERT_TRUE(ahead.FrameAt(0.5, picture));
    EXPECT_EQ(picture.width, 64);

    // A picture given out outlives the reader; closing (and reopening) joins a busy worker.
    const CVideoDecodeAhead::Picture kept = picture;
    const uint8_t first = kept.pixels[0];
    ahead.Close();
    EXPECT_EQ(kept.pixels[0], first);
    ASSERT_TRUE(ahead.Open(video));
    ASSERT_TRUE(ahead.Open(video));
    ASSERT_TRUE(ahead.FrameAt(1.0, picture));
    EXPECT_NEAR(picture.start, 1.0, 1e-9);
}

TEST_F(VideoWindowTest, MovieVolumeFollowsTheDecibels)
{
    for (auto [hundredths, volume] : {std::pair{0, 256}, {-600, 128}, {-1750, 34}, {-3465, 5}, {-3500, 0}, {-9000, 0}})
        EXPECT_EQ(SVideoWindow::MovieVolume(hundredths), volume) << hundredths;
}

namespace {

double Rms(const std::vector<int16_t>& samples, size_t from)
{
    double sum = 0;
    for (size_t i = from; i < samples.size(); ++i)
        sum += double(samples[i]) * samples[i];
    return samples.size() > from ? std::sqrt(sum / double(samples.size() - from)) : 0.0;
}

// Upward zero crossings of the left channel per second at the output's rate.
double Frequency(const std::vector<int16_t>& samples, size_t from)
{
    int crossings = 0;
    for (size_t i = from + 2; i + 1 < samples.size(); i += 2)
        if (samples[i - 2] < 0 && samples[i] >= 0)
            ++crossings;
    return crossings * double(CAudioOutput::kRate) / (double(samples.size() - from) / 2);
}

} // namespace

// A movie with a 1 kHz tone at 48 kHz: playing it feeds the tone to the output at the output's
// rate, the picture follows what the output has taken (not the wall clock), the window's volume
// scales the sound, and stop ends it.
TEST_F(VideoWindowTest, FilePlaysItsOwnSoundInStepWithThePicture)
{
    const std::string movie = folder / "tone.mp4";
    ASSERT_EQ(movietest::RunProgram({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc=duration=2:size=64x48:rate=25", "-f", "lavfi", "-i",
                                     "sine=frequency=1000:sample_rate=48000:duration=2", "-c:v", "mpeg4", "-c:a",
                                     "aac", "-shortest", movie}),
              0);
    CVirtualAudioOutput output;
    output.keepTaken = true;
    StAudioOutput installed{output};

    SDirectShowWindow silentFile;
    ASSERT_TRUE(silentFile.OpenFile(video));
    EXPECT_FALSE(silentFile.HasSound());

    SDirectShowWindow file;
    ASSERT_TRUE(file.OpenFile(movie));
    ASSERT_TRUE(file.HasSound());
    EXPECT_FALSE(output.IsRunning());  // nothing sounds before play
    ASSERT_TRUE(file.Play(4410, 0));
    EXPECT_TRUE(output.IsRunning());
    output.Advance(22050);
    EXPECT_NEAR(file.PictureTime(), 4410 + 22050, 2);  // the sound's clock; the wall clock stood still
    CVideoDecodeAhead::Picture picture;
    ASSERT_TRUE(file.CurrentPicture(picture));
    EXPECT_TRUE(picture.Covers((4410 + 22050) / 44100.0));
    const double full = Rms(output.taken, 4096);
    EXPECT_GT(full, 1000.0);
    EXPECT_NEAR(Frequency(output.taken, 4096), 1000.0, 10.0);

    // Half the volume is 17.5 dB down; the sound goes on from where it was heard.
    ASSERT_TRUE(file.SetVolume(50));
    output.Advance(8192);
    EXPECT_NEAR(Rms(output.taken, 2048) / full, std::pow(10.0, -1750 / 2000.0), 0.01);
    EXPECT_NEAR(file.PictureTime(), 4410 + 22050 + 8192, 2);
    ASSERT_TRUE(file.SetSoundOn(false));
    output.Advance(4096);
    EXPECT_EQ(Rms(output.taken, 0), 0.0);
    ASSERT_TRUE(file.SetSoundOn(true));

    // Stop ends the sound at once and holds the picture where it was.
    ASSERT_TRUE(file.Stop());
    EXPECT_FALSE(output.IsRunning());
    const int32_t stoppedAt = file.PictureTime();
    output.Advance(4096);
    clock.now += 1000;
    file.Idle();
    EXPECT_EQ(file.PictureTime(), stoppedAt);

    // At the end of a play range the sound ends and the player stops there.
    ASSERT_TRUE(file.Play(44100, 48510));
    output.Advance(8192);
    file.Idle();
    EXPECT_FALSE(output.IsRunning());
    EXPECT_FALSE(file.IsPlaying());
    EXPECT_EQ(file.PictureTime(), 48510);

    // The hybrid window's file sounds while the controller's actions play it.
    SHybridMovieWindow hybrid;
    ASSERT_TRUE(hybrid.OpenFile(movie));
    hybrid.Part().SetNotifyEnabled(true);
    hybrid.Part().OnPlay(10000);
    EXPECT_TRUE(output.IsRunning());
    output.Advance(4096);
    EXPECT_GT(Rms(output.taken, 2048), 1000.0);
    hybrid.Part().OnStop(0);
    EXPECT_FALSE(output.IsRunning());
}

} // namespace
