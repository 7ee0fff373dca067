// The mixer.
#include "platform/movie/CMovieRenderer.h"

#include "platform/movie/internal/CMediaSoundReader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace {

std::mutex g_hookLock;
CVolumeEnvelopeHook& EnvelopeHook()
{
    static CVolumeEnvelopeHook hook;
    return hook;
}

// One non-empty edit of a track, in output frames.
struct Segment
{
    int64_t firstFrame = 0;  // output frame of the edit's start
    int64_t endFrame = 0;    // output frame after its end
    int64_t movieStart = 0;  // movie time of the edit's start
    int64_t mediaTime = 0;   // media time at the edit's start
};

// Resamples a segment's sound from the media rate to the output rate, reading on sequentially.
class Resampler
{
public:
    Resampler(CMediaSoundReader& reader, int64_t mediaStart, int64_t mediaEnd, int32_t outRate)
        : m_reader(reader), m_next(mediaStart), m_end(mediaEnd), m_inRate(reader.Rate()), m_outRate(outRate)
    {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&m_swr, &stereo, AV_SAMPLE_FMT_FLT, outRate, &stereo, AV_SAMPLE_FMT_FLT,
                                reader.Rate(), 0, nullptr) < 0 ||
            swr_init(m_swr) < 0)
            swr_free(&m_swr);
    }
    ~Resampler() { swr_free(&m_swr); }

    void Pull(int32_t frames, float* out)
    {
        while (Available() < frames && !m_flushed && m_swr) {
            // Only the input the request still needs (at least a frame, at most 4096): a low
            // media rate makes many output frames of each input frame.
            const int64_t missing = frames - Available();
            const int64_t needed = std::max<int64_t>(1, (missing * m_inRate + m_outRate - 1) / m_outRate);
            const int32_t chunk = int32_t(std::min<int64_t>({4096, needed, m_end - m_next}));
            m_in.resize(size_t(std::max(chunk, 0)) * 2);
            if (chunk > 0) {
                m_reader.Read(m_next, chunk, m_in.data());
                m_next += chunk;
            }
            const int capacity = swr_get_out_samples(m_swr, std::max(chunk, 0)) + 16;
            const size_t before = m_out.size();
            m_out.resize(before + size_t(capacity) * 2);
            uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(m_out.data() + before)};
            const uint8_t* inPlanes[1] = {reinterpret_cast<const uint8_t*>(m_in.data())};
            const int made = swr_convert(m_swr, outPlanes, capacity, chunk > 0 ? inPlanes : nullptr, std::max(chunk, 0));
            m_out.resize(before + size_t(std::max(0, made)) * 2);
            if (chunk <= 0)
                m_flushed = true;
        }
        // Nothing to take when the resampler could not be set up: the segment stays silent.
        const int32_t take = int32_t(std::min<int64_t>(frames, Available()));
        if (take > 0)
            std::memcpy(out, m_out.data() + m_outStart, size_t(take) * 2 * sizeof(float));
        std::fill(out + take * 2, out + frames * 2, 0.0f);
        m_outStart += size_t(take) * 2;
        if (m_outStart > (1u << 15)) {
            m_out.erase(m_out.begin(), m_out.begin() + int64_t(m_outStart));
            m_outStart = 0;
        }
    }

private:
    int64_t Available() const { return int64_t((m_out.size() - m_outStart) / 2); }

    CMediaSoundReader& m_reader;
    SwrContext* m_swr = nullptr;
    int64_t m_next;
    int64_t m_end;
    int64_t m_inRate;
    int64_t m_outRate;
    bool m_flushed = false;
    std::vector<float> m_in;
    std::vector<float> m_out;
    size_t m_outStart = 0;
};

}  // namespace

void SetVolumeEnvelopeHook(CVolumeEnvelopeHook hook)
{
    std::lock_guard lock(g_hookLock);
    EnvelopeHook() = std::move(hook);
}

struct CMovieRenderer::TrackPlan
{
    float gain = 1.0f;
    int32_t mediaRate = 0;
    std::vector<Segment> segments;
    std::vector<CVolumeRamp> ramps;  // movie time, sorted
    std::unique_ptr<CMediaSoundReader> reader;
    // Where the last read ended, so the next can go on without seeking.
    int segment = -1;
    int64_t nextFrame = -1;
    std::unique_ptr<Resampler> resampler;
};

CMovieRenderer::CMovieRenderer(const CMovie& movie, int32_t outputRate, const CTrack* onlyTrack)
    : m_rate(outputRate > 0 ? outputRate : 44100), m_movieScale(movie.TimeScale())
{
    CVolumeEnvelopeHook hook;
    {
        std::lock_guard lock(g_hookLock);
        hook = EnvelopeHook();
    }
    for (int i = 1; i <= movie.CountTracks(); ++i) {
        const CTrack* track = movie.GetIndTrack(i);
        const CMedia* media = track->Media();
        if (onlyTrack ? track != onlyTrack : !track->IsEnabled())
            continue;
        if (!media || media->Type() != kSoundMediaType || track->Volume() <= 0)
            continue;
        auto plan = std::make_unique<TrackPlan>();
        plan->gain = float(track->Volume()) / 256.0f * float(movie.Volume()) / 256.0f;
        plan->mediaRate = media->TimeScale();
        int64_t start = 0;
        for (const CEdit& e : track->Edits()) {
            if (e.mediaTime >= 0 && e.duration > 0) {
                Segment s{FrameAt(start), FrameAt(start + e.duration), start, e.mediaTime};
                if (s.endFrame > s.firstFrame)
                    plan->segments.push_back(s);
            }
            start += e.duration;
        }
        if (plan->segments.empty())
            continue;
        if (hook) {
            plan->ramps = hook(*track);
            std::sort(plan->ramps.begin(), plan->ramps.end(),
                      [](const CVolumeRamp& a, const CVolumeRamp& b) { return a.start < b.start; });
        }
        plan->reader = std::make_unique<CMediaSoundReader>(*media);
        m_tracks.push_back(std::move(plan));
    }
}

CMovieRenderer::~CMovieRenderer() = default;

std::string CMovieRenderer::Unreadable() const
{
    for (const auto& plan : m_tracks)
        if (!plan->reader->Unreadable().empty())
            return plan->reader->Unreadable();
    return std::string();
}

int64_t CMovieRenderer::FrameAt(int64_t movieTime) const
{
    return MovieScaleTime(movieTime, m_rate, m_movieScale);
}

namespace {

// The first output frame f at or after `from` whose movie time double(f) x step reaches `limit`
// (the same product the gains below are computed from, so the stretches meet exactly).
int64_t FirstFrameReaching(double limit, double step, int64_t from)
{
    const double guess = std::ceil(limit / step);
    if (guess > 9.0e18)
        return INT64_MAX;
    int64_t f = guess > double(from) ? int64_t(guess) : from;
    while (f > from && double(f - 1) * step >= limit)
        --f;
    while (double(f) * step < limit)
        ++f;
    return f;
}

}  // namespace

// The gain of every frame of [from, from + n) under the track's ramps: the track's gain times the
// ramp's factor at the frame's movie time, the factor 1 outside every ramp. A frame belongs to the
// last ramp starting at or before it (ramps are sorted by start) and takes its linear value; the
// frames are walked in stretches of one ramp, found once, so no frame searches.
void CMovieRenderer::RampGains(const TrackPlan& plan, int64_t from, int32_t n, float* gains) const
{
    const std::vector<CVolumeRamp>& ramps = plan.ramps;
    const double step = double(m_movieScale) / m_rate;
    const int64_t end = from + n;
    // The last ramp starting at or before the first frame.
    const double t0 = double(from) * step;
    size_t k = size_t(std::upper_bound(ramps.begin(), ramps.end(), t0,
                                       [](double t, const CVolumeRamp& r) { return t < double(r.start); }) -
                      ramps.begin());
    // k counts the ramps started; ramps[k - 1] is the one in force (none when k is 0).
    int64_t f = from;
    while (f < end) {
        // Where the next ramp starts, ending this stretch.
        int64_t stop = k < ramps.size() ? std::min(end, FirstFrameReaching(double(ramps[k].start), step, f)) : end;
        const CVolumeRamp* ramp = k > 0 ? &ramps[k - 1] : nullptr;
        bool inside = false;
        if (ramp && ramp->duration > 0) {
            const double rampEnd = double(ramp->start + ramp->duration);
            if (double(f) * step < rampEnd) {
                inside = true;
                stop = std::min(stop, FirstFrameReaching(rampEnd, step, f));
            }
        }
        float* g = gains + (f - from);
        const int32_t count = int32_t(stop - f);
        if (inside) {
            const double base = double(f), start = double(ramp->start), duration = double(ramp->duration);
            const double low = ramp->from;
            const double rise = ramp->to - ramp->from;   // the difference in float, as always
            const float gain = plan.gain;
            for (int32_t i = 0; i < count; ++i) {
                const double t = (base + double(i)) * step;
                g[i] = gain * float(low + rise * ((t - start) / duration));
            }
        } else {
            std::fill(g, g + count, plan.gain);
        }
        f = stop;
        // Every ramp starting by the next frame is in force from there on (the last of them counts).
        if (f < end)
            while (k < ramps.size() && double(ramps[k].start) <= double(f) * step)
                ++k;
    }
}

void CMovieRenderer::Render(int64_t first, int32_t frames, float* out)
{
    std::fill(out, out + frames * 2, 0.0f);
    const int64_t end = first + frames;
    for (auto& plan : m_tracks) {
        auto& segs = plan->segments;
        auto it = std::upper_bound(segs.begin(), segs.end(), first,
                                   [](int64_t f, const Segment& s) { return f < s.endFrame; });
        for (; it != segs.end() && it->firstFrame < end; ++it) {
            const int index = int(it - segs.begin());
            const int64_t from = std::max(first, it->firstFrame);
            const int64_t to = std::min(end, it->endFrame);
            const int32_t n = int32_t(to - from);
            m_scratch.resize(size_t(n) * 2);
            if (plan->mediaRate == m_rate) {
                plan->reader->Read(it->mediaTime + (from - it->firstFrame), n, m_scratch.data());
            } else {
                if (plan->segment != index || plan->nextFrame != from || !plan->resampler) {
                    // Media time at this output frame, through movie time.
                    const double movieTime = double(from) * m_movieScale / m_rate;
                    const int64_t mediaStart =
                        it->mediaTime + int64_t(std::llround((movieTime - double(it->movieStart)) * plan->mediaRate / m_movieScale));
                    const int64_t mediaEnd =
                        it->mediaTime + MovieScaleTime(it->endFrame - it->firstFrame, plan->mediaRate, m_rate) + 64;
                    plan->resampler = std::make_unique<Resampler>(*plan->reader, mediaStart, mediaEnd, m_rate);
                }
                plan->resampler->Pull(n, m_scratch.data());
                plan->segment = index;
                plan->nextFrame = to;
            }
            float* dst = out + (from - first) * 2;
            const float* src = m_scratch.data();
            if (plan->ramps.empty()) {
                const float g = plan->gain;
                for (int32_t i = 0; i < n * 2; ++i)
                    dst[i] += src[i] * g;
            } else {
                m_gains.resize(size_t(n));
                RampGains(*plan, from, n, m_gains.data());
                const float* g = m_gains.data();
                for (int32_t i = 0; i < n; ++i) {
                    dst[2 * i] += src[2 * i] * g[i];
                    dst[2 * i + 1] += src[2 * i + 1] * g[i];
                }
            }
        }
    }
}

void ConvertToInt16(const float* in, size_t count, int16_t* out)
{
    // A plain loop over arrays the compiler turns into vector code: full scale 1.0 becomes 32768,
    // clipped to the 16-bit range, rounded to the nearest integer with ties to even (as lrintf in
    // the default rounding mode: adding and taking away 1.5 x 2^23 leaves the float rounded to a
    // whole number, exactly for every value of the clipped range). Not-a-number gives 0.
    constexpr float kRound = 12582912.0f;
    for (size_t i = 0; i < count; ++i) {
        float v = in[i] * 32768.0f;
        v = v >= 32767.0f ? 32767.0f : v;
        v = v <= -32768.0f ? -32768.0f : v;
        v = v == v ? v : 0.0f;
        v = (v + kRound) - kRound;
        out[i] = int16_t(int32_t(v));
    }
}

bool CMovieRenderer::Plain16(const TrackPlan& plan) const
{
    return plan.gain == 1.0f && plan.ramps.empty() && plan.mediaRate == m_rate;
}

bool CMovieRenderer::CopyTrack16(TrackPlan& plan, int64_t first, int32_t frames, uint8_t* out)
{
    const int64_t end = first + frames;
    int64_t filled = first;  // output frames before this one are written
    auto silence = [&](int64_t until) {
        std::memset(out + (filled - first) * 4, 0, size_t(until - filled) * 4);
        filled = until;
    };
    auto& segs = plan.segments;
    auto it = std::upper_bound(segs.begin(), segs.end(), first,
                               [](int64_t f, const Segment& s) { return f < s.endFrame; });
    for (; it != segs.end() && it->firstFrame < end; ++it) {
        const int64_t from = std::max(first, it->firstFrame);
        const int64_t to = std::min(end, it->endFrame);
        silence(from);
        if (!plan.reader->ReadStereo16(it->mediaTime + (from - it->firstFrame), int32_t(to - from),
                                       out + (from - first) * 4))
            return false;
        filled = to;
    }
    silence(end);
    return true;
}

bool CMovieRenderer::CopyFrames16(int64_t first, int32_t frames, void* out)
{
    // One track at unit gain, at the output rate, without an envelope: its 16-bit frames are the
    // output as they stand, so they are copied without the round trip through floats.
    if (m_tracks.size() != 1 || frames < 0 || !Plain16(*m_tracks.front()))
        return false;
    return CopyTrack16(*m_tracks.front(), first, frames, static_cast<uint8_t*>(out));
}

bool CMovieRenderer::MixFrames16(int64_t first, int32_t frames, int16_t* out)
{
    // Tracks at unit gain, at the output rate, without envelopes, of 16-bit sound: mixing in
    // floats adds multiples of 1/32768 exactly (far fewer than 512 tracks never round), so the
    // integer sum, clipped, is the same output.
    if (m_tracks.size() < 2)
        return CopyFrames16(first, frames, out);
    for (const auto& plan : m_tracks)
        if (!Plain16(*plan))
            return false;
    const size_t count = size_t(frames) * 2;
    m_sum.assign(count, 0);
    m_track16.resize(count);
    for (const auto& plan : m_tracks) {
        if (!CopyTrack16(*plan, first, frames, reinterpret_cast<uint8_t*>(m_track16.data())))
            return false;
        const int16_t* samples = m_track16.data();
        int32_t* sum = m_sum.data();
        for (size_t i = 0; i < count; ++i)
            sum[i] += samples[i];
    }
    const int32_t* sum = m_sum.data();
    for (size_t i = 0; i < count; ++i)
        out[i] = int16_t(sum[i] > 32767 ? 32767 : sum[i] < -32768 ? -32768 : sum[i]);
    return true;
}

void CMovieRenderer::Render16(int64_t first, int32_t frames, int16_t* out)
{
    if (frames <= 0 || MixFrames16(first, frames, out))
        return;
    m_mix.resize(size_t(frames) * 2);
    Render(first, frames, m_mix.data());
    ConvertToInt16(m_mix.data(), size_t(frames) * 2, out);
}
