#include "platform/movie/internal/CFfmpegInput.h"

#include "platform/movie/CMovieErrors.h"
#include "platform/movie/internal/CFfmpegLog.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <cstdio>
#include <cstring>

namespace {

constexpr int kIoBufferBytes = 1 << 16;
constexpr unsigned kProbeBytes = 1u << 20;  // to tell the format

// FFmpeg's names of the formats the program reads: sound files, and the movie containers a
// reference video or a sound file comes in. None of them opens another file by name (a QuickTime
// movie's references to other files are left alone by FFmpeg unless asked for, and asking is
// refused below). Left out on purpose: playlists and scripts (hls, dash, concat), picture
// sequences (image2), and everything else.
constexpr const char* kFormats[] = {
    // sound
    "wav", "w64", "aiff", "au", "caf", "mp3", "flac", "ogg", "aac", "ac3", "eac3", "dts", "wv", "ape", "amr",
    // movies
    "mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "avi", "asf", "mpeg", "mpegts", "mpegvideo", "dv",
};

// A demuxer's request to open another file or address: refused, whatever it names.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

}  // namespace

CFfmpegInput::~CFfmpegInput()
{
    Close();
}

bool CFfmpegInput::IsFormatLetThrough(const char* name)
{
    if (!name)
        return false;
    for (const char* allowed : kFormats)
        if (std::strcmp(name, allowed) == 0)
            return true;
    return false;
}

void CFfmpegInput::Close()
{
    avformat_close_input(&m_context);
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    m_file.Close();
    m_position = 0;
    m_read = 0;
    m_base = 0;
}

bool CFfmpegInput::PastBound()
{
    bool stop = m_read - m_base > kJunkBytes;
    if (m_opening)
        stop = stop || std::chrono::steady_clock::now() > m_deadline;
    if (stop)
        m_interrupted = true;
    return stop;
}

int CFfmpegInput::Interrupt(void* opaque)
{
    return static_cast<CFfmpegInput*>(opaque)->PastBound() ? 1 : 0;
}

int CFfmpegInput::ReadIo(void* opaque, uint8_t* buffer, int size)
{
    auto* self = static_cast<CFfmpegInput*>(opaque);
    if (self->PastBound())
        return AVERROR_EXIT;
    if (size <= 0)
        return 0;
    const size_t got = self->m_file.ReadSomeAt(self->m_position, buffer, size_t(size));
    if (got == 0)
        return AVERROR_EOF;
    self->m_position += int64_t(got);
    self->m_read += int64_t(got);
    return int(got);
}

int64_t CFfmpegInput::SeekIo(void* opaque, int64_t offset, int whence)
{
    auto* self = static_cast<CFfmpegInput*>(opaque);
    int64_t to = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return self->m_file.Size();
    case SEEK_SET:
        to = offset;
        break;
    case SEEK_CUR:
        to = self->m_position + offset;
        break;
    case SEEK_END:
        to = self->m_file.Size() + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (to < 0)
        return AVERROR(EINVAL);
    self->m_position = to;
    return to;
}

int CFfmpegInput::Open(const std::string& path)
{
    QuietFfmpegLog();
    Close();
    m_interrupted = false;
    // Once, without blocking, and only a regular file: a pipe named as a sound must not stall us.
    if (const int err = m_file.Open(path); err != kMovieNoErr)
        return err == kMovieFileNotFoundErr ? err : kErrMovieNotAMovie;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (!buffer)
        return kMovieMemFullErr;
    m_io = avio_alloc_context(buffer, kIoBufferBytes, 0, this, &CFfmpegInput::ReadIo, nullptr, &CFfmpegInput::SeekIo);
    if (!m_io) {
        av_free(buffer);
        return kMovieMemFullErr;
    }
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return kMovieMemFullErr;
    context->pb = m_io;  // ours: FFmpeg opens no path, and neither closes nor frees this one
    context->flags |= AVFMT_FLAG_CUSTOM_IO;  // said now, for a close before avformat_open_input
    context->io_open = &RefuseOpen;
    // FFmpeg's own bounds of the look, written down: a megabyte to tell the format, five to find
    // the streams' parameters, five seconds of their sound.
    context->format_probesize = kProbeBytes;
    context->probesize = 5000000;
    context->max_analyze_duration = 5 * int64_t(AV_TIME_BASE);
    context->interrupt_callback.callback = &CFfmpegInput::Interrupt;
    context->interrupt_callback.opaque = this;
    m_opening = true;
    m_deadline = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(kOpenSeconds));
    // The context is ours from here: avformat_open_input frees it when it fails.
    m_context = context;
    int result = kMovieNoErr;
    // The format is told first (the name's extension weighs in, as FFmpeg's own open does), and
    // one we do not let through never gets to read its header.
    const AVInputFormat* format = nullptr;
    if (av_probe_input_buffer2(m_io, &format, path.c_str(), nullptr, 0, kProbeBytes) < 0 || !format)
        result = m_interrupted ? kErrMovieUnsized : kErrMovieNotAMovie;
    else if (!IsFormatLetThrough(format->name))
        result = kErrMovieNotAMovie;
    else if (avformat_open_input(&m_context, path.c_str(), format, nullptr) < 0)
        result = m_interrupted ? kErrMovieUnsized : kErrMovieNotAMovie;
    else if (avformat_find_stream_info(m_context, nullptr) < 0 || m_interrupted)
        result = m_interrupted ? kErrMovieUnsized : kErrMovieNotAMovie;
    m_opening = false;
    if (result != kMovieNoErr) {
        Close();
        return result;
    }
    m_base = m_read;
    return kMovieNoErr;
}

int CFfmpegInput::ReadPacket(AVPacket* packet)
{
    const int read = av_read_frame(m_context, packet);
    if (read >= 0)
        m_base = m_read;
    return read;
}

int CFfmpegInput::Seek(int stream, int64_t timestamp, int flags)
{
    m_base = m_read;
    m_interrupted = false;
    return av_seek_frame(m_context, stream, timestamp, flags);
}
