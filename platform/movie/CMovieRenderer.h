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
#include <string>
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

    /** Render16 into 16-bit little-endian stereo frames (4 bytes each) by copying the frames of
        the one track there is, when that gives exactly what mixing would (unit gain, no envelope,
        the output rate, 16-bit sound); false otherwise, the output then undefined. */
    bool CopyFrames16(int64_t first, int32_t frames, void* out);

    /** The first source file whose sound could not be read whole so far (gone, failing, or cut
        short since the movie was made), whose missing frames were rendered as silence; empty
        while every read was whole. What writes the sound to a file fails on it. */
    std::string Unreadable() const;

private:
    struct TrackPlan;
    /** Whether the track's 16-bit frames enter the mix unchanged (unit gain, no envelope, the
        output rate). */
    bool Plain16(const TrackPlan& plan) const;
    /** The track's frames over the output range as 16-bit little-endian stereo; false when its
        sound is not 16-bit throughout. */
    bool CopyTrack16(TrackPlan& plan, int64_t first, int32_t frames, uint8_t* out);
    /** The gain of each frame of [from, from + n) of a track with ramps. */
    void RampGains(const TrackPlan& plan, int64_t from, int32_t n, float* gains) const;
    /** Render16 by adding 16-bit frames, when that gives exactly what mixing in floats would. */
    bool MixFrames16(int64_t first, int32_t frames, int16_t* out);

    std::vector<std::unique_ptr<TrackPlan>> m_tracks;
    int32_t m_rate;
    int32_t m_movieScale;
    std::vector<float> m_scratch;
    std::vector<float> m_mix;
    std::vector<float> m_gains;      // one track's gain per frame
    std::vector<int32_t> m_sum;      // MixFrames16's sums
    std::vector<int16_t> m_track16;  // and one track's frames
};

/** Interleaved float samples (full scale 1.0) as 16-bit samples: clipped, rounded to the nearest
    (ties to even); not-a-number gives 0. */
void ConvertToInt16(const float* in, size_t count, int16_t* out);
