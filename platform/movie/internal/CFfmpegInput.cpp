#include "platform/movie/internal/CFfmpegInput.h"

#include "platform/movie/CMovieErrors.h"
#include "platform/movie/internal/CFfmpegLog.h"

extern "C" {
#include <libavformat/avformat.h>
}

CFfmpegInput::~CFfmpegInput()
{
    avformat_close_input(&m_context);
}

int CFfmpegInput::Interrupt(void* opaque)
{
    auto* self = static_cast<CFfmpegInput*>(opaque);
    const AVIOContext* io = self->m_context ? self->m_context->pb : nullptr;
    const int64_t read = io ? io->bytes_read : 0;
    bool stop = read - self->m_base > kJunkBytes;
    if (self->m_opening)
        stop = stop || std::chrono::steady_clock::now() > self->m_deadline;
    if (stop)
        self->m_interrupted = true;
    return stop ? 1 : 0;
}

int CFfmpegInput::Open(const std::string& path)
{
    QuietFfmpegLog();
    avformat_close_input(&m_context);
    m_interrupted = false;
    m_base = 0;
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return kMovieMemFullErr;
    // FFmpeg's own bounds of the look, written down: a megabyte to tell the format, five to find
    // the streams' parameters, five seconds of their sound.
    context->format_probesize = 1 << 20;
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
    if (avformat_open_input(&m_context, path.c_str(), nullptr, nullptr) < 0)
        result = m_interrupted ? kErrMovieUnsized : kErrMovieNotAMovie;
    else if (avformat_find_stream_info(m_context, nullptr) < 0 || m_interrupted)
        result = m_interrupted ? kErrMovieUnsized : kErrMovieNotAMovie;
    m_opening = false;
    if (result != kMovieNoErr) {
        avformat_close_input(&m_context);
        return result;
    }
    m_base = m_context->pb ? m_context->pb->bytes_read : 0;
    return kMovieNoErr;
}

int CFfmpegInput::ReadPacket(AVPacket* packet)
{
    const int read = av_read_frame(m_context, packet);
    if (read >= 0)
        m_base = m_context->pb ? m_context->pb->bytes_read : 0;
    return read;
}

int CFfmpegInput::Seek(int stream, int64_t timestamp, int flags)
{
    m_base = m_context->pb ? m_context->pb->bytes_read : 0;
    m_interrupted = false;
    return av_seek_frame(m_context, stream, timestamp, flags);
}
