// A real value as a 32-bit integer, the way the system stores levels and positions: cut toward
// zero, held within the 32-bit range, and 0 for a value that is not a number.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

inline int32_t TruncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}
