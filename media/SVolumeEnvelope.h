// What playback and export hear of volume envelopes: the movie toolbox's renderer asks, for each
// sound track it mixes, for the ramps of the tween track that the sound track names as its volume
// modifier ('ssrc' 1), and multiplies the track's volume by them, interpolating linearly across each
// tween sample. The operations that lay envelopes are STrackSound's and STrackTween's (STrack.h).
#pragma once

#include "platform/movie/CMovieRenderer.h"

#include <vector>

/** The ramps the renderer applies for a sound track (the media layer's start makes this the
    renderer's envelope hook). */
std::vector<CVolumeRamp> VolumeEnvelopeOf(const CTrack& soundTrack);
