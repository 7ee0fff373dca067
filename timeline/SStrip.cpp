/*
 * Turns a strip's top, height and margins, with the owner pane's visible rectangle, into the
 * rectangles used for drawing, and passes time conversion, redraw and status requests on to that
 * pane. Without an owner those requests do nothing and times equal pixels. The value scale
 * converts between values and y through one units-per-pixel figure, counted up from the base row.
 */
#include "timeline/SStrip.h"

#include "foundation/SDrawing.h"
#include "timeline/SStripPane.h"

#include <algorithm>

void SStrip::Draw(int32_t, int32_t, const SRect&)
{
}

void SStrip::DrawBackground(int32_t x0, int32_t x1, const SRect& fullRect)
{
    // Only the asked-for columns: a scrolled view repaints just what came into sight.
    SRect rect = fullRect;
    rect.left = std::max(rect.left, x0);
    rect.right = std::min(rect.right, x1);
    if (rect.IsEmpty())
        return;
    if (m_background == -1)
        DrawFillRect(rect, 12, false, 0);
    else if (m_tiled)
        DrawTiledIcon(m_background, rect);
    else
        DrawFillRect(rect, m_background, false, 0);
}

int32_t SStrip::SetHeight(int32_t height)
{
    if (height == -1)
        height = m_defaultHeight;
    // The inner max keeps the upper bound from falling below the lower, as std::clamp requires:
    // minimum 30 with maximum 10 gives 30.
    m_height = std::clamp(height, m_minHeight, std::max(m_minHeight, m_maxHeight));
    return m_height;
}

void SStrip::SetHeights(int32_t defaultHeight, int32_t minimum, int32_t maximum)
{
    m_defaultHeight = defaultHeight;
    m_minHeight = minimum;
    m_maxHeight = maximum;
    SetHeight(-1);
}

SRect SStrip::GetVisibleRect() const
{
    return m_owner ? m_owner->GetVisibleRect() : SRect{};
}

SRect SStrip::GetFullRect() const
{
    const SRect v = GetVisibleRect();
    // The bottom is the last row inside: top 40 and height 20 give 40 to 59.
    return SRect{v.left, m_top, v.right, m_top + m_height - 1};
}

SRect SStrip::GetInnerRect() const
{
    const SRect v = GetVisibleRect();
    return SRect{v.left, m_top + m_topMargin, v.right, m_top + m_height - m_bottomMargin - 1};
}

SRect SStrip::GetRangeRect(const SRange& range) const
{
    const SRect inner = GetInnerRect();
    return SRect{TimeToX(range.first), inner.top, TimeToX(range.last), inner.bottom};
}

void SStrip::RedrawSelf()
{
    if (m_owner)
        m_owner->RedrawStrip(this);
}

int32_t SStrip::XToTime(int32_t x) const
{
    return m_owner ? m_owner->XToTime(x) : x;
}

int32_t SStrip::TimeToX(int32_t t) const
{
    return m_owner ? m_owner->TimeToX(t) : t;
}

void SStrip::SetStatus(const std::string& text)
{
    if (m_owner)
        m_owner->SetStatus(text);
}

void SStrip::ClearStatus()
{
    if (m_owner)
        m_owner->ClearStatus();
}

// --- SStripScale -----------------------------------------------------------------------------------

void SStripScale::SetValueRange(float first, float last)
{
    m_first = first;
    m_last = last;
}

float SStripScale::GetUnitsPerPixel() const
{
    // Steps between the first and last inner rows: height 100 with margins of 4 gives 91.
    const int32_t divisor = GetHeight() - GetTopMargin() - GetBottomMargin() - 1;
    const float units = divisor < 1 ? 1.0f : (m_last - m_first) / float(divisor);
    // ValueToY divides by this, so an empty value range must give 1.
    return units == 0.0f ? 1.0f : units;
}

int32_t SStripScale::ValueToY(float value) const
{
    // Held within a million pixels, so that a wild stored value cannot overflow.
    const float pixels = std::clamp((value - m_first) / GetUnitsPerPixel(), -1.0e6f, 1.0e6f);
    // Only NaN differs from itself; it goes to the base row, since converting it to int is
    // undefined.
    return GetBaseY() - (pixels == pixels ? int32_t(pixels) : 0);
}

float SStripScale::YToValue(int32_t y) const
{
    const float v = float(GetTop() + GetHeight() - GetBottomMargin() - y - 1) * GetUnitsPerPixel() + m_first;
    // Taking min and max lets a range run from high to low.
    return std::clamp(v, std::min(m_first, m_last), std::max(m_first, m_last));
}
