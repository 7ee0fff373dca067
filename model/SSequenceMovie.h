// The movie of a sequence in the media layer's terms: an editable movie (a source's sound file, or
// the movie a soundtrack is laid into) answering what the model asks of movies. The sequence holds
// it as its own movie; the media layer's wrapper is reached through GetMovieEdit.
#pragma once

#include "media/SMovieEdit.h"
#include "model/SModelMovie.h"

#include <vector>

class CTrack;
class SMovieEngineCore;

class SSequenceMovie : public SModelMovie
{
public:
    /** A movie whose sound is read while `playback`'s controllers may be playing. */
    explicit SSequenceMovie(SMovieEngineCore& playback) : m_playback(&playback) {}
    /** A movie that no controller plays while it is read (a bare holder's empty movie). */
    SSequenceMovie() = default;

    SMovieEdit& GetMovieEdit() { return m_movie; }
    const SMovieEdit& GetMovieEdit() const { return m_movie; }

    int32_t GetDuration() const override { return m_movie.GetDuration(); }
    SRange GetEditRangeAt(int32_t t) const override;
    /** Lets the engine's playing controllers idle, then pulls the range's sound from every track. */
    int32_t ReadSoundSamples(const SRange& range, SSoundPackage& package) override;
    /** Disabling turns off every enabled 'twen' track and 'MSTr' track; enabling turns those same
        tracks on again (no other). */
    void SetEnvelopeTracksEnabled(bool enabled) override;

    /** The media layer's wrapper behind a model movie; none for a movie of another kind. */
    static const SMovieWrapper* WrapperOf(const SModelMovie* movie);

private:
    SMovieEngineCore* m_playback = nullptr;  // none: nothing plays while the movie is read
    SMovieEdit m_movie;
    std::vector<CTrack*> m_disabled;  // tracks the overview build turned off
};

/** Laying sequences into a movie of the media layer: sound inserted through movie clips into
    shared sound tracks, volume ramps on their tween tracks. */
class SMovieWrapperBuild : public SMovieBuild
{
public:
    explicit SMovieWrapperBuild(SMovieWrapper& target) : m_target(target) {}

    /** 1 for a clip of a movie that is not a media-layer movie. */
    int16_t InsertSound(const SSegmentClip& clip, int32_t time, int32_t& track) override;
    /** 1 when the target has no track of that id or no tween track can be had. */
    int16_t SetVolumeRamp(int32_t track, const SRange& range, int16_t from, int16_t to) override;

private:
    SMovieWrapper& m_target;
};
