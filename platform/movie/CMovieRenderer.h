// Renders the sound of a movie: every enabled sound track (or one given track), each through its
// edit list, scaled by its volume and the movie's volume, mixed at an output rate as interleaved
// stereo. Sound of another rate is resampled. Serves export now and playback.
//
// The renderer takes a copy of what it needs when made, so the movie may change afterwards (make a
// new renderer to hear the change). Reading on from the end of the last call is the cheap path;
// another position seeks. One thread uses a renderer at a time.
#pragma once

#include "platform/movie/CMovie.h"

#include <memory>
#include <vector>

/** A stretch of linear volume change on a track, in movie time: the factor goes from `from` at
    `start` to `to` at `start + duration` (1.0 = the track's own volume). */
struct CVolumeRamp
{
    int64_t start = 0;
    int64_t duration = 0;
    float from = 1.0f;
    float to = 1.0f;
};

/** Gives the volume envelope of a sound track (none: constant volume). The toolbox asks it for each
    enabled sound track when a renderer is made. */
using CVolumeEnvelopeHook = std::function<std::vector<CVolumeRamp>(const CTrack& soundTrack)>;
void SetVolumeEnvelopeHook(CVolumeEnvelopeHook hook);

class CMovieRenderer
{
public:
    /** `onlyTrack` (may be none) renders that track alone, whether enabled or not. */
    CMovieRenderer(const CMovie& movie, int32_t outputRate, const CTrack* onlyTrack = nullptr);
    ~CMovieRenderer();
    CMovieRenderer(const CMovieRenderer&) = delete;
    CMovieRenderer& operator=(const CMovieRenderer&) = delete;

    int32_t OutputRate() const { return m_rate; }
    /** The output frame at which a movie time falls. */
    int64_t FrameAt(int64_t movieTime) const;
    /** Fills `frames` stereo frames from output frame `first` (frame f starts at movie time
        f x time scale / output rate). */
    void Render(int64_t first, int32_t frames, float* out);
    /** The same as 16-bit frames, clipped. */
    void Render16(int64_t first, int32_t frames, int16_t* out);

private:
    struct TrackPlan;
    std::vector<std::unique_ptr<TrackPlan>> m_tracks;
    int32_t m_rate;
    int32_t m_movieScale;
    std::vector<float> m_scratch;
    std::vector<float> m_mix;
};
