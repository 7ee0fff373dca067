// Joining a 10-minute H.264 video with a 10-minute exported soundtrack, beside `ffmpeg -c:v copy`
// doing the same join, measured in one run; and playing 10 seconds of 1080p30 H.264 at the pace of
// the clock, counting the frames decoded, shown and late, with the video window's decode-ahead
// reader beside a reader decoding each frame when it is due. Run by hand from a Release build:
// tunara_join_benchmark [--playback] (only the playback figures).
#include "fakes/TempFolder.h"
#include "media/WMediaMultiplexer.h"
#include "fakes/MovieTestSupport.h"
#include "platform/movie/CVideoDecodeAhead.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

bool Make(const std::vector<std::string>& args)
{
    return movietest::RunProgram(args) == 0;
}

struct Playback
{
    int64_t shown = 0;
    int64_t late = 0;
    int64_t lateCalls = 0;   // of the late ones: asked for only after their time was over
    double longestCall = 0;  // seconds
};

// Asks for each of 300 frames at its time on the clock; a frame is late when it is ready only after
// its time on screen (1/30 s) is over. A caller woken too late by a busy machine makes late frames
// the reader cannot help: they are counted apart.
template <typename FrameAt>
Playback Play(FrameAt frameAt)
{
    Playback result;
    // The first picture is on screen before play starts, as in the window.
    double first = 0;
    if (!frameAt(0.0, first))
        return result;
    const auto start = Clock::now();
    double previous = -1;
    for (int frame = 0; frame < 300; ++frame) {
        const double due = frame / 30.0;
        std::this_thread::sleep_until(start + std::chrono::duration<double>(due));
        double at = 0;
        const double asked = Seconds(start);
        if (!frameAt(asked, at))
            break;
        const double ready = Seconds(start);
        result.longestCall = std::max(result.longestCall, ready - asked);
        if (at != previous)
            ++result.shown;
        previous = at;
        if (ready > due + 1.0 / 30.0) {
            ++result.late;
            if (asked > due + 1.0 / 30.0)
                ++result.lateCalls;
        }
    }
    return result;
}

void Report(const char* how, int64_t decoded, const Playback& result)
{
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("1080p30 H.264, 10 s at the clock's pace, %s: %lld frames decoded, %lld shown, %lld late "
                "(%lld of them asked for late), longest wait for a frame %.1f ms (goal: 300 shown, 0 late; "
                "load average %.2f %.2f %.2f)\n",
                how, static_cast<long long>(decoded), static_cast<long long>(result.shown),
                static_cast<long long>(result.late), static_cast<long long>(result.lateCalls),
                result.longestCall * 1000, load[0], load[1], load[2]);
}

bool Join(const TempFolder& folder)
{
    const std::string video = folder / "video.mp4";
    const std::string sound = folder / "soundtrack.wav";
    std::printf("making a 10-minute H.264 video and a 10-minute soundtrack...\n");
    if (!Make({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=600:size=640x360:rate=30",
               "-c:v", "libx264", "-preset", "ultrafast", "-g", "60", video}) ||
        !Make({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=600", "-ac", "2",
               "-c:a", "pcm_s16le", sound}))
        return false;
    // Each joins three times; the best time counts.
    double ours = 1e9, theirs = 1e9;
    for (int round = 0; round < 3; ++round) {
        auto start = Clock::now();
        WMediaMultiplexer mux;
        if (!mux.AddVideo(video, 0.0, 0.0) || !mux.AddAudio(sound, 1.0, 0.0) ||
            !mux.RenderToFile(folder / "ours.mov", false))
            return false;
        while (!mux.CheckCompletion())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!mux.Succeeded())
            return false;
        ours = std::min(ours, Seconds(start));
        start = Clock::now();
        if (!Make({"ffmpeg", "-v", "error", "-y", "-i", video, "-i", sound, "-map", "0:v", "-map", "1:a", "-c:v", "copy",
                   "-c:a", "pcm_s16le", "-shortest", folder / "theirs.mov"}))
            return false;
        theirs = std::min(theirs, Seconds(start));
    }
    std::printf("join 10 min H.264 + 10 min WAV: ours %.3f s, ffmpeg -c:v copy %.3f s, ratio %.2f (goal <= 1.2)\n",
                ours, theirs, ours / theirs);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (!movietest::HaveProgram("ffmpeg")) {
        std::printf("ffmpeg is needed\n");
        return 1;
    }
    // --playback: the playback figures only.
    const bool joining = !(argc > 1 && std::strcmp(argv[1], "--playback") == 0);
    TempFolder folder;
    if (joining && !Join(folder))
        return 1;
    // Playback: 10 seconds of 1080p30, each frame asked for at its time on the clock.
    const std::string hd = folder / "hd.mp4";
    if (!Make({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=duration=10:size=1920x1080:rate=30",
               "-c:v", "libx264", "-preset", "veryfast", "-g", "60", hd}))
        return 1;
    {
        CVideoFrames frames;
        if (!frames.Open(hd))
            return 1;
        std::vector<uint8_t> rgba;
        const Playback result = Play([&](double at, double& frameStart) {
            return frames.FrameAt(at, rgba, &frameStart);
        });
        Report("decoding on demand", frames.DecodedFrames(), result);
    }
    {
        CVideoDecodeAhead frames(CPixelLayout::kXRGB32);
        if (!frames.Open(hd))
            return 1;
        CVideoDecodeAhead::Picture picture;
        const Playback result = Play([&](double at, double& frameStart) {
            if (!frames.FrameAt(at, picture))
                return false;
            frameStart = picture.start;
            return true;
        });
        Report("decoding ahead (the video window's)", frames.DecodedFrames(), result);
    }
    return 0;
}
