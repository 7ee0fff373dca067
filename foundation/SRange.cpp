/*
 * Computes lengths, ends and centres in 64 bits, so that extreme positions cannot overflow midway,
 * and clamps stored ends to the 32-bit limits.
 */
#include "foundation/SRange.h"

#include <algorithm>
#include <limits>

namespace {
int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}
}  // namespace

void SRange::SetLength(int32_t n)
{
    // First 10 and n 5 give last 14; n 0 gives last 9, an empty range.
    last = ClampToInt32(int64_t(first) + n - 1);
}

int32_t SRange::GetLength() const
{
    return IsValid() ? ClampToInt32(int64_t(last) - first + 1) : 0;
}

int32_t SRange::GetCentre() const
{
    return static_cast<int32_t>((int64_t(first) + last) / 2);
}

void SRange::Include(int32_t t)
{
    if (t < first || first == -1)
        first = t;
    if (t > last)
        last = t;
}

void SRange::Exclude(int32_t t)
{
    if (!Contains(t))
        return;
    // In 10..20 the centre is 15: t = 15 leaves 16..20, t = 16 leaves 10..15. Excluding the sole
    // position of 5..5 leaves 6..5, which is empty.
    if (t <= GetCentre())
        first = t + 1;
    else
        last = t - 1;
}

int32_t SRange::Offset(int32_t n)
{
    // Moving 10..20 by -15 would start at -5, so the shift becomes -10 and the result is 0..10.
    const int32_t shift = int64_t(first) + n < 0 ? -first : n;
    first += shift;
    last = ClampToInt32(int64_t(last) + shift);
    return shift;
}

void SRange::MoveTo(int32_t t)
{
    // Read before first changes, because the length depends on it.
    const int32_t length = GetLength();
    first = t;
    SetLength(length);
}
