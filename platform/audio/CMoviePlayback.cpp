// Movie playback sessions mixed into the sound output.
#include "platform/audio/CMoviePlayback.h"

#include "platform/audio/CAudioOutput.h"
#include "platform/movie/CMovieRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// One movie's sound. Times are output frames (44100 per second).
struct Session
{
    const CMovie* movie = nullptr;
    uint64_t serial = 0;
    std::unique_ptr<CMovieRenderer> renderer;
    int64_t startFrame = 0;    // where the sound started
    int64_t rangeStart = 0;    // the active time, [rangeStart, rangeEnd)
    int64_t rangeEnd = 0;
    bool looping = false;
    int16_t volume = 256;      // the movie volume the renderer was made with
    int64_t lastTime = -1;     // the movie time this session last set
    int64_t rangeTime[2] = {0, 0};  // the active segment (movie time) it was started for
    // Output frame at which the session's sound began; -1 until the output first pulls it.
    std::atomic<int64_t> outputStart{-1};
    int64_t cursor = 0;        // the next frame to render (output thread)

    // The frame heard `played` frames after the start.
    int64_t FrameAfter(int64_t played) const
    {
        const int64_t first = rangeEnd - startFrame;
        if (!looping || played < first || rangeEnd <= rangeStart)
            return startFrame + played;
        return rangeStart + (played - first) % (rangeEnd - rangeStart);
    }
};

struct Mixer
{
    std::mutex lock;                     // guards `sessions` between the two threads
    std::list<std::unique_ptr<Session>> sessions;
    std::atomic<CAudioOutput*> output{nullptr};  // the output started for them
    std::vector<float> mix, part;
};

Mixer& TheMixer()
{
    static Mixer mixer;
    return mixer;
}

// Output thread: mixes every session's next frames.
void Pull(int16_t* out, int32_t count)
{
    Mixer& m = TheMixer();
    std::lock_guard guard(m.lock);
    CAudioOutput* output = m.output.load();
    const int64_t outputNow = output ? output->FramesPlayed() : 0;
    m.mix.assign(size_t(count) * 2, 0.0f);
    m.part.resize(size_t(count) * 2);
    for (auto& s : m.sessions) {
        if (s->outputStart.load() < 0)
            s->outputStart = outputNow;
        int32_t done = 0;
        while (done < count) {
            if (s->cursor >= s->rangeEnd) {
                if (!s->looping || s->rangeEnd <= s->rangeStart)
                    break;
                s->cursor = s->rangeStart;
            }
            const auto n = int32_t(std::min<int64_t>(count - done, s->rangeEnd - s->cursor));
            s->renderer->Render(s->cursor, n, m.part.data());
            for (int32_t i = 0; i < n * 2; ++i)
                m.mix[size_t(done) * 2 + size_t(i)] += m.part[size_t(i)];
            s->cursor += n;
            done += n;
        }
    }
    for (int32_t i = 0; i < count * 2; ++i) {
        const float v = m.mix[size_t(i)] * 32768.0f;
        out[i] = int16_t(v >= 32767.0f ? 32767 : v <= -32768.0f ? -32768 : std::lrintf(v));
    }
}

Session* Find(const CMovie& movie)
{
    for (auto& s : TheMixer().sessions)
        if (s->movie == &movie && s->serial == movie.Serial())
            return s.get();
    return nullptr;
}

// Frames the session has been heard for.
int64_t Played(const Session& s)
{
    CAudioOutput* output = TheMixer().output.load();
    const int64_t start = s.outputStart.load();
    if (start < 0 || !output)
        return 0;
    return std::max<int64_t>(0, output->FramesPlayed() - start);
}

int64_t ToMovieTime(const CMovie& movie, int64_t frame)
{
    return MovieScaleTime(frame, movie.TimeScale(), CAudioOutput::kRate);
}

void Remove(Session* session)
{
    Mixer& m = TheMixer();
    bool empty = false;
    {
        std::lock_guard guard(m.lock);
        m.sessions.remove_if([&](const std::unique_ptr<Session>& s) { return s.get() == session; });
        empty = m.sessions.empty();
    }
    if (CAudioOutput* output = m.output.load(); empty && output) {
        output->Stop();
        m.output = nullptr;
    }
}

void Start(CMovie& movie, bool looping)
{
    Mixer& m = TheMixer();
    auto s = std::make_unique<Session>();
    s->movie = &movie;
    s->serial = movie.Serial();
    s->looping = looping;
    s->volume = movie.Volume();
    s->renderer = std::make_unique<CMovieRenderer>(movie, CAudioOutput::kRate);
    const int64_t start = movie.ActiveStart() >= 0 ? movie.ActiveStart() : 0;
    const int64_t end = movie.ActiveStart() >= 0 ? movie.ActiveStart() + movie.ActiveDuration() : movie.Duration();
    s->rangeTime[0] = movie.ActiveStart();
    s->rangeTime[1] = movie.ActiveDuration();
    int64_t time = movie.Time();
    if (time < start || time >= end)
        time = start;  // play from the start of the active time when at (or past) its end
    movie.SetTime(time);
    s->lastTime = time;
    s->rangeStart = s->renderer->FrameAt(start);
    s->rangeEnd = s->renderer->FrameAt(end);
    s->startFrame = s->renderer->FrameAt(time);
    s->cursor = s->startFrame;
    {
        std::lock_guard guard(m.lock);
        m.sessions.push_back(std::move(s));
    }
    if (!m.output) {
        CAudioOutput* output = &GetAudioOutput();
        // Without a sound device the movie plays on silently, in time.
        static CSilentAudioOutput silent;
        if (output->Start(&Pull) != kAudioNoErr) {
            output = &silent;
            output->Start(&Pull);
        }
        m.output = output;
    }
}

}  // namespace

namespace CMoviePlayback {

void Task(CMovie& movie, bool looping)
{
    Session* s = Find(movie);
    if (movie.Rate() == 0) {
        if (s) {
            if (movie.Time() == s->lastTime)
                movie.SetTime(std::min(ToMovieTime(movie, s->FrameAfter(Played(*s))), ToMovieTime(movie, s->rangeEnd)));
            Remove(s);
        }
        return;
    }
    // Moved, turned, given another volume or another active time: the sound starts again.
    if (s && (movie.Time() != s->lastTime || s->looping != looping || s->volume != movie.Volume() ||
              s->rangeTime[0] != movie.ActiveStart() || s->rangeTime[1] != movie.ActiveDuration())) {
        Remove(s);
        s = nullptr;
    }
    if (!s) {
        Start(movie, looping);
        s = Find(movie);
        if (!s)
            return;
    }
    const int64_t frame = s->FrameAfter(Played(*s));
    if (!looping && frame >= s->rangeEnd) {
        movie.SetTime(ToMovieTime(movie, s->rangeEnd));
        movie.Stop();
        Remove(s);
        return;
    }
    movie.SetTime(ToMovieTime(movie, frame));
    s->lastTime = movie.Time();
}

int64_t CurrentTime(const CMovie& movie)
{
    const Session* s = Find(movie);
    if (!s || movie.Time() != s->lastTime)
        return movie.Time();
    return std::min(ToMovieTime(movie, s->FrameAfter(Played(*s))), ToMovieTime(movie, s->rangeEnd));
}

bool IsSounding(const CMovie& movie)
{
    return Find(movie) != nullptr;
}

void Forget(const CMovie* movie)
{
    if (!movie)
        return;
    Session* found = nullptr;
    for (auto& s : TheMixer().sessions)
        if (s->movie == movie)
            found = s.get();
    if (found)
        Remove(found);
}

void StopAll()
{
    Mixer& m = TheMixer();
    if (CAudioOutput* output = m.output.load()) {
        output->Stop();
        m.output = nullptr;
    }
    std::lock_guard guard(m.lock);
    m.sessions.clear();
}

}  // namespace CMoviePlayback
