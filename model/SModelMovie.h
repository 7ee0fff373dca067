// What the soundtrack model asks of movies, kept to the few calls it makes: the duration and the
// track edits of a source's movie, and, while a soundtrack is laid into a movie, inserting a range
// of a source's sound on a sound track and laying volume ramps on that track. The media layer
// answers these for real movies; tests answer them with recording stand-ins.
//
// Times are samples (44100 per second); results are the media layer's 16-bit codes (0 success).
#pragma once

#include "foundation/SRange.h"

#include <cstdint>

class SMarkers;
class SSoundPackage;

/** A movie that elements take their sound from (a source's movie, an adaptive element's own). */
class SModelMovie
{
public:
    virtual ~SModelMovie() = default;

    /** The movie's duration in samples. */
    virtual int32_t GetDuration() const = 0;
    /** The track-edit range that holds t (first = the edit boundary at or before t, last = the
        next boundary - 1); empty when there is none. */
    virtual SRange GetEditRangeAt(int32_t t) const
    {
        (void)t;
        return SRange();
    }
    /** Reads the sound of the range into the package (after letting playing controllers idle);
        the number of frames read, below 1 for none. */
    virtual int32_t ReadSoundSamples(const SRange& range, SSoundPackage& package)
    {
        (void)range;
        (void)package;
        return 0;
    }
    /** Enables or disables the tracks that must not reach an element's overview: the volume
        envelopes ('twen') and the reference video's sound ('MSTr'). */
    virtual void SetEnvelopeTracksEnabled(bool enabled) { (void)enabled; }
};

/** A range of a movie's sound: what an element plays (one segment of it). */
struct SSegmentClip : public SRange
{
    SSegmentClip() = default;
    SSegmentClip(const SRange& range, const SModelMovie* source) : SRange(range), movie(source) {}

    const SModelMovie* movie = nullptr;  // the movie that holds the sound; not owned
};

/** The movie a sequence is being laid into, with the volume points it carries for this build. */
class SMovieBuild
{
public:
    virtual ~SMovieBuild() = default;

    /** Inserts the clip's sound at time on the sound track `track`; -1 asks for a sound track of
        the same format that ends before time, else a new one. `track` receives the track used.
        1 when there is nothing to insert from or into. */
    virtual int16_t InsertSound(const SSegmentClip& clip, int32_t time, int32_t& track) = 0;
    /** Lays a linear volume ramp (256 full, 0 silent) over the range on the sound track's volume
        envelope. 1 when the track has no envelope. */
    virtual int16_t SetVolumeRamp(int32_t track, const SRange& range, int16_t from, int16_t to) = 0;

    /** The volume points that shape this build, or none (elements then use their own level). */
    const SMarkers* GetVolumePoints() const { return m_volumePoints; }
    void SetVolumePoints(const SMarkers* points) { m_volumePoints = points; }

private:
    const SMarkers* m_volumePoints = nullptr;  // not owned
};
