// Converts between samples (44100 per second) and the time units of a movie or track: the value
// unchanged at a scale of 44100, otherwise multiplied in 64 bits and divided with truncation toward
// zero. An object without a time scale (no movie) converts everything to 0.
#pragma once

#include <cstdint>

class STimeScalerMixin
{
public:
    virtual ~STimeScalerMixin() = default;
    /** Units per second of the object's time base; 0 when it has none. */
    virtual int32_t GetTimeScale() const = 0;

    int32_t SamplesToTime(int32_t samples) const
    {
        const int32_t scale = GetTimeScale();
        if (scale == 44100)
            return samples;
        return int32_t(int64_t(samples) * scale / 44100);
    }
    int32_t TimeToSamples(int32_t time) const
    {
        const int32_t scale = GetTimeScale();
        if (scale == 44100)
            return time;
        return scale > 0 ? int32_t(int64_t(time) * 44100 / scale) : 0;
    }
};
