// An inclusive range of sample positions (44100 per second), the value in which every element,
// block, selection, gap and movie clip is held. -1 means "none": a range is empty when its first
// position is -1 or its last position lies below its first. No operation checks validity unless
// its comment says so; empty ranges are ordinary values of length 0 that contain nothing.
#pragma once

#include <cstdint>

class SRange
{
public:
    SRange() = default;
    SRange(int32_t firstPosition, int32_t lastPosition) : first(firstPosition), last(lastPosition) {}
    SRange(const SRange&) = default;
    SRange& operator=(const SRange&) = default;
    virtual ~SRange() = default;

    /** Copies first and last of the other range. */
    void Assign(const SRange& other) { first = other.first; last = other.last; }

    void Set(int32_t newFirst, int32_t newLast) { first = newFirst; last = newLast; }
    /** Sets the first position and returns it. */
    int32_t SetFirst(int32_t t) { first = t; return t; }
    void SetLast(int32_t t) { last = t; }
    int32_t GetFirst() const { return first; }
    int32_t GetLast() const { return last; }

    /** last := first + n - 1. */
    void SetLength(int32_t n);
    /** Sets the length to the length + n. */
    void GrowBy(int32_t n) { SetLength(GetLength() + n); }

    /** True when first is not -1 and last is not below first. */
    bool IsValid() const { return first != -1 && last >= first; }
    /** last - first + 1 for a valid range, 0 for an empty one. */
    int32_t GetLength() const;
    /** Makes the range (-1, 0). */
    void Clear() { first = -1; last = 0; }
    /** The first position after the range: last + 1. */
    int32_t GetEnd() const { return last + 1; }
    /** first - 1. */
    int32_t GetBeforeFirst() const { return first - 1; }
    /** (first + last) / 2, rounded toward zero. */
    int32_t GetCentre() const;

    /** The range is valid and first <= t <= last. */
    bool Contains(int32_t t) const { return IsValid() && first <= t && t <= last; }
    /** True when first or last differ. */
    bool Differs(const SRange& other) const { return first != other.first || last != other.last; }

    /** Widens the range to hold t: when t < first or first = -1, first := t; then, when
        t > last, last := t. */
    void Include(int32_t t);
    /** Only when the range contains t: t and everything on its nearer side leave the range
        (t <= centre: first := t + 1; otherwise last := t - 1). */
    void Exclude(int32_t t);
    /** Shifts both ends by n, but never moves first below 0 (the shift is then -first).
        Returns the shift applied. */
    int32_t Offset(int32_t n);
    /** Keeps the length and makes first = t (an empty range gets last = t - 1). */
    void MoveTo(int32_t t);
    /** Moves the range to start at the other range's end. */
    void MoveAfter(const SRange& other) { MoveTo(other.GetEnd()); }
    /** first when t lies before the centre, otherwise the end (last + 1). */
    int32_t NearestEdge(int32_t t) const { return t < GetCentre() ? first : GetEnd(); }

    bool operator==(const SRange& other) const { return !Differs(other); }

    int32_t first = -1;  // the first position in the range
    int32_t last = 0;    // the last position in the range (inclusive)
};
