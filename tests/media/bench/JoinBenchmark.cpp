// Joining a 10-minute H.264 video with a 10-minute exported soundtrack, beside `ffmpeg -c:v copy`
// doing the same join, measured in one run; and playing 10 seconds of 1080p30 H.264 through the
// video window's decoder at the pace of the clock, counting the frames decoded and those ready
// in time. Run by hand from a Release build: tunara_join_benchmark.
#include "fakes/TempFolder.h"
#include "media/WMediaMultiplexer.h"
#include "platform/MovieTestSupport.h"
#include "platform/movie/CVideoFrames.h"

#include <chrono>
#include <cstdio>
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

} // namespace

int main()
{
    if (!movietest::HaveProgram("ffmpeg")) {
        std::printf("ffmpeg is needed\n");
        return 1;
    }
    TempFolder folder;
    const std::string video = folder / "video.mp4";
    const std::string sound = folder / "soundtrack.wav";
    std::printf("making a 10-minute H.264 video and a 10-minute soundtrack...\n");
    if (!Make({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=duration=600:size=640x360:rate=30",
               "-c:v", "libx264", "-preset", "ultrafast", "-g", "60", video}) ||
        !Make({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=600", "-ac", "2",
               "-c:a", "pcm_s16le", sound}))
        return 1;

    // Each joins three times; the best time counts.
    double ours = 1e9, theirs = 1e9;
    for (int round = 0; round < 3; ++round) {
        auto start = Clock::now();
        WMediaMultiplexer mux;
        if (!mux.AddVideo(video, 0.0, 0.0) || !mux.AddAudio(sound, 1.0, 0.0) ||
            !mux.RenderToFile(folder / "ours.mov", false))
            return 1;
        while (!mux.CheckCompletion())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!mux.Succeeded())
            return 1;
        ours = std::min(ours, Seconds(start));
        start = Clock::now();
        if (!Make({"ffmpeg", "-v", "error", "-y", "-i", video, "-i", sound, "-map", "0:v", "-map", "1:a", "-c:v", "copy",
                   "-c:a", "pcm_s16le", "-shortest", folder / "theirs.mov"}))
            return 1;
        theirs = std::min(theirs, Seconds(start));
    }
    std::printf("join 10 min H.264 + 10 min WAV: ours %.3f s, ffmpeg -c:v copy %.3f s, ratio %.2f (goal <= 1.2)\n",
                ours, theirs, ours / theirs);

    // Playback: 10 seconds of 1080p30, each frame asked for at its time on the clock.
    const std::string hd = folder / "hd.mp4";
    if (!Make({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=duration=10:size=1920x1080:rate=30",
               "-c:v", "libx264", "-preset", "veryfast", "-g", "60", hd}))
        return 1;
    CVideoFrames frames;
    if (!frames.Open(hd))
        return 1;
    std::vector<uint8_t> rgba;
    const auto start = Clock::now();
    int64_t shown = 0, late = 0;
    double previous = -1;
    for (int frame = 0; frame < 300; ++frame) {
        const double due = frame / 30.0;
        std::this_thread::sleep_until(start + std::chrono::duration<double>(due));
        double at = 0;
        if (!frames.FrameAt(Seconds(start), rgba, &at))
            break;
        if (at != previous)
            ++shown;
        previous = at;
        if (Seconds(start) > due + 1.0 / 30.0)
            ++late;
    }
    std::printf("1080p30 H.264, 10 s at the clock's pace: %lld frames decoded, %lld shown, %lld late (goal: 300 shown, 0 late)\n",
                static_cast<long long>(frames.DecodedFrames()), static_cast<long long>(shown),
                static_cast<long long>(late));
    return 0;
}
