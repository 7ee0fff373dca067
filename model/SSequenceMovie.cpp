/*
 * Gives sequences access to their media-layer movie and copies sound from it into a movie being
 * built. Model code knows only SModelMovie, so WrapperOf recovers the wrapper and InsertSound
 * relies on it to reach the source.
 */
#include "model/SSequenceMovie.h"

#include "foundation/SFourCharCode.h"
#include "media/SMovieEngine.h"
#include "media/STrack.h"
#include "platform/SPlatformErrors.h"

#include <algorithm>

SRange SSequenceMovie::GetEditRangeAt(int32_t t) const
{
    SRange range;
    return m_movie.GetEditRangeAt(t, range);
}

int32_t SSequenceMovie::ReadSoundSamples(const SRange& range, SSoundPackage& package)
{
    if (SMovieEngine* engine = m_playback ? m_playback->PeekMovieEngine() : nullptr)
        engine->IdleControllers();
    return m_movie.GetSoundSamples(range, package, nullptr);
}

// Remembers only tracks it switched off itself, so tracks that were off beforehand stay off after
// enabling. A second call with false finds them disabled and adds nothing, so one call with true
// restores all. The tracks must not be deleted in between, as plain pointers are kept.
void SSequenceMovie::SetEnvelopeTracksEnabled(bool enabled)
{
    if (enabled) {
        for (CTrack* track : m_disabled)
            track->SetEnabled(true);
        m_disabled.clear();
        return;
    }
    CMovie* movie = m_movie.GetMovie();
    if (!movie)
        return;
    for (int i = 1; i <= movie->CountTracks(); ++i) {
        CTrack* track = movie->GetIndTrack(i);
        STrack wrapper(track);
        const bool envelope = wrapper.GetMediaType() == FourCC("twen");
        const bool videoSound = wrapper.GetEnabledSetting() == kTrackRoleMovieSound;
        if ((envelope || videoSound) && track->IsEnabled()) {
            track->SetEnabled(false);
            m_disabled.push_back(track);
        }
    }
}

const SMovieWrapper* SSequenceMovie::WrapperOf(const SModelMovie* movie)
{
    const auto* own = dynamic_cast<const SSequenceMovie*>(movie);
    return own ? &own->m_movie : nullptr;
}

int16_t SMovieWrapperBuild::InsertSound(const SSegmentClip& clip, int32_t time, int32_t& track)
{
    const SMovieWrapper* source = SSequenceMovie::WrapperOf(clip.movie);
    if (!source)
        return 1;
    SMovieClip movieClip(clip, const_cast<SMovieWrapper*>(source));
    const int result = movieClip.InsertSoundInto(m_target, time, track);
    // The caller's track id changes only when the clip reports a real target track.
    if (movieClip.GetTargetTrackId() > 0)
        track = movieClip.GetTargetTrackId();
    return ToShortCode(result);
}

int16_t SMovieWrapperBuild::SetVolumeRamp(int32_t track, const SRange& range, int16_t from, int16_t to)
{
    CMovie* movie = m_target.GetMovie();
    // Zero and negative ids are refused before the cast, which would turn -1 into a huge unsigned
    // id.
    CTrack* target = movie && track > 0 ? movie->GetTrack(uint32_t(track)) : nullptr;
    if (!target)
        return 1;
    return ToShortCode(STrackSound(target).SetVolumeRamp(range, from, to));
}
