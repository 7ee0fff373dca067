// The volume envelope of sound tracks: tween tracks, their samples, and what playback and export
// hear of them (the renderer's envelope hook).
#include "media/SVolumeEnvelope.h"

#include "foundation/SFourCharCode.h"
#include "media/STrack.h"
#include "media/SVolumeTweenPackage.h"
#include "platform/movie/CMovieRenderer.h"

#include <algorithm>
#include <map>

namespace {

const uint32_t kTweenType = FourCC("twen");
const uint32_t kModifierReference = FourCC("ssrc");

// A 16-byte sample description, zeroed but for its size.
CBytes TweenSampleDescription()
{
    CBytes description(size_t(kTweenSampleDescriptionSize), 0);
    description[3] = uint8_t(kTweenSampleDescriptionSize);
    return description;
}

}  // namespace

// Every tween sample the tween track's edits show, in movie time, as fractions of full volume. An
// edit that shows part of a sample shows the values of that part.
std::vector<CVolumeRamp> VolumeEnvelopeOf(const CTrack& soundTrack)
{
    std::vector<CVolumeRamp> ramps;
    const CTrack* tween = soundTrack.GetReference(kModifierReference, 1);
    // A disabled tween track modifies nothing (an element's overview is read without envelopes).
    const CMedia* media = tween && tween->IsEnabled() ? tween->Media() : nullptr;
    if (!media || media->Type() != kTweenType)
        return ramps;
    const int64_t movieScale = tween->Movie().TimeScale(), mediaScale = media->TimeScale();
    std::map<const CBytes*, std::pair<int16_t, int16_t>> values;
    int64_t editStart = 0;
    for (const CEdit& edit : tween->Edits()) {
        if (edit.mediaTime >= 0 && edit.duration > 0) {
            const int64_t from = edit.mediaTime;
            const int64_t to = from + MovieScaleTime(edit.duration, mediaScale, movieScale);
            for (const CSampleRun& run : media->Runs()) {
                if (run.kind != CSampleRun::Kind::Memory || !run.data || run.End() <= from || run.mediaStart >= to)
                    continue;
                auto known = values.find(run.data.get());
                if (known == values.end()) {
                    const auto read = ReadShortTweenSample(run.data->data(), run.data->size());
                    if (!read)
                        continue;
                    known = values.emplace(run.data.get(), *read).first;
                }
                const auto [startValue, endValue] = known->second;
                // Every sample of the run holds the same tween.
                const int64_t each = run.sampleCount > 1 && run.sampleDuration > 0 ? run.sampleDuration : run.duration;
                for (int64_t s = run.mediaStart; s < run.End(); s += each) {
                    const int64_t a = std::max(s, from), b = std::min(s + each, to);
                    if (a >= b)
                        continue;
                    CVolumeRamp ramp;
                    ramp.start = editStart + MovieScaleTime(a - from, movieScale, mediaScale);
                    ramp.duration = editStart + MovieScaleTime(b - from, movieScale, mediaScale) - ramp.start;
                    ramp.from = float(TweenValueAt(startValue, endValue, double(a - s), double(each)));
                    ramp.to = float(TweenValueAt(startValue, endValue, double(b - s), double(each)));
                    if (ramp.duration > 0)
                        ramps.push_back(ramp);
                }
            }
        }
        editStart += edit.duration;
    }
    return ramps;
}


// --- sound tracks ---------------------------------------------------------------------------------

CTrack* STrackSound::GetVolumeTweenTrack(bool create)
{
    CTrack* tween = GetReference(kModifierReference, 1);
    if (!tween && create)
        tween = CreateVolumeTweenTrack();
    return tween;
}

CTrack* STrackSound::CreateVolumeTweenTrack()
{
    if (!m_track)
        return nullptr;
    CMovie& movie = m_track->Movie();
    CTrack* tween = AddTrackMedia(&movie, kTweenType, movie.TimeScale(), kPlacementScratch);
    if (!tween)
        return nullptr;
    if (AddModifierInput(tween, kVolumeModifierKind) != 0) {
        movie.DisposeTrack(tween);
        return nullptr;
    }
    return tween;
}

int STrackSound::SetVolumeRamp(const SRange& range, int16_t startValue, int16_t endValue)
{
    CTrack* tween = GetVolumeTweenTrack(true);
    if (!tween)
        return 1;
    tween->SetLoadSettings(-1, 0, 1, 0);
    return STrackTween(tween).AddTween(range, startValue, endValue);
}

// --- tween tracks ---------------------------------------------------------------------------------

int STrackTween::AddTween(const SRange& range, int16_t startValue, int16_t endValue)
{
    CMedia* media = GetMedia();
    if (!media || range.GetLength() <= 0)
        return kMovieParamErr;
    const SAtomBytes data = MakeShortTweenSample(startValue, endValue);
    if (data.empty())
        return kMovieMemFullErr;
    const int description = media->AddSampleDescription(TweenSampleDescription());
    // The tween media counts in the movie's time scale, so the range's length is its duration.
    const int64_t duration = MovieScaleTime(SamplesToTime(range.GetLength()), media->TimeScale(), GetTimeScale());
    int64_t sampleTime = 0;
    int err = media->AddSample(data, int32_t(duration), description, 1, 0, &sampleTime);
    if (err != kMovieNoErr)
        return err;
    err = m_track->InsertMedia(SamplesToTime(range.first), sampleTime, duration);
    return err;
}

SVolumeTweenPackage& STrackTween::GetTweenAt(int32_t time) const
{
    static SVolumeTweenPackage package;
    int32_t size = 0;
    const auto data = GetSampleData(time, size, &package);
    if (data) {
        if (const auto values = ReadShortTweenSample(data->data(), size_t(size))) {
            package.startValue = values->first;
            package.endValue = values->second;
        }
    }
    return package;
}
