// The RIFF chunk scan and the in-place sound track.
#include "platform/movie/CRiffSound.h"

#include "platform/movie/CSampleDescription.h"
#include "platform/movie/internal/CBigEndian.h"
#include "platform/movie/internal/CFileReader.h"
#include "platform/movie/internal/CStereoDownmix.h"

#include <cstring>

using namespace movie_bytes;

// A file that cannot be opened, or is shorter than 12 bytes, gives false rather than an error.
// Bytes 4 to 7, the RIFF size, are not looked at.
bool LooksLikeRiffSound(const std::string& path)
{
    CFileReader file;
    uint8_t header[12];
    return file.Open(path) == kMovieNoErr && file.ReadAt(0, header, 12) &&
           std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
}

// Walks the chunks from byte 12 and stops as soon as both are known, so nothing after the second
// one is looked at. `out` is reset first and may be partly filled when an error is returned.
int ScanRiffSound(const std::string& path, CRiffSoundInfo& out)
{
    out = CRiffSoundInfo{};
    CFileReader file;
    if (const int err = file.Open(path); err != kMovieNoErr)
        return err;
    const int64_t fileSize = file.Size();
    uint8_t header[12];
    if (!file.ReadAt(0, header, 12))
        return kMovieBadDataErr;

    int64_t offset = 12;
    bool haveFormat = false, haveData = false;
    while (!(haveFormat && haveData)) {
        if (offset >= fileSize)
            return kMovieBadDataErr;
        uint8_t chunk[8];
        if (offset + 8 > fileSize || !file.ReadAt(offset, chunk, 8))
            return kMovieBadDataErr;
        // Widened to 64 bits so that the sums below cannot overflow, even with a claimed size near
        // 4 GB.
        int64_t size = GetLE32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            // A writer that streams never goes back to fill in its sizes: with the RIFF size 0 as
            // well, a data size of 0 means the sound runs to the end of the file.
            if (size == 0 && GetLE32(header + 4) == 0)
                size = fileSize - (offset + 8);
            out.dataOffset = offset + 8;
            // In a file of 1000 bytes with data at 44, a claim of 2000 bytes is cut to 956. `size`
            // itself stays uncut, so when "fmt " has not been seen yet the scan steps past the end
            // and reports bad data.
            out.dataSize = std::min(size, fileSize - out.dataOffset);
            haveData = true;
        } else if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
            uint8_t format[40] = {};
            // The plain fields fill 16 bytes and the extensible ones reach to 40. A chunk of 18
            // bytes is read as 16, and its tag is then kept as it stands.
            const int64_t wanted = size >= 40 ? 40 : 16;
            if (size < 16 || !file.ReadAt(offset + 8, format, size_t(wanted)))
                return kMovieBadDataErr;
            out.formatTag = GetLE16(format);
            out.channels = GetLE16(format + 2);
            out.sampleRate = GetLE32(format + 4);
            out.bitsPerSample = GetLE16(format + 14);
            // WAVE_FORMAT_EXTENSIBLE names the real format in the first 16 bits of its sub-format.
            if (out.formatTag == 0xFFFE && wanted == 40) {
                // The added 0x10000 keeps an extensible format apart from a plain tag: sub-format
                // 1 becomes 0x10001, which CheckRiffSoundFormat takes as integer PCM just like tag
                // 1.
                out.formatTag = 0x10000 | GetLE16(format + 24);
                out.channelMask = GetLE32(format + 20);
            }
            haveFormat = true;
        }
        // A chunk of 5 bytes at offset 12 puts the next one at 12 + 8 + 5 + 1 = 26.
        offset += 8 + size + (size & 1);  // 64-bit: always forward, never wraps
    }
    return kMovieNoErr;
}

// The order decides which error is given. 4-bit PCM has 4 / 8 = 0 bytes per sample and ends as a
// zero frame size, while 12-bit PCM has a frame size and is refused for its width.
int CheckRiffSoundFormat(const CRiffSoundInfo& info)
{
    const bool pcm = info.formatTag == 1 || info.formatTag == 0x10001;
    const bool isFloat = info.formatTag == 3 || info.formatTag == 0x10003;
    if (!pcm && !isFloat)
        return kErrMovieSoundFormat;  // an encoding of its own (mu-law, ADPCM...), whatever its bits
    if (info.FrameSize() == 0)
        return kErrMovieFrameSizeZero;
    const bool width = pcm ? info.bitsPerSample == 8 || info.bitsPerSample == 16 || info.bitsPerSample == 24 ||
                                 info.bitsPerSample == 32
                           : info.bitsPerSample == 32 || info.bitsPerSample == 64;
    // The upper limit on the rate lets ImportRiffSoundInPlace cast it to int32_t for the time
    // scales without it turning negative.
    if (!(pcm || isFloat) || !width || info.channels > kMaxSoundChannels || info.sampleRate < uint32_t(kMinSoundRate) ||
        info.sampleRate > 0x7FFFFFFF)
        return kErrMovieSoundFormat;
    // Sound read in place is mixed down as laid out by default for its count.
    if (info.channels > 1 && info.channelMask != 0 && info.channelMask != DefaultChannelMask(info.channels))
        return kErrMovieSoundFormat;
    return kMovieNoErr;
}

// The file is scanned and checked before the movie is touched, so a refused file leaves the movie
// as it was. Later errors return with the new track already in the movie, and `usedTrack` then
// points to it.
int ImportRiffSoundInPlace(const CDataRef& ref, CMovie& movie, int64_t atTime, CTrack** usedTrack,
                           int64_t* addedDuration)
{
    if (usedTrack)
        *usedTrack = nullptr;
    if (addedDuration)
        *addedDuration = 0;
    const std::string path = ref.FilePath();
    if (path.empty())
        return kMovieParamErr;
    CRiffSoundInfo info;
    if (const int err = ScanRiffSound(path, info); err != kMovieNoErr)
        return err;
    if (const int err = CheckRiffSoundFormat(info); err != kMovieNoErr)
        return err;

    const bool isFloat = info.formatTag == 3 || info.formatTag == 0x10003;
    const CBytes description = isFloat ? MakeFloatSoundDescription(info.channels, info.bitsPerSample, info.sampleRate)
                                       : MakeSoundDescription(info.channels, info.bitsPerSample, info.sampleRate);
    // Must come before NewTrack, since afterwards the count would no longer be 0.
    if (movie.CountTracks() == 0)
        movie.SetTimeScale(int32_t(info.sampleRate));
    CTrack* track = movie.NewTrack(0, 0, 256);
    if (usedTrack)
        *usedTrack = track;
    CMedia* media = track->NewMedia(kSoundMediaType, int32_t(info.sampleRate), ref);
    if (!media)
        return kMovieParamErr;
    track->SetEnabled(true);
    const int desc = media->AddSampleDescription(description);
    // An empty data chunk is no error: the track is made with its description but without sample
    // references.
    if (info.dataSize > 0) {
        // With 16-bit stereo, 4 bytes a frame, a reference of 11264 bytes covers 2816 frames.
        CSoundReferences refs{info.dataOffset, info.dataSize, kRiffReferenceBytes, info.FrameSize()};
        if (const int err = media->AddSoundReferences(refs, desc, nullptr); err != kMovieNoErr)
            return err;
    }
    if (media->Duration() > 0)
        if (const int err = track->InsertMedia(atTime, 0, media->Duration()); err != kMovieNoErr)
            return err;
    // Never negative, even when the track ends before `atTime`.
    if (addedDuration)
        *addedDuration = std::max<int64_t>(0, track->Duration() - atTime);
    return kMovieNoErr;
}
