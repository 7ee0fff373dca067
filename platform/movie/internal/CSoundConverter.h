// Decoded sound frames of any layout, sample format and rate made into interleaved floats of one
// output rate and one or two channels, by the program's one mixing rule (CStereoDownmix.h): mono
// goes to both sides at full level, stereo to mono is the average of the two sides, more channels
// are mixed down as FFmpeg's resampler does by default.
//
// A stream may change its layout, sample format or rate from one frame to the next (MPEG audio
// cut together from files of different kinds, a chained Ogg file): each frame is compared with the
// last, and a change ends the running conversion (what it still holds is given out first) and
// starts one for the new kind. No FFmpeg type but the frame leaves this file pair.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct AVFrame;

class CSoundConverter
{
public:
    /** Output at `rate` frames per second, `channels` (1 or 2) interleaved. */
    CSoundConverter(int32_t rate, int channels);
    ~CSoundConverter();
    CSoundConverter(const CSoundConverter&) = delete;
    CSoundConverter& operator=(const CSoundConverter&) = delete;

    /** Appends the frame's sound to `out`. A frame that cannot be converted (no channels, an
        unknown sample format) gives as much silence as it lasts, so that later sound keeps its
        time; one of a rate below kMinSoundRate gives nothing. */
    void Convert(const AVFrame& frame, std::vector<float>& out);
    /** Appends what the running conversion still holds, and ends it. */
    void Flush(std::vector<float>& out);
    /** Forgets the running conversion and what it holds (after a seek). */
    void Reset();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
