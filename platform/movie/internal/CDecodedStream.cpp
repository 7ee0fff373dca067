/*
 * Turns requests for stereo frames at any position into demuxing, decoding and conversion of one
 * audio stream. Open prepares the demuxer, decoder and converter; Read then copies from a buffer
 * of converted floats and calls DecodeMore whenever that runs dry. Read calls Seek when the
 * position lies behind the buffer or far ahead of it. The buffer's start index and stream position
 * must move together, since Read works out from them what to skip, pad or copy.
 */
#include "platform/movie/internal/CDecodedStream.h"
#include "platform/movie/internal/CFfmpegInput.h"
#include "platform/movie/internal/CSoundConverter.h"

#include "platform/movie/CMovieErrors.h"
#include "platform/movie/CSampleDescription.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// The destructor body frees the codec, packet and frame before the members go. `input` is declared
// first and so destroyed last, after the converter.
struct CDecodedStream::Impl
{
    CFfmpegInput input;
    AVCodecContext* codec = nullptr;
    std::unique_ptr<CSoundConverter> converter;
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
        avcodec_free_context(&codec);
    }
};

// Defined here because destroying the unique_ptr needs Impl to be a complete type.
CDecodedStream::~CDecodedStream() = default;

std::unique_ptr<CDecodedStream> CDecodedStream::Open(const std::string& path, int streamIndex)
{
    std::unique_ptr<CDecodedStream> result(new CDecodedStream);
    result->m_impl = std::make_unique<Impl>();
    Impl& d = *result->m_impl;
    if (d.input.Open(path) != kMovieNoErr)
        return nullptr;
    AVFormatContext* format = d.input.Context();
    if (streamIndex < 0 || streamIndex >= int(format->nb_streams))
        return nullptr;
    AVStream* st = format->streams[streamIndex];
    if (st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO || st->codecpar->sample_rate < kMinSoundRate)
        return nullptr;
    // The demuxer is told to drop the other streams' packets, so reading on costs little in a file
    // that also holds pictures.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = int(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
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
    // Kept so that timestamps can be shifted to make position 0 the stream's first sample, even
    // when the file's clock starts elsewhere.
    d.startTime = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time;
    result->m_rate = st->codecpar->sample_rate;
    d.converter = std::make_unique<CSoundConverter>(result->m_rate, 2);
    return result;
}

bool CDecodedStream::Seek(int64_t position)
{
    Impl& d = *m_impl;
    // With a rate of 48000, a time base of 1/1000 and a start time of 25, position 96000 becomes
    // timestamp 2025.
    const int64_t ts = d.startTime + av_rescale_q(position, AVRational{1, m_rate}, d.timeBase);
    m_buffer.clear();
    m_bufferStart = 0;
    m_atEnd = false;
    d.drained = false;
    // Tries for a key frame at or before the target, then accepts any frame there. The buffer is
    // already empty, so after a failure Read has nothing stale to copy.
    if (d.input.Seek(d.stream, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
        d.input.Seek(d.stream, ts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
        return false;
    // Drops the decoder's state from the old place. It also ends draining, without which a decoder
    // that had reached its end would take no more packets.
    avcodec_flush_buffers(d.codec);
    d.converter->Reset();
    m_bufferPosition = -1;
    return true;
}

// Returns true after one decoded frame, even if the converter added nothing to the buffer yet;
// Read simply asks again.
bool CDecodedStream::DecodeMore()
{
    Impl& d = *m_impl;
    for (;;) {
        const int received = avcodec_receive_frame(d.codec, d.frame);
        if (received == 0) {
            // The first frame after a seek is placed by its timestamp, and later ones follow by
            // count. With a time base of 1/1000, a start time of 25 and a rate of 48000, a
            // timestamp of 525 gives position 24000.
            if (m_bufferPosition < 0) {
                const int64_t pts = d.frame->best_effort_timestamp;
                m_bufferPosition = pts == AV_NOPTS_VALUE ? 0
                                                         : av_rescale_q(pts - d.startTime, d.timeBase, AVRational{1, m_rate});
                m_bufferPosition -= int64_t((m_buffer.size() - m_bufferStart) / 2);
            }
            // Each frame as it comes: its layout, format and rate may differ from the last one's.
            d.converter->Convert(*d.frame, m_buffer);
            av_frame_unref(d.frame);
            return true;
        }
        if (received == AVERROR_EOF) {
            // What the conversion still holds ends the sound.
            const size_t before = m_buffer.size();
            d.converter->Flush(m_buffer);
            return m_buffer.size() > before;
        }
        if (received != AVERROR(EAGAIN))
            return false;
        // Input has already ended, so a decoder still asking for more would keep this loop going
        // forever.
        if (d.drained)
            return false;
        // The decoder wants input.
        for (;;) {
            const int read = d.input.ReadPacket(d.packet);
            if (read < 0) {
                // A null packet starts draining: the decoder hands out the frames it still holds,
                // then reports the end. A read error is treated like the end of the file.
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
    // A jump of up to two seconds past the buffered end is decoded through and discarded instead
    // of seeking: at 48000 that is 96000 frames.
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
                // For position 1000 with 60 frames buffered from 900, all 60 go; the next decoded
                // frames start at 960 and lose 40 more.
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
        // The end is remembered, so later reads give silence without decoding until Seek clears
        // the flag.
        if (m_atEnd || !DecodeMore()) {
            m_atEnd = true;
            std::fill(out + done * 2, out + frames * 2, 0.0f);
            return;
        }
        if (m_bufferPosition < 0)
            m_bufferPosition = 0;
    }
    // Consumed floats are erased once more than 65536 (32768 frames) pile up, which spares moving
    // the remainder on every read.
    if (m_bufferStart > (1u << 16)) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + int64_t(m_bufferStart));
        m_bufferStart = 0;
    }
}
