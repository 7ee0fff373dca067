// A range walked in segments: the overview build reads a source's sound 5 seconds at a time and
// cuts each read into parts of 100 samples with it. The whole range is the base; the current
// segment starts empty and is cut to the whole range's last position wherever it moves.
#pragma once

#include "foundation/SRange.h"

class SSegmentedRange : public SRange
{
public:
    SSegmentedRange() = default;
    explicit SSegmentedRange(const SRange& whole) : SRange(whole) {}

    /** An empty current segment first becomes the whole range; then its length becomes n (cut to
        the whole range's last). */
    void SetSegmentLength(int32_t n);
    /** Moves the current segment to start at t, keeping its length (cut to the whole range). */
    void MoveSegmentTo(int32_t t);
    /** The first call moves the current segment to the whole range's first, later calls to just
        after its own last. Returns the current segment. */
    const SRange& NextSegment();
    /** (current first - whole first) x 100 / whole length, in whole numbers. */
    int32_t GetPercentDone() const;
    /** Segment length := whole length / n when n > 1, else the whole length. */
    void DivideInto(int32_t n);
    /** True when the current segment holds the whole range's last position. */
    bool IsLastSegment() const { return m_segment.Contains(last); }

    const SRange& GetSegment() const { return m_segment; }
    /** Sets the current segment's length (a read gave fewer frames than asked). */
    void SetCurrentLength(int32_t n) { m_segment.SetLength(n); }
    int32_t GetSegmentNumber() const { return m_number; }

private:
    void StartFromWhole();

    int32_t m_number = 0;  // 0 before the first segment
    SRange m_segment;      // the current segment; empty before the first
};
