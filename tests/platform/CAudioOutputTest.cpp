#include "platform/audio/CAudioOutput.h"

#include "fakes/Waits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The SDL2 output really pulls (the dummy driver in tests) and stops pulling once stopped.
TEST(CAudioOutputTest, SdlOutputPullsUntilStopped)
{
    CSdlAudioOutput output;
    std::atomic<int64_t> pulled{0};
    ASSERT_EQ(output.Start([&](int16_t* out, int32_t count) {
        std::fill(out, out + count * 2, int16_t(0));
        pulled += count;
    }), kAudioNoErr);
    EXPECT_TRUE(output.IsRunning());
    testwait::WaitUntil([&] { return output.FramesPlayed() > 0; });
    output.Stop();
    EXPECT_FALSE(output.IsRunning());
    EXPECT_GT(output.FramesPlayed(), 0);
    const int64_t after = pulled.load();
    EXPECT_EQ(after, output.FramesPlayed());
    EXPECT_TRUE(testwait::NothingWithin(50, [&] { return pulled.load() != after; })) << "stopped: nothing more is pulled";
}

// Once the SDL2 output has started, SIGTERM and SIGINT still end the process as they end any
// program (SDL would otherwise take both for quit events nobody reads). The output runs in a child
// process, which reports its first frames pulled and then only waits for a signal.
TEST(CAudioOutputTest, SignalsStillEndTheProcessOnceSoundStarted)
{
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            ::alarm(120);  // never outlives a parent that failed
            CSdlAudioOutput output;
            if (output.Start([](int16_t* out, int32_t count) { std::fill(out, out + count * 2, int16_t(0)); }) != kAudioNoErr)
                ::_exit(2);
            while (output.FramesPlayed() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            (void)!::write(ready[1], "s", 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char started = 0;
        const bool sounding = ::read(ready[0], &started, 1) == 1;
        ::close(ready[0]);
        int status = 0;
        bool ended = false;
        if (sounding) {
            ::kill(child, sig);
            ended = testwait::WaitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
        }
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        EXPECT_TRUE(sounding) << "the child's output did not start";
        EXPECT_TRUE(ended) << "the signal did not end the process";
        EXPECT_TRUE(ended && WIFSIGNALED(status) && WTERMSIG(status) == sig) << "status " << status;
    }
}

TEST(CAudioOutputTest, VirtualOutputAdvancesOnlyWhenTold)
{
    CVirtualAudioOutput output;
    StAudioOutput installed(output);
    EXPECT_EQ(&GetAudioOutput(), &output);
    int32_t next = 0;
    output.keepTaken = true;
    ASSERT_EQ(GetAudioOutput().Start([&](int16_t* out, int32_t count) {
        for (int32_t i = 0; i < count; ++i, ++next)
            out[2 * i] = out[2 * i + 1] = int16_t(next);
    }), kAudioNoErr);
    EXPECT_EQ(output.FramesPlayed(), 0);
    output.Advance(2500);
    EXPECT_EQ(output.FramesPlayed(), 2500);
    ASSERT_EQ(output.taken.size(), 5000u);
    EXPECT_EQ(output.taken[2 * 2499], 2499);
    output.Stop();
    output.Advance(100);
    EXPECT_EQ(output.FramesPlayed(), 2500);
}

TEST(CAudioOutputTest, SilentOutputFollowsTheClock)
{
    CSilentAudioOutput output;
    ASSERT_EQ(output.Start(nullptr), kAudioNoErr);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the time it must count: at least this long
    const int64_t frames = output.FramesPlayed();
    EXPECT_GE(frames, 30 * 44100 / 1000);
    output.Stop();
    EXPECT_GE(output.FramesPlayed(), frames);
    EXPECT_FALSE(output.IsRunning());
}
