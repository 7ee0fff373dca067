/*
 * Builds channel-mixing matrices with libswresample and hands them out as plain numbers.
 * StereoDownmixMatrix answers mono and plain stereo by itself and asks the resampler for other
 * layouts; DefaultStereoDownmix runs it once for each supported count and keeps the results as
 * floats.
 */
#include "platform/movie/internal/CStereoDownmix.h"

#include "platform/movie/CSampleDescription.h"

#include <array>
#include <cmath>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

uint64_t DefaultChannelMask(int channels)
{
    if (channels <= 0)
        return 0;
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    // A count with no default layout comes back in another order than native, where the mask
    // member means nothing, hence 0.
    const uint64_t mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
    av_channel_layout_uninit(&layout);
    return mask;
}

bool StereoDownmixMatrix(int channels, uint64_t mask, std::vector<double>& out)
{
    out.clear();
    if (channels <= 0 || channels > kMaxSoundChannels)
        return false;
    if (channels == 1) {
        out = {1.0, 1.0};
        return true;
    }
    AVChannelLayout in{};
    if (mask == 0)
        av_channel_layout_default(&in, channels);
    else if (av_channel_layout_from_mask(&in, mask) < 0)
        return false;
    // A mask must name as many channels as the count says: 0x3F names six, so it is refused with a
    // count of 2.
    const bool known = in.order == AV_CHANNEL_ORDER_NATIVE && in.nb_channels == channels;
    if (!known) {
        av_channel_layout_uninit(&in);
        return false;
    }
    if (in.u.mask == AV_CH_LAYOUT_STEREO) {
        out = {1.0, 0.0, 0.0, 1.0};
        return true;
    }
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // The resampler's defaults, kept as it keeps them (single precision).
    const double centre = double(float(M_SQRT1_2));
    const double surround = double(float(M_SQRT1_2));
    // The builder may touch a whole 64 x 64 table at the stride given: give it one.
    constexpr int kStride = 64;
    std::vector<double> matrix(size_t(kStride) * kStride, 0.0);
    // The huge limit on the coefficient sums keeps the builder from scaling the mix down.
    const int err = swr_build_matrix2(&in, &stereo, centre, surround, 0.0, double(INT32_MAX), 1.0, matrix.data(),
                                      kStride, AV_MATRIX_ENCODING_NONE, nullptr);
    av_channel_layout_uninit(&in);
    if (err < 0)
        return false;
    out.resize(size_t(2) * size_t(channels));
    // Packs the wide table into rows of `channels`: with 6 channels, row 1, input 2 moves from
    // matrix[66] to out[8].
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < channels; ++i)
            out[size_t(c * channels + i)] = matrix[size_t(c * kStride + i)];
    return true;
}

const std::vector<float>& DefaultStereoDownmix(int channels)
{
    // The language runs this initialiser once even when threads race here; refused counts leave
    // their entry empty.
    static const auto table = [] {
        std::array<std::vector<float>, kMaxSoundChannels + 1> made;
        for (int n = 1; n <= kMaxSoundChannels; ++n) {
            std::vector<double> matrix;
            if (StereoDownmixMatrix(n, 0, matrix))
                made[size_t(n)].assign(matrix.begin(), matrix.end());
        }
        return made;
    }();
    static const std::vector<float> none;
    return channels >= 1 && channels <= kMaxSoundChannels ? table[size_t(channels)] : none;
}
