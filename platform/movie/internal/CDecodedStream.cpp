#include "platform/movie/internal/CDecodedStream.h"
#include "platform/movie/internal/CFfmpegLog.h"
#include "platform/movie/internal/CStereoDownmix.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

struct CDecodedStream::Impl
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int64_t startTime = 0;
    AVRational timeBase{1, 1};
    bool drained = false;

    ~Impl()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&swr);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

CDecodedStream::~CDecodedStream() = default;

std::unique_ptr<CDecodedStream> CDecodedStream::Open(const std::string& path, int streamIndex)
{
    QuietFfmpegLog();
    std::unique_ptr<CDecodedStream> result(new CDecodedStream);
    result->m_impl = std::make_unique<Impl>();
    Impl& d = *result->m_impl;
    if (avformat_open_input(&d.format, path.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    if (avformat_find_stream_info(d.format, nullptr) < 0)
        return nullptr;
    if (streamIndex < 0 || streamIndex >= int(d.format->nb_streams))
        return nullptr;
    AVStream* st = d.format->streams[streamIndex];
    if (st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO || st->codecpar->sample_rate <= 0)
        return nullptr;
    for (unsigned i = 0; i < d.format->nb_streams; ++i)
        d.format->streams[i]->discard = int(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    const AVCodec* decoder = avcodec_find_decoder(st->codecpar->codec_id);
    if (!decoder)
        return nullptr;
    d.codec = avcodec_alloc_context3(decoder);
    if (!d.codec || avcodec_parameters_to_context(d.codec, st->codecpar) < 0 ||
        avcodec_open2(d.codec, decoder, nullptr) < 0)
        return nullptr;
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    if (!d.packet || !d.frame)
        return nullptr;
    d.stream = streamIndex;
    d.timeBase = st->time_base;
    d.startTime = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    result->m_rate = st->codecpar->sample_rate;
    return result;
}

bool CDecodedStream::Seek(int64_t position)
{
    Impl& d = *m_impl;
    const int64_t ts = d.startTime + av_rescale_q(position, AVRational{1, m_rate}, d.timeBase);
    m_buffer.clear();
    m_bufferStart = 0;
    m_atEnd = false;
    d.drained = false;
    if (av_seek_frame(d.format, d.stream, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(d.format, d.stream, ts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
        return false;
    avcodec_flush_buffers(d.codec);
    swr_free(&d.swr);
    m_bufferPosition = -1;
    return true;
}

bool CDecodedStream::DecodeMore()
{
    Impl& d = *m_impl;
    for (;;) {
        const int received = avcodec_receive_frame(d.codec, d.frame);
        if (received == 0) {
            if (!d.swr) {
                AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
                AVChannelLayout in{};
                if (d.frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || d.frame->ch_layout.nb_channels == 0)
                    av_channel_layout_default(&in, std::max(1, d.frame->ch_layout.nb_channels));
                else
                    av_channel_layout_copy(&in, &d.frame->ch_layout);
                const int err = swr_alloc_set_opts2(&d.swr, &out, AV_SAMPLE_FMT_FLT, m_rate, &in,
                                                    AVSampleFormat(d.frame->format), d.frame->sample_rate, 0, nullptr);
                // Mono goes to both sides at full level, as sound read in place does; the
                // resampler's own mix of other layouts is the program's downmix.
                bool mixed = err >= 0;
                if (mixed && in.nb_channels == 1) {
                    std::vector<double> matrix;
                    mixed = StereoDownmixMatrix(1, 0, matrix) && swr_set_matrix(d.swr, matrix.data(), 1) >= 0;
                }
                av_channel_layout_uninit(&in);
                if (!mixed || swr_init(d.swr) < 0) {
                    swr_free(&d.swr);
                    return false;
                }
            }
            if (m_bufferPosition < 0) {
                const int64_t pts = d.frame->best_effort_timestamp;
                m_bufferPosition = pts == AV_NOPTS_VALUE ? 0
                                                         : av_rescale_q(pts - d.startTime, d.timeBase, AVRational{1, m_rate});
                m_bufferPosition -= int64_t((m_buffer.size() - m_bufferStart) / 2);
            }
            const int capacity = swr_get_out_samples(d.swr, d.frame->nb_samples);
            const size_t before = m_buffer.size();
            m_buffer.resize(before + size_t(std::max(0, capacity)) * 2);
            uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(m_buffer.data() + before)};
            const int made = swr_convert(d.swr, outPlanes, capacity, const_cast<const uint8_t**>(d.frame->extended_data),
                                         d.frame->nb_samples);
            m_buffer.resize(before + size_t(std::max(0, made)) * 2);
            av_frame_unref(d.frame);
            return true;
        }
        if (received == AVERROR_EOF)
            return false;
        if (received != AVERROR(EAGAIN))
            return false;
        if (d.drained)
            return false;
        // The decoder wants input.
        for (;;) {
            const int read = av_read_frame(d.format, d.packet);
            if (read < 0) {
                avcodec_send_packet(d.codec, nullptr);
                d.drained = true;
                break;
            }
            if (d.packet->stream_index == d.stream) {
                const int sent = avcodec_send_packet(d.codec, d.packet);
                av_packet_unref(d.packet);
                if (sent < 0 && sent != AVERROR(EAGAIN))
                    continue;  // a broken packet: skip it
                break;
            }
            av_packet_unref(d.packet);
        }
    }
}

void CDecodedStream::Read(int64_t position, int32_t frames, float* out)
{
    const auto buffered = [&] { return int64_t((m_buffer.size() - m_bufferStart) / 2); };
    const bool fresh = m_bufferPosition < 0 && m_buffer.empty() && position == 0 && !m_atEnd;
    if (!fresh && (m_bufferPosition < 0 || position < m_bufferPosition ||
                   position > m_bufferPosition + buffered() + int64_t(m_rate) * 2)) {
        if (!Seek(position))
            m_atEnd = true;
    }
    int32_t done = 0;
    while (done < frames) {
        if (m_bufferPosition >= 0 && buffered() > 0) {
            // Skip what lies before the position (after a seek, or a small jump forward).
            if (position + done > m_bufferPosition) {
                const int64_t skip = std::min(buffered(), position + done - m_bufferPosition);
                m_bufferStart += size_t(skip) * 2;
                m_bufferPosition += skip;
                continue;
            }
            if (position + done < m_bufferPosition) {
                // The decoder starts later than asked: silence up to its first frame.
                const int64_t gap = std::min<int64_t>(frames - done, m_bufferPosition - (position + done));
                std::fill(out + done * 2, out + (done + gap) * 2, 0.0f);
                done += int32_t(gap);
                continue;
            }
            const int64_t take = std::min<int64_t>(frames - done, buffered());
            std::memcpy(out + done * 2, m_buffer.data() + m_bufferStart, size_t(take) * 2 * sizeof(float));
            m_bufferStart += size_t(take) * 2;
            m_bufferPosition += take;
            done += int32_t(take);
            continue;
        }
        if (m_bufferStart > 0) {
            m_buffer.erase(m_buffer.begin(), m_buffer.begin() + int64_t(m_bufferStart));
            m_bufferStart = 0;
        }
        if (m_atEnd || !DecodeMore()) {
            m_atEnd = true;
            std::fill(out + done * 2, out + frames * 2, 0.0f);
            return;
        }
        if (m_bufferPosition < 0)
            m_bufferPosition = 0;
    }
    if (m_bufferStart > (1u << 16)) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + int64_t(m_bufferStart));
        m_bufferStart = 0;
    }
}
