// Playback of movies through the installed sound output (CAudioOutput.h). A movie plays while its
// rate is not 0: servicing it (Task) starts its sound at its current time within its active
// segment, moves its current time with the output's clock (the frames the output has taken, so the
// playhead follows what is heard), restarts the sound when someone moved the time or changed the
// volume, and brings the movie to rest at the end of its active time (or wraps, when looping).
// Several movies may sound at once; the output mixes them and runs while any does.
//
// Servicing never waits: each call does a bounded step of work. The sound is rendered on the
// output's own thread from a renderer made when play starts (it holds its own copy of the movie's
// sound), so the movie may change or go while it plays. User-interface thread only (apart from that
// rendering).
#pragma once

#include "platform/movie/CMovie.h"

#include <cstdint>

namespace CMoviePlayback {

/** Services the movie: follows its rate and moves its current time (see above). */
void Task(CMovie& movie, bool looping = false);
/** The movie's current time, following the output while it sounds (without changing the movie). */
int64_t CurrentTime(const CMovie& movie);
/** True while the movie's sound is running. */
bool IsSounding(const CMovie& movie);
/** Ends the movie's sound (its time stays where it is); for a movie that goes away. */
void Forget(const CMovie* movie);
/** Ends every movie's sound and stops the output. */
void StopAll();

}  // namespace CMoviePlayback
