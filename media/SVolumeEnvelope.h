// What playback and export hear of volume envelopes: the movie toolbox's renderer asks, for each
// sound track it mixes, for the ramps of the tween track that the sound track names as its volume
// modifier ('ssrc' 1), and multiplies the track's volume by them, interpolating linearly across each
// tween sample. The operations that lay envelopes are STrackSound's and STrackTween's (STrack.h).
#pragma once

/** Installs the envelope reading into the renderer (once; later calls do nothing). The media
    layer's start and the first ramp laid call it. */
void InstallVolumeEnvelopes();
