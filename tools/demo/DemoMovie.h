// The demo movie: a few seconds of moving colour with a chime, written through FFmpeg's libraries.
#pragma once

#include <string>
#include <vector>

namespace demo {

/** Writes the movie (MPEG-4 video and 16-bit PCM sound in a QuickTime file); an empty string, or
    what went wrong. */
std::string WriteDemoMovie(const std::string& path, double seconds);

/** Writes the sound (mono at kRate, -1 to 1) as a QuickTime file with no picture; an empty string,
    or what went wrong. */
std::string WriteSoundMovie(const std::string& path, const std::vector<float>& sound);

} // namespace demo
