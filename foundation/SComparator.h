// The ordering interface an owner implements (often the owning object itself, as a second base)
// and hands to its SArray. P is the item pointer type, e.g. SComparator<SElementBasic*>.
#pragma once

template <class P>
class SComparator
{
public:
    virtual ~SComparator() = default;

    /** Compare through the addresses of two item pointers; the arrays call only this. */
    virtual int CompareRefs(const P* a, const P* b) { return Compare(*a, *b); }
    /** IsOrdered through the addresses of two item pointers. */
    virtual bool IsOrderedRefs(const P* a, const P* b) { return IsOrdered(*a, *b); }
    /** Negative when a comes before b, 0 when equal, positive when after. */
    virtual int Compare(P a, P b) = 0;
    /** True when Compare(a, b) <= 0. */
    virtual bool IsOrdered(P a, P b) { return Compare(a, b) <= 0; }
};
