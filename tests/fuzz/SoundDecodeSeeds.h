// The names the sound decoding fuzzer gives its input, and its seeds: MPEG and AAC sound whose
// layout and rate change part-way, encoded with FFmpeg's own encoders from tones made here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

/** The file name a first byte of the input chooses. */
inline std::string SoundFileName(uint8_t choice)
{
    static const char* const kNames[] = {"sound.mp2", "sound.mp3", "sound.aac", "sound.wav", "sound.ogg", "sound"};
    return kNames[choice % (sizeof kNames / sizeof kNames[0])];
}

/** Writes the seeds into the folder (each starts with the byte that chooses its name). */
void WriteSoundDecodeSeeds(const std::filesystem::path& folder);

}  // namespace fuzz
