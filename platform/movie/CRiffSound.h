// RIFF sound files (".OVS" and WAV) read in place: the chunks after the 12-byte header are scanned
// for the first "fmt " and the first "data" chunk, in either order; a sound track is added whose
// sample references point into the data chunk, 11264 bytes per reference. Nothing is copied.
//
// Every chunk size is checked against the file: the scan always moves forward, never overflows and
// never reads past the end; an odd-sized chunk is followed by its pad byte, as RIFF lays it out.
// A data chunk that claims more bytes than the file holds is cut to what is there. Integer and
// floating-point sound is read in place; other encodings (mu-law, ADPCM...) are FFmpeg's.
#pragma once

#include "platform/movie/CMovie.h"

#include <cstdint>
#include <string>

constexpr int32_t kRiffReferenceBytes = 11264;

struct CRiffSoundInfo
{
    int formatTag = 0;
    int channels = 0;
    uint32_t sampleRate = 0;
    int bitsPerSample = 0;
    uint64_t channelMask = 0;  // WAVE_FORMAT_EXTENSIBLE's speaker positions; 0 when not named
    int64_t dataOffset = 0;
    int64_t dataSize = 0;
    int FrameSize() const { return (bitsPerSample / 8) * channels; }
};

/** Scans a RIFF sound file. kMovieNoErr; kMovieFileNotFoundErr; kMovieBadDataErr when the end of
    the file, or an unreadable chunk header, comes before both chunks were found; kErrMovieRead. */
int ScanRiffSound(const std::string& path, CRiffSoundInfo& out);

/** Checks that the sound can be read in place: kErrMovieFrameSizeZero for frames of no size (no
    channels, fewer than 8 bits), kErrMovieSoundFormat for anything but integer PCM of 8, 16, 24 or
    32 bits or floating point of 32 or 64 bits, more than kMaxSoundChannels channels, a rate below kMinSoundRate,
    or speakers laid out other than FFmpeg's default for the count (mono excepted). Sound refused
    here may still open through FFmpeg (NewMovieFromFile does that). */
int CheckRiffSoundFormat(const CRiffSoundInfo& info);

/** True when the file starts like a RIFF WAVE file. */
bool LooksLikeRiffSound(const std::string& path);

/** Adds the sound of the RIFF file named by `ref` to the movie as a new enabled sound track (volume
    256, media time scale = the file's rate) inserted at `atTime`; a movie without tracks takes the
    file's rate as its time scale. `usedTrack` receives the new track (none when none was made),
    `addedDuration` the track's duration minus the time. */
int ImportRiffSoundInPlace(const CDataRef& ref, CMovie& movie, int64_t atTime, CTrack** usedTrack,
                           int64_t* addedDuration);
