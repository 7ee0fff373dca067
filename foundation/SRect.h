// A rectangle of 32-bit coordinates, as preference records and atom values keep it (left, top,
// right, bottom). A value type with no behaviour beyond emptiness; drawing code converts it at the
// edge of the toolkit.
#pragma once

#include <cstdint>

struct SRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    /** True when the rectangle encloses no area (right <= left or bottom <= top). */
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const SRect&) const = default;
};
