/*
 * Turns decoded frames into interleaved floats at one fixed rate and channel count, appending them
 * to the caller's vector. One resampler runs for as long as frames keep the same format, rate and
 * layout; a change drains it and starts another. The resampler holds back some samples between
 * calls, so Flush must follow the last frame to get them, while Reset throws them away.
 */
#include "platform/movie/internal/CSoundConverter.h"

#include "platform/movie/CSampleDescription.h"
#include "platform/movie/internal/CStereoDownmix.h"

#include <algorithm>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

struct CSoundConverter::Impl
{
    int32_t rate;
    int channels;
    SwrContext* swr = nullptr;
    // The kind of sound the running conversion takes.
    AVChannelLayout layout{};
    int format = -1;
    int inRate = 0;

    Impl(int32_t outRate, int outChannels) : rate(outRate), channels(outChannels) {}
    ~Impl() { End(); }

    // Can be called repeatedly: swr_free accepts a null context and nulls the pointer, which Same
    // reads as nothing running.
    void End()
    {
        swr_free(&swr);
        av_channel_layout_uninit(&layout);
        format = -1;
        inRate = 0;
    }

    // Compares with the frame's layout as it arrived, not the one LayoutOf may have put in its
    // place; otherwise frames without a known order would restart the resampler each time.
    bool Same(const AVFrame& frame) const
    {
        return swr && frame.format == format && frame.sample_rate == inRate &&
               av_channel_layout_compare(&frame.ch_layout, &layout) == 0;
    }

    // The frame's layout as the resampler is given it: a count without a known order is laid out
    // as FFmpeg lays out that count by default.
    static bool LayoutOf(const AVFrame& frame, AVChannelLayout& in)
    {
        const int count = frame.ch_layout.nb_channels;
        if (count <= 0)
            return false;
        if (frame.ch_layout.order == AV_CHANNEL_ORDER_NATIVE)
            return av_channel_layout_copy(&in, &frame.ch_layout) >= 0;
        av_channel_layout_default(&in, count);
        return in.nb_channels == count;
    }

    bool Start(const AVFrame& frame)
    {
        End();
        if (frame.sample_rate <= 0 || frame.format < 0 || av_channel_layout_copy(&layout, &frame.ch_layout) < 0)
            return false;
        format = frame.format;
        inRate = frame.sample_rate;
        AVChannelLayout in{};
        if (!LayoutOf(frame, in))
            return false;
        AVChannelLayout out{};
        av_channel_layout_default(&out, channels);
        bool made = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, rate, &in, AVSampleFormat(frame.format),
                                        frame.sample_rate, 0, nullptr) >= 0;
        // The program's mix where it knows the layout; the resampler's own (the same coefficients)
        // for layouts it does not.
        std::vector<double> matrix;
        if (made && StereoDownmixMatrix(in.nb_channels, in.order == AV_CHANNEL_ORDER_NATIVE ? in.u.mask : 0, matrix)) {
            if (channels == 1) {
                const size_t count = size_t(in.nb_channels);
                // Mono is the average of the left row and the right row behind it: stereo rows 1,
                // 0 and 0, 1 become 0.5, 0.5.
                for (size_t i = 0; i < count; ++i)
                    matrix[i] = (matrix[i] + matrix[count + i]) / 2;
                matrix.resize(count);
            }
            // The matrix has to be set before swr_init, which fixes how the channels are mixed.
            made = swr_set_matrix(swr, matrix.data(), in.nb_channels) >= 0;
        }
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        if (!made || swr_init(swr) < 0) {
            swr_free(&swr);
            return false;
        }
        return true;
    }

    void Run(const uint8_t* const* data, int frames, std::vector<float>& out)
    {
        // This is an upper bound: the vector grows by that much, then shrinks to the frames really
        // made. A failed conversion counts as none and leaves the vector at its former length.
        const int room = swr_get_out_samples(swr, frames);
        if (room <= 0)
            return;
        const size_t before = out.size();
        out.resize(before + size_t(room) * size_t(channels));
        uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data() + before)};
        const int made = swr_convert(swr, planes, room, const_cast<const uint8_t**>(data), frames);
        out.resize(before + size_t(std::max(0, made)) * size_t(channels));
    }

    void Flush(std::vector<float>& out)
    {
        // No input tells the resampler to hand out what it still holds. It is then ended, so the
        // next frame starts a new one.
        if (swr)
            Run(nullptr, 0, out);
        End();
    }
};

CSoundConverter::CSoundConverter(int32_t rate, int channels)
    : m_impl(std::make_unique<Impl>(rate, std::clamp(channels, 1, 2)))
{
}

CSoundConverter::~CSoundConverter() = default;

void CSoundConverter::Convert(const AVFrame& frame, std::vector<float>& out)
{
    Impl& d = *m_impl;
    if (frame.nb_samples <= 0 || frame.sample_rate < kMinSoundRate)
        return;  // nothing, or a rate no sound has (each of its frames would make minutes)
    if (!d.Same(frame)) {
        // The old tail must come out first, since Start discards the running resampler.
        d.Flush(out);
        if (!d.Start(frame)) {
            d.End();
            if (frame.sample_rate > 0) {
                // Silence of the same duration keeps later sound in time: 1024 samples at 48000
                // become 941 frames at 44100.
                const int64_t silence = av_rescale(frame.nb_samples, d.rate, frame.sample_rate);
                out.resize(out.size() + size_t(silence) * size_t(d.channels), 0.0f);
            }
            return;
        }
    }
    // extended_data also reaches the planes of planar sound with more than 8 channels, which
    // `data` cannot hold.
    d.Run(frame.extended_data, frame.nb_samples, out);
}

void CSoundConverter::Flush(std::vector<float>& out)
{
    m_impl->Flush(out);
}

void CSoundConverter::Reset()
{
    m_impl->End();
}
