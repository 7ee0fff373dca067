// The one rule by which sound of any channel count becomes the stereo the program plays: mono goes
// to both sides at full level; more channels are mixed down exactly as FFmpeg's resampler does by
// default (the `ffmpeg -ac 2` mix: centre and surrounds at -3 dB, no LFE, never normalised for
// floating-point output). Sound read in place and sound decoded through FFmpeg use the same
// coefficients. No FFmpeg type leaves this file pair.
#pragma once

#include <cstdint>
#include <vector>

/** The channel mask FFmpeg gives a count of channels when a file names no layout; 0 when it has
    none (unusual counts). */
uint64_t DefaultChannelMask(int channels);

/** Coefficients for mixing `channels` channels laid out as `mask` (0: the default layout of the
    count) into stereo: `out[c * channels + i]` is input channel i's share of output channel c.
    False when the layout is unknown or does not match the count. */
bool StereoDownmixMatrix(int channels, uint64_t mask, std::vector<double>& out);

/** The matrix for the default layout of each channel count, made once; none (empty) when the count
    has no default layout. Safe to call from any thread. */
const std::vector<float>& DefaultStereoDownmix(int channels);
