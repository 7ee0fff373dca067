// Sample descriptions as the movie file lays them out, all big-endian: size (32), data format
// (4 characters), 6 reserved bytes, data reference index (16), then the fields of the media type.
// Sound, version 0 (36 bytes): version, revision (16 each), vendor (32), channels, sample size,
// compression id, packet size (16 each), sample rate (16.16). Rates of 65536 Hz and more do not fit
// 16.16: such sound is described in version 2 ('lpcm', the rate as a 64-bit float).
#pragma once

#include "platform/movie/CFourCC.h"

#include <cstdint>
#include <vector>

using CBytes = std::vector<uint8_t>;

COSType SampleDescriptionFormat(const CBytes& description);
int SampleDescriptionDataRefIndex(const CBytes& description);
void SetSampleDescriptionDataRefIndex(CBytes& description, int index);

/** The most channels a sound may have here (sound descriptions and RIFF files alike): frames stay
    small, so no size computed from a file's channel count can overflow or ask for a huge buffer. */
constexpr int kMaxSoundChannels = 64;
/** The lowest rate a sound may have here: no sound file has fewer frames a second, and a lower one
    would make every second of output ask for most of the file at once. */
constexpr int32_t kMinSoundRate = 1000;

/** How sound samples are stored. */
enum class CSoundEncoding { SignedLE, SignedBE, Unsigned, FloatLE, FloatBE, Compressed };

struct CSoundFormat
{
    COSType format = 0;
    int channels = 0;
    int bitsPerSample = 0;
    double sampleRate = 0;
    CSoundEncoding encoding = CSoundEncoding::Compressed;
    /** Bytes per frame of integer or float sound; 0 for compressed sound. */
    int FrameSize() const;
};

/** Describes linear sound: 'sowt' (signed little-endian; 8-bit unsigned as 'raw ') below 65536 Hz,
    'lpcm' version 2 from there on. */
CBytes MakeSoundDescription(int channels, int bitsPerSample, uint32_t sampleRate, int dataRefIndex = 1);
/** Describes little-endian floating-point sound of 32 or 64 bits: 'lpcm' version 2. */
CBytes MakeFloatSoundDescription(int channels, int bitsPerSample, uint32_t sampleRate, int dataRefIndex = 1);
/** A version 0 sound description with a given format (compressed sound decoded elsewhere). */
CBytes MakeSoundDescriptionOfFormat(COSType format, int channels, int bitsPerSample, uint32_t sampleRate,
                                    int dataRefIndex = 1);
/** False when the bytes are not a sound description, or describe more than kMaxSoundChannels
    channels or a rate that is no finite positive number. */
bool ParseSoundDescription(const CBytes& description, CSoundFormat& out);
/** Bytes per frame of linear sound, 0 otherwise. */
int SoundDescriptionFrameSize(const CBytes& description);

/** A video description (86 bytes) of a codec type and picture size. */
CBytes MakeVideoDescription(COSType codec, int width, int height, int dataRefIndex = 1);
/** A text description (60 bytes): size 60, 'text', all else zero. */
CBytes MakeTextDescription(int dataRefIndex = 1);
/** A description of a given size and format, all else zero (tween data: 16 bytes). */
CBytes MakePlainDescription(COSType format, int size, int dataRefIndex = 1);
