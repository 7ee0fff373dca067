// Walking a range in segments.
#include "media/SSegmentedRange.h"

void SSegmentedRange::StartFromWhole()
{
    if (!m_segment.IsValid())
        m_segment.Assign(*this);
}

// A segment that would run past the whole range is cut at its last position. Over 0..249, a length
// of 100 gives 0..99, 100..199 and 200..249.
void SSegmentedRange::SetSegmentLength(int32_t n)
{
    StartFromWhole();
    m_segment.SetLength(n);
    if (m_segment.last > last)
        m_segment.last = last;
}

// The length carried along is the current one, so a segment shortened by SetCurrentLength stays
// short on later moves.
void SSegmentedRange::MoveSegmentTo(int32_t t)
{
    const int32_t length = m_segment.GetLength();
    m_segment.first = t;
    m_segment.SetLength(length);
    if (m_segment.last > last)
        m_segment.last = last;
}

const SRange& SSegmentedRange::NextSegment()
{
    StartFromWhole();
    if (m_number < 1) {
        m_number = 1;
        MoveSegmentTo(first);
    } else {
        ++m_number;
        MoveSegmentTo(m_segment.last + 1);
    }
    return m_segment;
}

int32_t SSegmentedRange::GetPercentDone() const
{
    const int32_t length = GetLength();
    if (length <= 0 || !m_segment.IsValid())
        return 0;
    // The product is formed in 64 bits, since an offset above 21474836 times 100 overflows 32.
    return int32_t(int64_t(m_segment.first - first) * 100 / length);
}

void SSegmentedRange::DivideInto(int32_t n)
{
    // The division truncates, so a remainder adds a segment: 1000 positions by 3 give three
    // segments of 333 and one of 1.
    SetSegmentLength(n > 1 ? GetLength() / n : GetLength());
}
