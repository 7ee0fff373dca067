// A file opened for reading through FFmpeg, within bounds. FFmpeg never opens a path itself: the
// file is opened here once, without blocking, must be a regular file (a pipe, a device or a
// folder is refused on the open descriptor, so a name swapped after a check cannot slip a pipe
// in), and FFmpeg reads it through our own I/O callbacks over that descriptor. Only the formats
// the program reads are let through (kFormats); formats that would open other files or
// addresses by name (playlists, concatenation scripts, picture sequences) are refused as files
// no reader understands, and any demuxer's own request to open another file is refused too.
//
// FFmpeg looks for its next packet by reading on until it finds one: given a file that holds none
// (gigabytes of zeros named ".mp3", a sparse file of a terabyte) it would read to the end,
// however far that is. Here every byte read through our callbacks counts: while the file is
// opened and its streams are looked at, it may take at most kOpenSeconds and read at most
// kJunkBytes; afterwards at most kJunkBytes may be read between one packet and the next (or after
// a seek), packets of streams left out included. A read past a bound fails, so the open is
// refused and reading ends as at the end of the file. No FFmpeg type but the context leaves this
// file pair.
#pragma once

#include "platform/movie/internal/CFileReader.h"

#include <chrono>
#include <cstdint>
#include <string>

struct AVFormatContext;
struct AVIOContext;
struct AVPacket;

class CFfmpegInput
{
public:
    static constexpr int64_t kJunkBytes = int64_t(64) << 20;
    static constexpr double kOpenSeconds = 10.0;

    CFfmpegInput() = default;
    ~CFfmpegInput();
    CFfmpegInput(const CFfmpegInput&) = delete;
    CFfmpegInput& operator=(const CFfmpegInput&) = delete;

    /** Opens the file and reads its streams' parameters: kMovieNoErr; kMovieFileNotFoundErr when
        there is no such file; kErrMovieNotAMovie when it is not a regular file we can read, or
        not in a format let through; kErrMovieUnsized when a bound ended the look. */
    int Open(const std::string& path);
    AVFormatContext* Context() const { return m_context; }

    /** av_read_frame; the bytes read before the packet no longer count. */
    int ReadPacket(AVPacket* packet);
    /** av_seek_frame; the bytes read before it no longer count. */
    int Seek(int stream, int64_t timestamp, int flags);
    /** True once a read failed for a bound. */
    bool Interrupted() const { return m_interrupted; }

    /** True when FFmpeg's format of this name is one the program reads. */
    static bool IsFormatLetThrough(const char* name);

private:
    void Close();
    /** True once a bound is passed (and from then on Interrupted()). */
    bool PastBound();
    static int Interrupt(void* self);
    static int ReadIo(void* self, uint8_t* buffer, int size);
    static int64_t SeekIo(void* self, int64_t offset, int whence);

    CFileReader m_file;
    int64_t m_position = 0;  // of the next read through the callbacks
    int64_t m_read = 0;      // every byte read through the callbacks since the open
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_context = nullptr;
    bool m_opening = false;
    std::chrono::steady_clock::time_point m_deadline{};
    int64_t m_base = 0;  // m_read at the last packet, seek or the open's end
    bool m_interrupted = false;
};
