// Movie controllers and the movie engine under the virtual sound output: play, stop, seek and
// position follow the frames the output has taken; one controller plays at a time; linked
// notifiers hear starts, stops and the end of play; the engine services source movies.
#include "fakes/MovieTestSupport.h"

#include "fakes/FakeWindow.h"
#include "fakes/TestCore.h"
#include "media/SMediaLayer.h"
#include "media/SMovieController.h"
#include "media/SMovieEngine.h"
#include "platform/audio/CAudioOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace movietest;

namespace {

int16_t Counting(int64_t f, int channel)
{
    return int16_t(channel == 0 ? f % 30000 : -(f % 30000));
}

struct EngineCore : TestCore, SSourceMovieList, SMovieEngineCore
{
    EngineCore() : SMovieEngineCore(static_cast<SSourceMovieList&>(*this)) {}
    void ListSourceMovies(std::vector<SMovieWrapper*>& movies) override { movies = sources; }
    std::vector<SMovieWrapper*> sources;
};

struct RecordingNotify : SMovieActionNotify
{
    void OnPlay(int32_t time) override { heard.push_back("play " + std::to_string(time)); }
    void OnStop(int32_t time) override { heard.push_back("stop " + std::to_string(time)); }
    void OnPlayEnded() override { heard.push_back("ended"); }
    void OnGoToTime(int32_t time) override { heard.push_back("goto " + std::to_string(time)); }
    std::vector<std::string> heard;
};

struct ControllerFixture : ::testing::Test
{
    void SetUp() override
    {
        StartQuickTime(false, 0, false);
        output.keepTaken = true;
        cue = folder.Write("Cue.ovs", Wave(44100, 2, Pcm16(44100, Counting)));
    }
    void TearDown() override { StopQuickTime(); }

    // A controller for the window `key` showing a new movie of the cue.
    SMovieController* ShowCue(SWindowRef key)
    {
        SMovieController* controller = core.GetMovieEngine()->GetController(key, SMovieEngine::kNoEditing);
        SMovie movie;
        EXPECT_EQ(movie.OpenFromFile(SFileSpec(cue)), 0);
        controller->AdoptMovie(movie, true);
        return controller;
    }
    // Lets the output take `frames` frames, then idles the controllers as the timer would.
    void Run(int32_t frames)
    {
        output.Advance(frames);
        core.GetMovieEngine()->IdleControllers();
    }

    CVirtualAudioOutput output;
    StAudioOutput installed{output};
    EngineCore core;
    TempFolder folder;
    std::string cue;
    FakeWindow windowA, windowB;
};

}  // namespace

TEST_F(ControllerFixture, PlaysASelectionFollowingTheOutputClock)
{
    SMovieController* controller = ShowCue(windowA.Ref());
    RecordingNotify notify;
    controller->SetLinkedNotify(&notify);
    controller->Play(1000, 5000);
    EXPECT_TRUE(controller->IsPlaying());
    EXPECT_EQ(controller->GetMovie()->SelectionStart(), 1000);
    EXPECT_EQ(controller->GetMovie()->SelectionDuration(), 4000);
    EXPECT_EQ(controller->GetTime(), 1000);

    Run(2500);
    EXPECT_EQ(controller->GetTime(), 3500);
    EXPECT_EQ(controller->GetMovie()->Time(), 3500);
    // What the output took is the movie's sound from 1000 on.
    ASSERT_EQ(output.taken.size(), 5000u);
    EXPECT_EQ(output.taken[0], Counting(1000, 0));
    EXPECT_EQ(output.taken[2 * 2499 + 1], Counting(3499, 1));

    // The selection's end stops the play; it is far from the movie's end, so play did not end.
    Run(2000);
    EXPECT_FALSE(controller->IsPlaying());
    EXPECT_EQ(controller->GetTime(), 5000);
    EXPECT_EQ(notify.heard, (std::vector<std::string>{"goto 1000", "play 1000", "stop 5000"}));
    EXPECT_EQ(output.taken[2 * 4000], 0);  // silence after the end
    EXPECT_FALSE(output.IsRunning());

    // Played to the movie's end: the notifier hears that play ended.
    notify.heard.clear();
    controller->Play(40000, 0);
    Run(5000);
    EXPECT_FALSE(controller->IsPlaying());
    EXPECT_EQ(notify.heard, (std::vector<std::string>{"goto 40000", "play 40000", "stop 44100", "ended"}));
}

// The window's messages reach the controller: only the message that lets time pass services the
// play, so a selection played out stops on it and not on others.
TEST_F(ControllerFixture, WindowMessagesServiceThePlay)
{
    SMovieController* controller = ShowCue(windowA.Ref());
    controller->Play(1000, 5000);
    output.Advance(5000);
    for (uint32_t message : {1u, 2u, 3u})
        EXPECT_FALSE(controller->IsPlayerMessage(windowA.Ref(), message, 0, 0));
    EXPECT_TRUE(controller->IsPlaying());
    EXPECT_FALSE(controller->IsPlayerMessage(windowA.Ref(), 0, 0, 0));
    EXPECT_FALSE(controller->IsPlaying());
    EXPECT_EQ(controller->GetTime(), 5000);
}

TEST_F(ControllerFixture, StopSeekAndPosition)
{
    SMovieController* controller = ShowCue(windowA.Ref());
    RecordingNotify notify;
    controller->SetLinkedNotify(&notify);
    controller->SetTime(0);
    EXPECT_EQ(controller->GetTime(), 1);
    controller->Play(-1, 0);
    Run(1000);
    EXPECT_EQ(controller->GetTime(), 1001);

    // Moving while playing: the sound starts again at the new time.
    controller->SetTime(20000);
    Run(1024);
    EXPECT_EQ(controller->GetTime(), 21024);
    EXPECT_EQ(output.taken[0], Counting(20000, 0));

    notify.heard.clear();
    EXPECT_TRUE(controller->Stop());
    EXPECT_FALSE(controller->IsPlaying());
    EXPECT_FALSE(controller->Stop());
    Run(5000);
    EXPECT_EQ(controller->GetTime(), 21024);  // a stopped movie stays
    EXPECT_EQ(notify.heard, (std::vector<std::string>{"stop 21024"}));  // not near the end

    controller->MoveTime(-24);
    EXPECT_EQ(controller->GetTime(), 21000);
    EXPECT_TRUE(controller->TogglePlay());
    Run(100);
    EXPECT_EQ(controller->GetTime(), 21100);
    EXPECT_FALSE(controller->TogglePlay());
}

TEST_F(ControllerFixture, LoopingWrapsAtTheEndOfTheSelection)
{
    SMovieController* controller = ShowCue(windowA.Ref());
    controller->SetLooping(true);
    controller->Play(1000, 2000);
    Run(1500);
    EXPECT_TRUE(controller->IsPlaying());
    EXPECT_EQ(controller->GetTime(), 1500);
    EXPECT_EQ(output.taken[2 * 1000], Counting(1000, 0));
}

TEST_F(ControllerFixture, OnePlaysAtATime)
{
    SMovieController* a = ShowCue(windowA.Ref());
    SMovieController* b = ShowCue(windowB.Ref());
    a->Play(0, 0);
    Run(100);
    b->Play(0, 0);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_TRUE(core.GetMovieEngine()->IsAnyPlaying());
    core.GetMovieEngine()->StopAll();
    EXPECT_FALSE(core.GetMovieEngine()->IsAnyPlaying());
}

TEST_F(ControllerFixture, ControllersByWindow)
{
    SMovieEngine* engine = core.GetMovieEngine();
    SMovieController* a = engine->GetController(windowA.Ref(), SMovieEngine::kNoEditing | SMovieEngine::kNoSpeakerButton);
    EXPECT_EQ(engine->GetController(windowA.Ref(), 0), a);
    EXPECT_FALSE(a->GetControllerInstance()->IsEditingEnabled());
    EXPECT_EQ(a->GetControllerInstance()->GetFlags(), kMCFlagSuppressSpeakerButton);
    // A file view shows the speaker button again and allows editing; the other flags stay.
    a->ShowStepButtons(false);
    a->SetSpeakerButtonFlag(false);
    EXPECT_EQ(a->GetControllerInstance()->GetFlags(), kMCFlagSuppressStepButtons);
    a->SetSpeakerButtonFlag(true);
    EXPECT_EQ(a->GetControllerInstance()->GetFlags(), kMCFlagSuppressStepButtons | kMCFlagSuppressSpeakerButton);
    EnableControllerEditing(a, true);
    EXPECT_TRUE(a->GetControllerInstance()->IsEditingEnabled());
    EnableControllerEditing(nullptr, true);
    EXPECT_EQ(a->GetTime(), 0);
    EXPECT_EQ(a->GetControllerInstance()->GetDuration(), 44100);
    EXPECT_EQ(engine->GetCount(), 1);

    // Without the controller component a window's controller stays alone in the list, and gets its
    // toolbox controller once the component is back.
    SetComponentRegistered(MovieControllerComponent(), false);
    SMovieController* b = engine->GetController(windowB.Ref(), 0);
    EXPECT_EQ(b->GetControllerInstance(), nullptr);
    EXPECT_EQ(engine->GetController(windowB.Ref(), 0), b);
    EXPECT_EQ(engine->GetCount(), 2);
    SetComponentRegistered(MovieControllerComponent(), true);
    EXPECT_EQ(engine->GetController(windowB.Ref(), 0), b);
    EXPECT_NE(b->GetControllerInstance(), nullptr);
    EXPECT_EQ(engine->GetCount(), 2);

    engine->RemoveController(a);
    EXPECT_EQ(engine->FindController(windowA.Ref()), nullptr);
    EXPECT_EQ(engine->GetCount(), 1);
}

// A disposed movie lets go of the controllers that show it.
TEST_F(ControllerFixture, DisposedMovieLeavesItsController)
{
    SMovieController* controller = ShowCue(windowA.Ref());
    SMovie owner;
    owner.AdoptMovie(*controller, true);
    controller->Play(0, 0);
    Run(100);
    owner.DisposeMovie();
    EXPECT_EQ(controller->GetMovie(), nullptr);
    EXPECT_FALSE(controller->IsPlaying());
    EXPECT_FALSE(output.IsRunning());
}

// On the timer tick the engine services every source movie no controller shows: such a movie plays
// on with the output's clock; a shown one is left to its controller.
TEST_F(ControllerFixture, TaskSourceMoviesSkipsShownMovies)
{
    SMovie preview;
    ASSERT_EQ(preview.OpenFromFile(SFileSpec(cue)), 0);
    SMovieController* controller = ShowCue(windowA.Ref());
    core.sources = {&preview, controller};
    preview.Play(100, 0);
    controller->GetMovie()->SetRate(0x10000);  // started behind its controller's back
    SMovieEngine* engine = core.GetMovieEngine();
    engine->TaskSourceMovies();
    output.Advance(2000);
    engine->TaskSourceMovies();
    EXPECT_EQ(preview.GetTime(), 2100);
    EXPECT_EQ(controller->GetMovie()->Time(), 0);
    EXPECT_EQ(output.taken[0], Counting(100, 0));
}

// The document plays and stops its movie through its own wrapper while a window's controller shows
// it: the stop ends the sound at once, and the shown time stays where the sound stopped.
TEST_F(ControllerFixture, AShownMovieStoppedBehindItsControllerFallsSilent)
{
    SMovieController* controller = ShowCue(windowA.Ref());
    SMovie document;
    document.TakeMovie(controller->GetMovie(), false);
    document.Play(100, 0);
    Run(0);  // the controller's first idle starts the sound
    Run(1000);
    EXPECT_TRUE(controller->IsPlaying());
    EXPECT_EQ(controller->GetTime(), 1100);
    ASSERT_TRUE(document.Stop());
    const size_t heard = output.taken.size();
    Run(1000);
    EXPECT_FALSE(controller->IsPlaying());
    EXPECT_EQ(controller->GetTime(), 1100);
    EXPECT_EQ(document.GetTime(), 1100);
    EXPECT_EQ(output.taken.size(), heard) << "the sound went on after the stop";
    document.TakeMovie(nullptr, false);
}

TEST_F(ControllerFixture, LayoutOfMovieAndBar)
{
    SMovieController* controller = core.GetMovieEngine()->GetController(windowA.Ref(), 0);
    const CMovieController* bar = controller->GetControllerInstance();
    controller->SetMovieRect({10, 20, 330, 40});  // 20 high: made 32
    EXPECT_EQ(controller->GetMovieRect(), (SRect{10, 20, 330, 52}));
    EXPECT_EQ(bar->GetMovieRect(), (CMovieRect{20, 10, 52, 330}));
    EXPECT_TRUE(bar->IsAttached());

    controller->SetRects({0, 0, 320, 240}, {0, 240, 320, 256});
    EXPECT_TRUE(controller->HasSeparateRects());
    EXPECT_FALSE(bar->IsAttached());
    EXPECT_EQ(bar->GetControllerRect(), (CMovieRect{240, 0, 256, 320}));

    controller->SetBarOnly(true);
    controller->SetMovieRect({0, 0, 320, 20});  // no minimum for the bar alone
    EXPECT_EQ(bar->GetMovieRect(), (CMovieRect{12, 0, 20, 320}));
    EXPECT_EQ(bar->GetControllerRect(), CMovieRect());
}

// Through the SDL output (the dummy driver in tests), a movie played and serviced runs to its end.
TEST(MoviePlaybackTest, PlaysThroughTheSoundDeviceToTheEnd)
{
    StartQuickTime(false, 0, false);
    TempFolder folder;
    SMovie movie;
    ASSERT_EQ(movie.OpenFromFile(SFileSpec(folder.Write("Short.ovs", Wave(44100, 2, Pcm16(8820, Counting))))), 0);
    movie.Play(0, 0);
    EXPECT_TRUE(movie.IsPlaying());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int32_t last = 0;
    bool forward = true;
    while (movie.IsPlaying() && std::chrono::steady_clock::now() < deadline) {
        movie.Task();
        forward = forward && movie.GetTime() >= last;
        last = movie.GetTime();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(movie.IsPlaying());
    EXPECT_TRUE(forward);
    EXPECT_EQ(movie.GetTime(), 8820);
    StopQuickTime();
}
