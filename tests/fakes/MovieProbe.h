// Movie files checked from outside with FFmpeg's command-line tools.
#pragma once

#include "fakes/MovieTestSupport.h"

#include <sstream>
#include <string>
#include <vector>

namespace movieprobe {

/** ffprobe's "codec_name,codec_type" of every stream, one line each. */
inline std::string Streams(const std::string& path)
{
    std::string out;
    movietest::RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,codec_type", "-of", "csv=p=0",
                           path},
                          &out);
    return out;
}

/** Size and checksum of every picture packet, in order (packets copied unchanged compare equal). */
inline std::vector<std::string> PicturePackets(const std::string& path)
{
    std::string out;
    movietest::RunProgram({"ffmpeg", "-v", "error", "-i", path, "-map", "0:v", "-c", "copy", "-f", "framemd5", "-"},
                          &out);
    std::vector<std::string> packets;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t hash = line.rfind(',');
        const size_t size = line.rfind(',', hash - 1);
        packets.push_back(line.substr(size + 1));
    }
    return packets;
}

/** The decoded sound as 16-bit little-endian samples at its own rate and channels. */
inline std::string Pcm(const std::string& path)
{
    std::string out;
    movietest::RunProgram({"ffmpeg", "-v", "error", "-i", path, "-map", "0:a", "-f", "s16le", "-"}, &out);
    return out;
}

/** A test picture of `seconds` at 25 frames per second and 64 x 48, with a sine sound in the codec
    given (none: no sound). */
inline bool MakeVideo(const std::string& path, int seconds, const std::string& soundCodec = "aac")
{
    const std::string length = std::to_string(seconds);
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc=duration=" + length + ":size=64x48:rate=25"};
    if (!soundCodec.empty())
        args.insert(args.end(), {"-f", "lavfi", "-i", "sine=frequency=300:duration=" + length, "-c:a", soundCodec});
    args.insert(args.end(), {"-c:v", "mpeg4", "-g", "10", path});
    return movietest::RunProgram(args) == 0;
}

} // namespace movieprobe
