// Expands an Ogg Vorbis file into a canonical 44-byte-header WAV file of 16-bit stereo PCM, at
// 22050 or 44100 samples per second when the installed library format asks for it (by dropping or
// repeating whole frames) and otherwise at the source's rate. Mono sources are written as stereo
// with each sample on both channels; sources with more channels are refused. The sizes in the
// header are placeholders until the data is complete, then patched; a failed patch is a failure.
// The step never deletes its output: callers decide.
#pragma once

#include "foundation/SFileSpec.h"

#include <cstdint>
#include <cstdio>

class SQTProgressBoxBase;

/** Result codes of the expansion. */
enum : int16_t {
    kExpandFileError = -43,     // the source cannot be opened or the destination cannot be created
    kExpandWriteError = -20,    // the header or a data block could not be written completely
    kExpandFormatError = -208,  // a decoding error, a second logical stream, or more than 2 channels
    kExpandNotVorbis = -223,    // the source is no Ogg Vorbis stream
};

/** The rate choice: 22050 or 44100 samples per second; any other value keeps the source's rate. */
enum : int32_t { kExpandRate22k = 0, kExpandRate44k = 1 };

/** The progress the expansion reports to when its caller gives none; none at start. The library
    updates dialog points it at itself while it is shown. */
extern SQTProgressBoxBase* DefaultExpansionProgress;

/** Expands `source` into `destination`, reporting "Saving <name>" to `progress` (or to
    DefaultExpansionProgress when none is given). 0, or a code above. The step cannot be cancelled:
    the box's cancel is disabled and its answer not used. */
int16_t ExpandSoundFileToWave(int32_t rateChoice, const SFileSpec& source, const SFileSpec& destination,
                              SQTProgressBoxBase* progress);

/** Holds the WAV header while the output is written. */
class SWaveExpander
{
public:
    static constexpr size_t kHeaderBytes = 44;
    static constexpr uint32_t kRiffSizePlaceholder = 0x7FFFFFF7;
    static constexpr uint32_t kDataSizePlaceholder = 0x7FFFFFD3;

    int16_t Expand(int32_t rateChoice, const SFileSpec& source, const SFileSpec& destination,
                   SQTProgressBoxBase* progress);
    /** Writes the header with placeholder sizes: 0, or kExpandWriteError. */
    int16_t WriteHeader(FILE* output, int32_t sampleRate);
    /** Writes the real sizes over the placeholders: 0, or kExpandWriteError (also when the start of
        the file cannot be reached). */
    int16_t PatchHeader(FILE* output, uint32_t dataSize);

private:
    uint8_t m_header[kHeaderBytes] = {};
};
