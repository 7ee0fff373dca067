// Building the waveform overview and answering pixel columns.
#include "media/SWaveDisplayPackage.h"

#include "foundation/SClockService.h"
#include "foundation/SCore.h"
#include "foundation/SWaitCursor.h"
#include "media/SSegmentedRange.h"
#include "media/SSoundPackage.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include <sys/mman.h>

namespace {

std::atomic<int32_t> g_liveWaveDisplays{0};

constexpr float kSampleScale = 1.0f / 32768.0f;

// Eight samples (four frames) held in one vector register: even lanes see the first channel, odd
// lanes the second.
using SampleLanes = int16_t __attribute__((vector_size(16)));
constexpr int32_t kLanes = int32_t(sizeof(SampleLanes) / sizeof(int16_t));

// The highest and lowest value of each channel over frames [first, last] of interleaved stereo
// (both start from 0).
SFloatFrame ScanPart(const int16_t* frames, int32_t first, int32_t last)
{
    SampleLanes high = {};
    SampleLanes low = {};
    const int16_t* samples = frames + ptrdiff_t(first) * 2;
    const int32_t count = (last - first + 1) * 2;
    auto take = [&](const SampleLanes& v) {
        high = v > high ? v : high;
        low = v < low ? v : low;
    };
    int32_t i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        SampleLanes v;
        std::memcpy(&v, samples + i, sizeof v);
        take(v);
    }
    if (i < count) {
        // The last few frames, padded with silence, which changes no extreme.
        SampleLanes v = {};
        std::memcpy(&v, samples + i, size_t(count - i) * sizeof(int16_t));
        take(v);
    }
    int32_t max1 = 0, min1 = 0, max2 = 0, min2 = 0;
    for (int32_t k = 0; k < kLanes; k += 2) {
        max1 = std::max<int32_t>(max1, high[k]);
        min1 = std::min<int32_t>(min1, low[k]);
        max2 = std::max<int32_t>(max2, high[k + 1]);
        min2 = std::min<int32_t>(min2, low[k + 1]);
    }
    return {float(max1) * kSampleScale, float(min1) * kSampleScale, float(max2) * kSampleScale,
            float(min2) * kSampleScale};
}

/** A handle of `bytes` zeroed bytes. Fresh memory is mapped a page at a time on first touch, which on
    some systems (virtual machines) costs more than the rest of an overview's build: the handle's
    interior is offered for large pages before it is touched (a hint the system may ignore). */
SHandleBytes* NewLargeHandle(size_t bytes)
{
    auto handle = std::make_unique<SHandleBytes>();
    handle->reserve(bytes);
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kLargePage = uintptr_t(1) << 21;
    const auto begin = reinterpret_cast<uintptr_t>(handle->data());
    const uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (begin + bytes) & ~(kLargePage - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
    handle->resize(bytes);
    return handle.release();
}

}  // namespace

void SWaveDisplayPackage::CountLive(bool up)
{
    g_liveWaveDisplays += up ? 1 : -1;
}

int32_t SWaveDisplayPackage::GetLiveCount()
{
    return g_liveWaveDisplays.load();
}

void SWaveDisplayPackage::Build(SSoundSampleSource& source, const SRange& range)
{
    m_sumsValid = false;
    const int32_t length = range.GetLength();
    if (length > kLongestRange) {
        Allocate(1);
        return;
    }
    const int32_t frameCount = length / kSamplesPerFrame + 1;
    try {
        SetHandle(NewLargeHandle(size_t(frameCount) * sizeof(SFloatFrame)), true);
    } catch (const std::bad_alloc&) {
        DisposeHandle();
        return;
    }
    if (!range.IsValid())
        return;

    SWaitCursor wait;
    SSoundPackage package;
    SSegmentedRange segments(range);
    segments.SetSegmentLength(kLoadSegmentLength);
    int32_t frame = 0;
    for (;;) {
        if (SCore* core = GetCore())
            core->SetStatus("Loading Wave", segments.GetPercentDone());
        if (IsModifierDown(kEscapeKey))
            break;
        const SRange segment = segments.NextSegment();
        const int32_t n = source.ReadSoundSamples(segment, package);
        if (n < 1)
            break;
        segments.SetCurrentLength(n);
        const int16_t* samples = package.GetFrames();
        if (!samples)
            break;
        // Parts of 100 samples (a shorter read: n / (n / 100) each, the last cut short). Each part
        // is scanned to its last sample inclusive.
        SSegmentedRange parts(SRange(0, n - 1));
        parts.DivideInto(n / kSamplesPerFrame);
        do {
            const SRange& part = parts.NextSegment();
            if (frame >= frameCount)
                break;
            SetValue(size_t(frame++), ScanPart(samples, part.first, part.last));
        } while (!parts.IsLastSegment());
        if (segments.IsLastSegment())
            break;
    }
    if (SCore* core = GetCore())
        core->ClearStatus();
}

void SWaveDisplayPackage::UpdateSums()
{
    if (m_sumsValid)
        return;
    const int32_t count = GetFrameCount();
    const int32_t blocks = count / kSumBlock + 1;
    m_blockSums.assign(size_t(blocks) * 4, 0.0);
    double running[4] = {0, 0, 0, 0};
    for (int32_t b = 1; b < blocks; ++b) {
        AddRange((b - 1) * kSumBlock, b * kSumBlock, running);
        std::copy(running, running + 4, m_blockSums.begin() + ptrdiff_t(b) * 4);
    }
    m_sumsValid = true;
}

void SWaveDisplayPackage::AddRange(int32_t first, int32_t end, double sum[4]) const
{
    const auto* frames = reinterpret_cast<const SFloatFrame*>(GetHandle()->data());
    for (int32_t i = first; i < end; ++i) {
        sum[0] += frames[i].ch1Max;
        sum[1] += frames[i].ch1Min;
        sum[2] += frames[i].ch2Max;
        sum[3] += frames[i].ch2Min;
    }
}

const SFloatFrame& SWaveDisplayPackage::GetPeakAt(int32_t pixel)
{
    const auto first = int32_t(double(pixel) * m_framesPerPixel + double(m_frameOffset));
    const auto last = int32_t(double(first) + m_framesPerPixel - 1.0);
    return GetFrameAverage(first, last);
}

const SFloatFrame& SWaveDisplayPackage::GetFrameAverage(int32_t first, int32_t last)
{
    m_result = SFloatFrame();
    const int32_t count = GetFrameCount();
    if (count < 1)
        return m_result;
    first = std::clamp(first, 0, count - 1);
    last = std::max(std::min(last, count - 1), first);
    UpdateSums();
    // Sums over [0, x) from the block sums plus the frames after the block boundary.
    auto prefix = [this](int32_t x, double sum[4]) {
        const int32_t block = x / kSumBlock;
        std::copy(m_blockSums.begin() + ptrdiff_t(block) * 4, m_blockSums.begin() + ptrdiff_t(block) * 4 + 4, sum);
        AddRange(block * kSumBlock, x, sum);
    };
    double sum[4];
    const int32_t frames = last - first + 1;
    if (frames <= 2 * kSumBlock) {
        std::fill(sum, sum + 4, 0.0);
        AddRange(first, last + 1, sum);
    } else {
        double low[4];
        prefix(last + 1, sum);
        prefix(first, low);
        for (int k = 0; k < 4; ++k)
            sum[k] -= low[k];
    }
    m_result.ch1Max = float(sum[0] / frames);
    m_result.ch1Min = float(sum[1] / frames);
    m_result.ch2Max = float(sum[2] / frames);
    m_result.ch2Min = float(sum[3] / frames);
    return m_result;
}
