// The names the sound decoding fuzzer gives its input, and its seeds: MPEG and AAC sound whose
// layout and rate change part-way, encoded with FFmpeg's own encoders from tones made here, and
// playlist texts (ffconcat, HLS) that name the files the fuzzer puts beside its input.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz {

/** The file name a first byte of the input chooses. */
inline std::string SoundFileName(uint8_t choice)
{
    static const char* const kNames[] = {"sound.mp2", "sound.mp3", "sound.aac", "sound.wav", "sound.ogg",
                                         "sound",     "sound.aif", "sound.m4a", "sound.flac"};
    return kNames[choice % (sizeof kNames / sizeof kNames[0])];
}

/** A tenth of a second of stereo MPEG audio (layer II), as an elementary stream. */
std::vector<uint8_t> MpegTone();

/** Writes the seeds into the folder (each starts with the byte that chooses its name). */
void WriteSoundDecodeSeeds(const std::filesystem::path& folder);

}  // namespace fuzz
