// A file opened for reading through FFmpeg, within bounds. FFmpeg looks for its next packet by
// reading on until it finds one: given a file that holds none (gigabytes of zeros named ".mp3", a
// sparse file of a terabyte) it would read to the end, however far that is. Here every read is
// watched: while the file is opened and its streams are looked at, it may take at most
// kOpenSeconds and read at most kJunkBytes; afterwards at most kJunkBytes may be read between one
// packet and the next (or after a seek), packets of streams left out included. A read past a
// bound fails, so the open is refused and reading ends as at the end of the file. No FFmpeg type
// but the context leaves this file pair.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

struct AVFormatContext;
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

    /** Opens the file and reads its streams' parameters: kMovieNoErr; kErrMovieNotAMovie when
        FFmpeg does not know it; kErrMovieUnsized when a bound ended the look. */
    int Open(const std::string& path);
    AVFormatContext* Context() const { return m_context; }

    /** av_read_frame; the bytes read before the packet no longer count. */
    int ReadPacket(AVPacket* packet);
    /** av_seek_frame; the bytes read before it no longer count. */
    int Seek(int stream, int64_t timestamp, int flags);
    /** True once a read failed for a bound. */
    bool Interrupted() const { return m_interrupted; }

private:
    static int Interrupt(void* self);

    AVFormatContext* m_context = nullptr;
    bool m_opening = false;
    std::chrono::steady_clock::time_point m_deadline{};
    int64_t m_base = 0;  // bytes read by the last packet, seek or the open's end
    bool m_interrupted = false;
};
