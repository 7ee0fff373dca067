// The demo movie: a few seconds of moving colour with a chime, written through FFmpeg's libraries.
#pragma once

#include <string>

namespace demo {

/** Writes the movie (MPEG-4 video and 16-bit PCM sound in a QuickTime file); an empty string, or
    what went wrong. */
std::string WriteDemoMovie(const std::string& path, double seconds);

} // namespace demo
