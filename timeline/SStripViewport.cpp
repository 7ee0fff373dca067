/*
 * Keeps the scroll state of a strip view and works out where it must scroll after a layout, zoom
 * or jump. Everything goes through GetPane, which falls back to the view's own empty pane, so the
 * arithmetic needs no null tests. The usual order is client size, RecalcLayout, then scrolling,
 * because ScrollTo clamps against totals that UpdateScrollSizes stores. Results reach a derived
 * view through OnScrolled for pure movement and OnLayoutChanged for the rest.
 */
#include "timeline/SStripViewport.h"

#include <algorithm>
#include <cmath>

SStripViewport::SStripViewport()
{
    m_ownPane.GetDrawPass().SetWindow(this);
}

SStripViewport::~SStripViewport()
{
    // Another viewport may have taken over the pane since; its window pointer is cleared only
    // while it still names this view.
    if (m_shown && m_shown->GetDrawPass().GetWindow() == this)
        m_shown->GetDrawPass().SetWindow(nullptr);
}

void SStripViewport::OnPaneZoomed()
{
    UpdateScrollSizes();
}

void SStripViewport::SetStripPane(SStripPane* pane, bool acceptDrops)
{
    // GetPane still means the old pane here. After m_shown is assigned the same call means the new
    // one, so the old pane must be released first.
    GetPane().EndTarget();
    if (m_shown && m_shown->GetDrawPass().GetWindow() == this)
        m_shown->GetDrawPass().SetWindow(nullptr);
    m_shown = pane;
    GetPane().GetDrawPass().SetWindow(this);
    RecalcLayout();
    m_acceptDrops = acceptDrops;
}

void SStripViewport::SetClientSize(int32_t width, int32_t height)
{
    // Only stores the size; the strip heights and scroll sizes stay as they were until
    // RecalcLayout runs.
    m_clientWidth = std::max(0, width);
    m_clientHeight = std::max(0, height);
}

SRect SStripViewport::GetVisibleRect() const
{
    return SRect{m_scrollX, m_scrollY, m_scrollX + m_clientWidth, m_scrollY + m_clientHeight};
}

void SStripViewport::RecalcLayout()
{
    GetPane().FitAndLayout(m_clientHeight);
    UpdateScrollSizes();
}

int32_t SStripViewport::GetEndX()
{
    SStripPane& pane = GetPane();
    const double end = std::trunc(pane.GetTotalLength() / pane.GetSamplesPerPixel());
    // Capped at 2^30 while still a double, so the conversion fits and UpdateScrollSizes can add
    // the client width without overflowing.
    return int32_t(std::min(end, double(1 << 30)));
}

void SStripViewport::UpdateScrollSizes()
{
    // The extra client width lets the end scroll as far as the left edge: with the end at 5000 and
    // a client width of 800 the total is 5800 and the largest scroll position 5000.
    m_totalWidth = GetEndX() + m_clientWidth;
    m_totalHeight = GetPane().SumHeights(0);
    m_pageWidth = int32_t(m_clientWidth * 0.8);
    m_pageHeight = int32_t(m_totalHeight * 0.8);
    m_scrollX = std::clamp(m_scrollX, 0, GetMaxScrollX());
    m_scrollY = std::clamp(m_scrollY, 0, GetMaxScrollY());
    OnLayoutChanged();
}

int32_t SStripViewport::GetMaxScrollX() const
{
    return std::max(0, m_totalWidth - m_clientWidth);
}

int32_t SStripViewport::GetMaxScrollY() const
{
    return std::max(0, m_totalHeight - m_clientHeight);
}

bool SStripViewport::ScrollTo(int32_t x, int32_t y)
{
    x = std::clamp(x, 0, GetMaxScrollX());
    y = std::clamp(y, 0, GetMaxScrollY());
    if (x == m_scrollX && y == m_scrollY)
        return false;
    const int32_t dx = x - m_scrollX;
    const int32_t dy = y - m_scrollY;
    m_scrollX = x;
    m_scrollY = y;
    // The new position is already stored, so an override that asks for the visible rectangle gets
    // the moved one.
    OnScrolled(dx, dy);
    return true;
}

bool SStripViewport::IsXVisible(int32_t x) const
{
    // Both edges count: scrolled to 100 with a client width of 800, x is visible from 100 to 900.
    const int32_t offset = x - m_scrollX;
    return offset >= 0 && offset <= m_clientWidth;
}

bool SStripViewport::IsEndVisible()
{
    return GetEndX() <= GetVisibleRect().right;
}

int32_t SStripViewport::PlacementX(int32_t placement) const
{
    switch (placement) {
    case kCentre: return m_scrollX + m_clientWidth / 2;
    case kNearRightEdge: return m_scrollX + m_clientWidth - 10;
    case kCentreIfHidden: return m_scrollX;
    default: return m_scrollX + placement;
    }
}

bool SStripViewport::ScrollToX(int32_t x, int32_t placement)
{
    if (placement == kCentreIfHidden) {
        if (IsXVisible(x))
            return false;
        placement = kCentre;
    }
    // Subtracts the placement's distance from the left edge. With a client width of 800, centring
    // x 3000 gives 3000 - 400 = 2600, wherever the view was before.
    return ScrollTo(x - (PlacementX(placement) - m_scrollX), m_scrollY);
}

bool SStripViewport::ScrollToTime(int32_t t, int32_t placement)
{
    return ScrollToX(GetPane().TimeToX(t), placement);
}

void SStripViewport::SetZoomPercent(int32_t percent)
{
    SStripPane& pane = GetPane();
    // Which point stays: the start, the end, or the centre as a fraction of the whole width.
    enum class Keep { Start, End, Centre } keep = Keep::Centre;
    double fraction = 0.0;
    // The choice is made before the zoom, while positions still belong to the old scale. The start
    // wins if both ends are visible.
    if (IsStartVisible()) {
        keep = Keep::Start;
    } else if (IsEndVisible()) {
        keep = Keep::End;
    } else {
        const int32_t endX = GetEndX();
        // With the centre at 1000 and the end at 4000 the fraction is 0.25; if the zoom moves the
        // end to 8000, the view centres on 2000.
        fraction = endX > 0 ? double(m_scrollX + m_clientWidth / 2) / endX : 0.0;
    }
    if (!pane.SetZoomPercent(percent))
        return;
    // The new range must be in place before scrolling, or the target would be clamped to the old
    // one.
    UpdateScrollSizes();
    switch (keep) {
    case Keep::Start: ScrollTo(0, m_scrollY); break;
    case Keep::End: ScrollToX(GetEndX(), kNearRightEdge); break;
    case Keep::Centre: ScrollToX(int32_t(std::trunc(fraction * GetEndX())), kCentre); break;
    }
    OnLayoutChanged();
}

void SStripViewport::ZoomAll()
{
    // The total is a double and is limited to the largest int32_t before the conversion.
    ZoomToRange(0, int32_t(std::min(GetPane().GetTotalLength(), 2147483647.0)));
}

void SStripViewport::ZoomToRange(int32_t first, int32_t last)
{
    SStripPane& pane = GetPane();
    pane.SetVisibleRange(first, last);
    pane.ZoomBy(-1);
    UpdateScrollSizes();
    // If the range starts at pixel 0 the target would be -2, which ScrollTo clamps to 0, so the 2
    // pixel gap is lost there.
    ScrollToX(pane.TimeToX(first), 2);
    OnLayoutChanged();
}

SStripViewport::DropEffect SStripViewport::DragOverEffect(bool offersClip, bool offersSource, bool ctrl) const
{
    if (!m_acceptDrops || (!offersClip && !offersSource))
        return DropEffect::None;
    return ctrl ? DropEffect::Copy : DropEffect::Move;
}
