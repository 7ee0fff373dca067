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
#include <unistd.h>

namespace {

std::atomic<int32_t> g_liveWaveDisplays{0};

constexpr float kSampleScale = 1.0f / 32768.0f;

// Sixteen samples (eight frames) and eight samples (four frames) held in vector registers: even
// lanes see the first channel, odd lanes the second.
using WideLanes = int16_t __attribute__((vector_size(32)));
using SampleLanes = int16_t __attribute__((vector_size(16)));
using FrameInts = int32_t __attribute__((vector_size(16)));
using FrameFloats = float __attribute__((vector_size(16)));
constexpr int32_t kWideLanes = int32_t(sizeof(WideLanes) / sizeof(int16_t));
constexpr int32_t kLanes = int32_t(sizeof(SampleLanes) / sizeof(int16_t));

[[gnu::always_inline]] inline SampleLanes Max(SampleLanes a, SampleLanes b)
{
    return a > b ? a : b;
}

[[gnu::always_inline]] inline SampleLanes Min(SampleLanes a, SampleLanes b)
{
    return a < b ? a : b;
}

// Stores the highest and the lowest value of each channel over `count` samples of interleaved
// stereo (count even; both start from 0) as an overview frame.
[[gnu::always_inline]] inline void ScanPart(const int16_t* samples, int32_t count, SFloatFrame& frame)
{
    // Two pairs of running extremes, so that consecutive loads do not wait on each other.
    WideLanes wideHigh = {}, wideLow = {}, wideHigh2 = {}, wideLow2 = {};
    int32_t i = 0;
    // (Wide vectors stay inside this function: passing them needs the wider unit's conventions.)
    for (; i + 2 * kWideLanes <= count; i += 2 * kWideLanes) {
        WideLanes v, w;
        std::memcpy(&v, samples + i, sizeof v);
        std::memcpy(&w, samples + i + kWideLanes, sizeof w);
        wideHigh = v > wideHigh ? v : wideHigh;
        wideLow = v < wideLow ? v : wideLow;
        wideHigh2 = w > wideHigh2 ? w : wideHigh2;
        wideLow2 = w < wideLow2 ? w : wideLow2;
    }
    wideHigh = wideHigh2 > wideHigh ? wideHigh2 : wideHigh;
    wideLow = wideLow2 < wideLow ? wideLow2 : wideLow;
    SampleLanes high = Max(__builtin_shufflevector(wideHigh, wideHigh, 0, 1, 2, 3, 4, 5, 6, 7),
                           __builtin_shufflevector(wideHigh, wideHigh, 8, 9, 10, 11, 12, 13, 14, 15));
    SampleLanes low = Min(__builtin_shufflevector(wideLow, wideLow, 0, 1, 2, 3, 4, 5, 6, 7),
                          __builtin_shufflevector(wideLow, wideLow, 8, 9, 10, 11, 12, 13, 14, 15));
    for (; i + kLanes <= count; i += kLanes) {
        SampleLanes v;
        std::memcpy(&v, samples + i, sizeof v);
        high = Max(high, v);
        low = Min(low, v);
    }
    if (i < count) {
        // The last few frames, padded with silence, which changes no extreme.
        SampleLanes v = {};
        std::memcpy(&v, samples + i, size_t(count - i) * sizeof(int16_t));
        high = Max(high, v);
        low = Min(low, v);
    }
    // Fold the four frames into lanes 0 (first channel) and 1 (second).
    high = Max(high, __builtin_shufflevector(high, high, 4, 5, 6, 7, 0, 1, 2, 3));
    low = Min(low, __builtin_shufflevector(low, low, 4, 5, 6, 7, 0, 1, 2, 3));
    high = Max(high, __builtin_shufflevector(high, high, 2, 3, 0, 1, 6, 7, 4, 5));
    low = Min(low, __builtin_shufflevector(low, low, 2, 3, 0, 1, 6, 7, 4, 5));
    const FrameInts peaks = {high[0], low[0], high[1], low[1]};
    const FrameFloats values = __builtin_convertvector(peaks, FrameFloats) * kSampleScale;
    static_assert(sizeof values == sizeof frame);
    std::memcpy(static_cast<void*>(&frame), &values, sizeof frame);
}

// Scans `parts` parts of `partLength` frames from the start of `n` read frames (the last cut at
// n) into consecutive overview frames. Made for the wider vector unit as well, where there is one.
[[gnu::target_clones("avx2", "default")]] void ScanParts(const int16_t* samples, int32_t n, int32_t partLength,
                                                         int32_t parts, SFloatFrame* out)
{
    for (int32_t k = 0; k < parts; ++k) {
        const int32_t first = k * partLength;
        ScanPart(samples + ptrdiff_t(first) * 2, std::min(partLength, n - first) * 2, out[k]);
    }
}

/** Makes the first `bytes` of the handle's storage resident before they are written (its capacity
    grows to them; what it holds is kept). Fresh memory is otherwise mapped a page at a time on first
    touch, which on some systems (virtual machines) costs more than the rest of an overview's build:
    the storage's interior is offered for large pages, then mapped in one call. Both are hints that
    the system may ignore. */
void ReserveResident(SHandleBytes& handle, size_t bytes)
{
    handle.reserve(bytes);
    const auto begin = reinterpret_cast<uintptr_t>(handle.data());
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kLargePage = uintptr_t(1) << 21;
    const uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t end = (begin + bytes) & ~(kLargePage - 1);
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (begin + page - 1) & ~(page - 1);
    const uintptr_t to = (begin + bytes) & ~(page - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#endif
}

/** A handle of `bytes` zeroed bytes, resident. */
SHandleBytes* NewLargeHandle(size_t bytes)
{
    auto handle = std::make_unique<SHandleBytes>();
    ReserveResident(*handle, bytes);
    handle->resize(bytes);
    return handle.release();
}

/** The storage the builds read their sound into, kept from one build to the next so that each
    does not map a fresh 5-second buffer; a build lends it to its sound package. */
struct SegmentBuffer
{
    SHandleBytes bytes;
    std::atomic<bool> lent{false};
};

SegmentBuffer& SharedSegmentBuffer()
{
    static SegmentBuffer buffer;
    return buffer;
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
    SegmentBuffer& shared = SharedSegmentBuffer();
    struct Loan
    {
        SegmentBuffer& buffer;
        const bool taken = !buffer.lent.exchange(true);  // not while another build holds it
        ~Loan()
        {
            if (taken)
                buffer.lent = false;
        }
    } loan{shared};
    if (loan.taken) {
        // A 5-second segment with room for the reader's header and margins.
        ReserveResident(shared.bytes, size_t(kLoadSegmentLength + 1024) * SSoundPackage::kBytesPerFrame);
        shared.bytes.assign(size_t(SSoundPackage::kInitialBufferBytes), uint8_t(0));
        package.Buffer().SetHandle(&shared.bytes, false);
    }
    SSegmentedRange segments(range);
    segments.SetSegmentLength(kLoadSegmentLength);
    auto* frames = reinterpret_cast<SFloatFrame*>(GetHandle()->data());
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
        // Parts of 100 samples (a shorter read: n / (n / 100) each, the last cut short), as a
        // segmented range over the read divides it. Each part is scanned to its last sample
        // inclusive.
        const int32_t partLength = n / kSamplesPerFrame > 1 ? n / (n / kSamplesPerFrame) : n;
        const int32_t parts = std::min((n + partLength - 1) / partLength, frameCount - frame);
        ScanParts(samples, n, partLength, parts, frames + frame);
        frame += parts;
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
        const double* blockSum = m_blockSums.data() + ptrdiff_t(block) * 4;
        for (int k = 0; k < 4; ++k)   // four values: no call to a copying routine
            sum[k] = blockSum[k];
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
