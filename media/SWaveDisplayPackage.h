// The waveform overview of a sound: for every 100 samples the highest and the lowest value of each
// of the two channels, as fractions of full scale (value / 32768). Built once when a source's sound
// is opened, so that drawing never reads sound; the timeline's wave strip then asks for one value
// set per pixel column at its zoom (frames per pixel) and offset.
//
// A column's value is the average of the frames it covers. Partial sums over blocks of frames are
// kept beside the frames, so a column costs the same at every zoom: a view's peaks take time in
// proportion to its pixels.
//
// Building runs on the user-interface thread, shows "Loading Wave" with its percentage through the
// core and stops when Escape is down (polled once per 5-second segment); frames not reached stay
// silent.
#pragma once

#include "foundation/SHandleWrapper.h"
#include "foundation/SRange.h"
#include "media/SSharedItem.h"

#include <cstdint>
#include <vector>

class SSoundSampleSource;

/** One overview frame: channel 1 max, channel 1 min, channel 2 max, channel 2 min. A maximum is
    never below 0 and a minimum never above 0. */
struct SFloatFrame
{
    float ch1Max = 0.0f;
    float ch1Min = 0.0f;
    float ch2Max = 0.0f;
    float ch2Min = 0.0f;
    bool operator==(const SFloatFrame&) const = default;
};
static_assert(sizeof(SFloatFrame) == 16);

class SWaveDisplayPackage : public SHandleWrapper<SFloatFrame>, public SSharedCounterMixIn
{
public:
    static constexpr int32_t kSamplesPerFrame = 100;
    static constexpr int32_t kLoadSegmentLength = 220500;   // 5 seconds
    static constexpr int32_t kLongestRange = 39690000;      // 15 minutes; longer shows as silence
    static constexpr uint16_t kEscapeKey = 256;

    SWaveDisplayPackage() = default;
    ~SWaveDisplayPackage() override = default;

    static int32_t GetSamplesPerFrame() { return kSamplesPerFrame; }
    static int32_t GetLoadSegmentLength() { return kLoadSegmentLength; }

    /** Fills the overview with the frames of the source's sound over the range; a range longer
        than 15 minutes gets a single silent frame. */
    void Build(SSoundSampleSource& source, const SRange& range);

    /** Frames per pixel := samples per pixel / 100. */
    void SetScale(double samplesPerPixel) { m_framesPerPixel = samplesPerPixel / kSamplesPerFrame; }
    /** Frame offset := sample / 100 (the frame shown at pixel 0). */
    void SetOffset(int32_t sample) { m_frameOffset = sample / kSamplesPerFrame; }
    double GetFramesPerPixel() const { return m_framesPerPixel; }
    int32_t GetFrameOffset() const { return m_frameOffset; }

    /** The average of the frames under the pixel column (overwritten by the next call). */
    const SFloatFrame& GetPeakAt(int32_t pixel);
    /** The average of frames first..last, both clamped to the frames there are (a range past the
        end repeats the last frame); a silent frame when there are none. */
    const SFloatFrame& GetFrameAverage(int32_t first, int32_t last);

    int32_t GetFrameCount() const { return int32_t(GetCount()); }
    SFloatFrame GetFrame(int32_t i) const { return GetValue(size_t(i)); }
    /** Stores frame i (@pre 0 <= i < GetFrameCount()); frames are written through here or Build
        so that the partial sums follow. */
    void SetFrame(int32_t i, const SFloatFrame& frame)
    {
        SetValue(size_t(i), frame);
        m_sumsValid = false;
    }

    /** The live-overview counter (diagnostics). */
    static void CountLive(bool up);
    static int32_t GetLiveCount();

private:
    static constexpr int32_t kSumBlock = 16;  // frames per partial sum

    /** The partial sums, made again when the frames changed. */
    void UpdateSums();
    /** Sums of the four values over frames [first, end) into `sum`. */
    void AddRange(int32_t first, int32_t end, double sum[4]) const;

    double m_framesPerPixel = 0.0;
    int32_t m_frameOffset = 0;
    SFloatFrame m_result;
    std::vector<double> m_blockSums;  // 4 sums per block of kSumBlock frames, running from frame 0
    bool m_sumsValid = false;
};

using SSharedWaveDisplay = SSharedItem<SWaveDisplayPackage>;

/** Raises or lowers the live-overview counter by one. */
inline void CountLiveWaveDisplays(bool up)
{
    SWaveDisplayPackage::CountLive(up);
}
