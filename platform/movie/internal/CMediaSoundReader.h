// Reads the sound of one media as interleaved stereo floats (full scale 1.0) at the media's own
// rate: frames in place from files, sound kept in memory, and streams decoded on demand. Works on a
// copy of the media's sample table, so the movie may change (or go) while a reader lives.
#pragma once

#include "platform/movie/CMovie.h"
#include "platform/movie/CSampleDescription.h"

#include <map>
#include <memory>

class CFileReader;
class CDecodedStream;

class CMediaSoundReader
{
public:
    explicit CMediaSoundReader(const CMedia& media);
    ~CMediaSoundReader();
    int32_t Rate() const { return m_rate; }
    /** Fills `frames` frames from media time `position`; silence where the media has no sound. */
    void Read(int64_t position, int32_t frames, float* out);
    /** Fills `frames` interleaved 16-bit little-endian stereo frames (4 bytes each) the same way,
        copying them where the media holds 16-bit little-endian frames (mono goes to both sides).
        False (the output undefined) when some of the range holds sound of another kind. */
    bool ReadStereo16(int64_t position, int32_t frames, void* out);
    /** The first file whose sound could not be read as the sample table says (it no longer opens,
        it fails to read, or it ends before the frames asked for: cut since the movie was made);
        empty while every read was whole. Such frames are heard as silence; whoever writes them
        to a file fails instead. */
    const std::string& Unreadable() const { return m_unreadable; }

private:
    int FindRun(int64_t position) const;
    void ReadRun(const CSampleRun& run, int64_t position, int32_t frames, float* out);
    bool ReadRun16(const CSampleRun& run, int64_t position, int32_t frames, uint8_t* out);
    /** The open reader of a description's file (none when it cannot be opened). */
    CFileReader* FileOf(size_t desc);
    /** Notes the description's file as unreadable, unless one is noted already. */
    void NoteUnreadable(size_t desc);
    /** Calls `part(run index or -1 for silence, position, frames)` for the pieces of a range in
        order; stops when it answers false. */
    template <class Part>
    bool ForEachPiece(int64_t position, int32_t frames, Part&& part) const;

    int32_t m_rate;
    std::vector<CSampleRun> m_runs;
    std::vector<CSoundFormat> m_formats;   // by description index - 1
    std::vector<std::string> m_paths;      // file of each description, by index - 1
    std::map<std::string, std::unique_ptr<CFileReader>> m_files;
    std::map<std::pair<std::string, int>, std::unique_ptr<CDecodedStream>> m_streams;
    std::vector<uint8_t> m_scratch;
    std::string m_unreadable;
};

/** Converts `frames` frames of linear sound to interleaved stereo floats: mono goes to both sides,
    more channels are mixed down as CStereoDownmix.h says (a count without a known layout keeps
    its first two). */
void ConvertToStereoFloat(const uint8_t* source, int32_t frames, const CSoundFormat& format, float* out);
