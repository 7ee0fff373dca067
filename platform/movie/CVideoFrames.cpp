/*
 * Decodes the pictures of a video file with FFmpeg, holding two frames at once: the current one
 * and the one after it, because a frame's end is known only from the start of the next. Packets
 * flow from the input through the decoder into the frame ahead, which then moves into the current
 * place, and Convert scales the current one into the caller's pixels. Callers either ask by time
 * (FrameAt) or walk frame by frame (Rewind, then Step); both ways share the same state, and a seek
 * empties both places.
 */
#include "platform/movie/CVideoFrames.h"

#include "platform/movie/CMovieErrors.h"
#include "platform/movie/internal/CFfmpegInput.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <limits>

namespace {
// In seconds: with the current frame at 5.0, a request for 6.9 decodes on and one for 7.1 seeks.
constexpr double kSeekAhead = 2.0;  // further ahead than this, seeking beats decoding on
}

// The format context is borrowed from the input, so the destructor does not free it. The
// destructor's body runs before the input member is destroyed, so the decoder goes first.
struct CVideoFrames::State
{
    CFfmpegInput input;  // bounded: a file FFmpeg cannot size does not hold the open
    AVFormatContext* format = nullptr;
    AVCodecContext* decoder = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* current = av_frame_alloc();
    AVFrame* ahead = av_frame_alloc();
    int stream = -1;
    AVRational timeBase{1, 1};
    int64_t origin = 0;
    bool haveCurrent = false;
    bool haveAhead = false;
    bool draining = false;
    bool ended = false;
    // Timestamp of the frame FrameAt converted last. It survives a seek, so landing on the same
    // frame again need not convert it; Step clears it.
    int64_t givenPts = AV_NOPTS_VALUE;

    // These calls accept null, so a state dropped halfway through Open is released the same way.
    ~State()
    {
        sws_freeContext(scaler);
        avcodec_free_context(&decoder);
        av_packet_free(&packet);
        av_frame_free(&current);
        av_frame_free(&ahead);
    }
    // Seconds from the stream's own start: with a time base of 1/600 and an origin of 1200,
    // timestamp 1500 gives 300/600 = 0.5.
    double StartOf(const AVFrame* frame) const
    {
        const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : frame->pts;
        return pts == AV_NOPTS_VALUE ? 0.0 : double(pts - origin) * av_q2d(timeBase);
    }
};

CVideoFrames::CVideoFrames() = default;
CVideoFrames::~CVideoFrames() = default;

bool CVideoFrames::IsOpen() const
{
    return m_state != nullptr;
}

void CVideoFrames::Close()
{
    m_state.reset();
    m_width = m_height = 0;
    m_duration = m_rate = 0;
    m_decoded = 0;
}

bool CVideoFrames::Open(const std::string& path)
{
    Close();
    auto state = std::make_unique<State>();
    if (state->input.Open(path) != kMovieNoErr)
        return false;
    state->format = state->input.Context();
    state->stream = av_find_best_stream(state->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (state->stream < 0)
        return false;
    const AVStream* s = state->format->streams[state->stream];
    const AVCodec* codec = avcodec_find_decoder(s->codecpar->codec_id);
    if (!codec || !(state->decoder = avcodec_alloc_context3(codec)) ||
        avcodec_parameters_to_context(state->decoder, s->codecpar) < 0 ||
        avcodec_open2(state->decoder, codec, nullptr) < 0)
        return false;
    state->timeBase = s->time_base;
    state->origin = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
    m_width = s->codecpar->width;
    m_height = s->codecpar->height;
    if (m_width <= 0 || m_height <= 0)
        return false;
    // The stream's length counts in its time base, the container's in AV_TIME_BASE units. When
    // neither is known it stays 0, and times are then not clamped at the upper end.
    m_duration = s->duration != AV_NOPTS_VALUE && s->duration > 0 ? double(s->duration) * av_q2d(s->time_base)
                 : state->format->duration > 0                    ? double(state->format->duration) / AV_TIME_BASE
                                                                  : 0.0;
    m_rate = s->avg_frame_rate.den != 0 ? av_q2d(s->avg_frame_rate) : 0.0;
    // Handed over only once everything has succeeded, so an earlier return leaves the reader
    // closed.
    m_state = std::move(state);
    return true;
}

// Fills the ahead frame but leaves setting haveAhead to the caller. The decoder is asked for a
// frame first and fed a packet only when it wants more, since one packet need not yield exactly
// one frame.
bool CVideoFrames::DecodeNext()
{
    State& st = *m_state;
    while (!st.ended) {
        const int got = avcodec_receive_frame(st.decoder, st.ahead);
        if (got == 0) {
            ++m_decoded;
            return true;
        }
        // While draining no more input can come, so anything but a frame is the end; it holds
        // until the next Seek.
        if (got != AVERROR(EAGAIN) || st.draining) {
            st.ended = true;
            break;
        }
        if (st.input.ReadPacket(st.packet) < 0) {
            // A null packet makes the decoder give out the frames it still holds back.
            avcodec_send_packet(st.decoder, nullptr);
            st.draining = true;
            continue;
        }
        if (st.packet->stream_index == st.stream)
            (void)avcodec_send_packet(st.decoder, st.packet);  // a damaged packet is skipped
        av_packet_unref(st.packet);
    }
    return false;
}

bool CVideoFrames::Seek(double seconds)
{
    State& st = *m_state;
    // The reverse of StartOf: 0.5 s at 1/600 with origin 1200 gives 1500.
    const int64_t target = st.origin + int64_t(seconds / av_q2d(st.timeBase));
    if (st.input.Seek(st.stream, target, AVSEEK_FLAG_BACKWARD) < 0 &&
        st.input.Seek(st.stream, st.origin, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Drops what the decoder kept from the old position and also ends draining, so reading works
    // again after the end of the stream.
    avcodec_flush_buffers(st.decoder);
    av_frame_unref(st.current);
    av_frame_unref(st.ahead);
    st.haveCurrent = st.haveAhead = false;
    st.draining = st.ended = false;
    return true;
}

bool CVideoFrames::FrameAt(double seconds, std::vector<uint8_t>& rgba, double* start, bool* changed)
{
    if (changed)
        *changed = false;
    if (!m_state)
        return false;
    State& st = *m_state;
    seconds = std::max(seconds, 0.0);
    if (m_duration > 0)
        seconds = std::min(seconds, m_duration);
    if (!st.haveCurrent || seconds < st.StartOf(st.current) || seconds > st.StartOf(st.current) + kSeekAhead)
        if (!Seek(seconds))
            return false;
    // Frames that start at or before the time take the current frame's place.
    for (;;) {
        if (!st.haveAhead) {
            // At the end of the stream the last frame stays current and goes on being shown.
            if (!DecodeNext())
                break;
            st.haveAhead = true;
        }
        // With frames at 0, 0.04 and 0.08 and a time of 0.05, the first two pass through current
        // and 0.08 waits in ahead for a later call.
        if (st.haveCurrent && st.StartOf(st.ahead) > seconds)
            break;
        av_frame_unref(st.current);
        av_frame_move_ref(st.current, st.ahead);
        st.haveAhead = false;
        st.haveCurrent = true;
        if (st.StartOf(st.current) > seconds)
            break;  // the time lies before the stream's first frame
    }
    if (!st.haveCurrent)
        return false;
    if (start)
        *start = st.StartOf(st.current);
    const int64_t pts = st.current->best_effort_timestamp;
    // The size is compared too, so a caller coming with an empty buffer still gets its pixels.
    if (pts == st.givenPts && rgba.size() == size_t(m_width) * size_t(m_height) * 4)
        return true;
    rgba.resize(size_t(m_width) * size_t(m_height) * 4);
    if (!Convert(rgba.data(), m_width, m_height, CPixelLayout::kRGBA))
        return false;
    st.givenPts = pts;
    if (changed)
        *changed = true;
    return true;
}

bool CVideoFrames::Rewind(double seconds)
{
    if (!m_state)
        return false;
    seconds = std::max(seconds, 0.0);
    if (m_duration > 0)
        seconds = std::min(seconds, m_duration);
    return Seek(seconds);
}

bool CVideoFrames::Step()
{
    if (!m_state)
        return false;
    State& st = *m_state;
    if (!st.haveAhead && !DecodeNext())
        return false;
    // av_frame_move_ref overwrites its destination without releasing it, so the old frame must be
    // let go first.
    av_frame_unref(st.current);
    av_frame_move_ref(st.current, st.ahead);
    st.haveCurrent = true;
    // Decoded now so that NextStart can answer at once. Failure here only means that the current
    // frame is the last one; the Step after it returns false.
    st.haveAhead = DecodeNext();
    st.givenPts = AV_NOPTS_VALUE;
    return true;
}

double CVideoFrames::CurrentStart() const
{
    return m_state && m_state->haveCurrent ? m_state->StartOf(m_state->current) : 0.0;
}

double CVideoFrames::NextStart() const
{
    return m_state && m_state->haveAhead ? m_state->StartOf(m_state->ahead) : std::numeric_limits<double>::infinity();
}

bool CVideoFrames::Convert(uint8_t* pixels, int width, int height, CPixelLayout layout)
{
    if (!m_state || !m_state->haveCurrent || width < 1 || height < 1)
        return false;
    State& st = *m_state;
    const AVPixelFormat to = layout == CPixelLayout::kRGBA ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB32;
    // Reuses the scaler while sizes and formats stay the same and otherwise frees it and makes
    // another, so the result must replace the old pointer. The source size comes from the frame
    // itself, which may differ from the stream's.
    st.scaler = sws_getCachedContext(st.scaler, st.current->width, st.current->height,
                                     AVPixelFormat(st.current->format), width, height, to, SWS_BILINEAR, nullptr,
                                     nullptr, nullptr);
    if (!st.scaler)
        return false;
    // Both layouts are packed, so only the first plane is used; a row of 640 pixels takes 2560
    // bytes.
    uint8_t* planes[4] = {pixels, nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    sws_scale(st.scaler, st.current->data, st.current->linesize, 0, st.current->height, planes, strides);
    return true;
}
