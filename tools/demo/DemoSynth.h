// The demo library's synthesizer: additive and FM voices, drums from noise and swept sines, and a
// plucked string, played bar by bar from a cue's chords and groove.
#pragma once

#include "tools/demo/DemoCues.h"

#include <vector>

namespace demo {

/** The whole cue, mono at kRate, peak-normalised: every block of Blocks() in order, each bar exactly
    BarSamples() long. Notes never sound past the end of their bar, so blocks join in any order. */
std::vector<float> RenderCue(const Cue& cue, uint32_t seed);

/** A few seconds of a soft major chord with a bell on top (the demo movie's sound). */
std::vector<float> RenderChime(double seconds);

/** The program's start-up sound: about two seconds of bells rising over a chord. */
std::vector<float> RenderStartupSound();

} // namespace demo
