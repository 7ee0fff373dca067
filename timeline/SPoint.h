// Points and the rectangle tests of the timeline's pane coordinates (x: pixel 0 is time 0; y: 0 is
// the top of the first strip). Rectangles follow the old device rules: a point lies inside when
// left <= x < right and top <= y < bottom.
#pragma once

#include "foundation/SRect.h"

#include <algorithm>
#include <cstdint>

struct SPoint
{
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const SPoint&) const = default;
};

/** left <= x < right and top <= y < bottom. */
inline bool RectContains(const SRect& r, SPoint p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

/** The common part of two rectangles; empty (all 0) when they do not overlap. */
inline SRect RectIntersection(const SRect& a, const SRect& b)
{
    SRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
    return r.IsEmpty() ? SRect{} : r;
}

/** Both rectangles are not empty and share at least one pixel. */
inline bool RectsIntersect(const SRect& a, const SRect& b)
{
    return !RectIntersection(a, b).IsEmpty();
}

/** The smallest rectangle holding both; an empty one adds nothing. */
inline SRect RectUnion(const SRect& a, const SRect& b)
{
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return SRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

inline SRect RectOffset(const SRect& r, int32_t dx, int32_t dy)
{
    return SRect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

/** The rectangle between two corners in any order, holding both corner pixels. */
inline SRect RectFromCorners(SPoint a, SPoint b)
{
    return SRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}
