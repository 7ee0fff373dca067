// The video window's rules apart from drawing: the file player's volume, times cut to the file,
// nothing while inactive, the clock it plays on, following a controller's actions, the layout rule;
// and the pictures it decodes for a time.
#include "fakes/FakeClockService.h"
#include "fakes/TempFolder.h"
#include "media/SVideoWindow.h"
#include "platform/MovieTestSupport.h"

#include <gtest/gtest.h>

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
    SVideoWindow file(SVideoWindow::kFilePlayer);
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

    SVideoWindow controller(SVideoWindow::kMovieController);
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
    SVideoWindow file(SVideoWindow::kFilePlayer);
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
    SVideoWindow hybrid(SVideoWindow::kHybrid);
    ASSERT_TRUE(hybrid.OpenFile(video));
    hybrid.SetTimeOffset(1000);
    hybrid.OnPlay(20000);  // not enabled yet: nothing
    EXPECT_FALSE(hybrid.IsPlaying());
    EXPECT_EQ(hybrid.PictureTime(), 0);
    hybrid.SetNotifyEnabled(true);
    hybrid.OnGoToTime(20000);
    EXPECT_EQ(hybrid.PictureTime(), 21000);
    hybrid.OnPlay(30000);
    clock.now += 10;
    EXPECT_EQ(hybrid.PictureTime(), 31000 + 441);
    hybrid.OnStop(0);
    clock.now += 1000;
    EXPECT_EQ(hybrid.PictureTime(), 31441);
}

TEST_F(VideoWindowTest, LayoutOnlyForANewNonEmptySize)
{
    SVideoWindow file(SVideoWindow::kFilePlayer);
    EXPECT_FALSE(file.OnSize(0, 100));
    EXPECT_FALSE(file.OnSize(100, 0));
    EXPECT_TRUE(file.OnSize(100, 80));
    EXPECT_FALSE(file.OnSize(100, 80));
    int height = 0;
    file.PictureArea(100, 80, height);
    EXPECT_EQ(height, 80);
    SVideoWindow controller(SVideoWindow::kMovieController);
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

} // namespace
