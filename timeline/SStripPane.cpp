#include "timeline/SStripPane.h"

#include "foundation/SDrawing.h"
#include "media/SMovie.h"

#include <algorithm>

namespace {

constexpr int32_t kHiddenTop = 100000;

} // namespace

SStripPane::SStripPane(bool owns) : m_owns(owns)
{
    SetDoubleClickTicks(GetDoubleClickTicks());
}

SStripPane::~SStripPane()
{
    EndTarget();
    for (SStrip* strip : m_strips)
        strip->SetOwner(nullptr);
}

int32_t SStripPane::GetWidthPixels()
{
    const int32_t width = GetVisibleRect().Width();
    return width < 1 ? 1000 : width;
}

void SStripPane::AddStrip(SStrip* strip)
{
    if (!strip)
        return;
    strip->SetOwner(this);
    m_strips.push_back(strip);
    if (m_owns)
        m_owned.emplace_back(strip);
}

void SStripPane::RemoveAllStrips()
{
    EndTarget();
    for (SStrip* strip : m_strips)
        strip->SetOwner(nullptr);
    m_strips.clear();
    m_owned.clear();
}

void SStripPane::ResetHeights()
{
    for (SStrip* strip : m_strips)
        strip->SetHeight(-1);
}

int32_t SStripPane::SumHeights(int kind) const
{
    int32_t sum = 0;
    for (const SStrip* strip : m_strips) {
        if (!strip->IsVisible())
            continue;
        sum += kind == 0 ? strip->GetHeight() : kind == 1 ? strip->GetMinHeight() : strip->GetMaxHeight();
    }
    return sum;
}

// The strips take or give one pixel each in turn. Growing stops at the sum of the maximum heights
// and shrinking at the sum of the minimum heights; each direction is limited only by its own bound,
// so strips whose defaults already sit at their maximum can still shrink. The walk ends when a
// whole round moves nothing.
int32_t SStripPane::FitHeights(int32_t total)
{
    ResetHeights();
    int32_t current = SumHeights(0);
    const int32_t low = SumHeights(1);
    const int32_t high = SumHeights(2);
    if (current == total)
        return current;
    int32_t delta = total - current;
    const int32_t step = delta > 0 ? 1 : -1;
    bool moved = true;
    while (delta != 0 && moved) {
        moved = false;
        for (SStrip* strip : m_strips) {
            if (step > 0 ? current >= high : current <= low)
                return current;
            if (!strip->IsVisible())
                continue;
            const int32_t before = strip->GetHeight();
            if (strip->SetHeight(before + step) != before) {
                current += step;
                delta -= step;
                moved = true;
            }
            if (delta == 0)
                break;
        }
    }
    return current;
}

void SStripPane::LayoutStrips()
{
    int32_t y = 0;
    for (SStrip* strip : m_strips) {
        if (strip->IsVisible()) {
            strip->SetTop(y);
            y += strip->GetHeight() - 1;
        } else {
            strip->SetTop(kHiddenTop);
        }
    }
}

SStrip* SStripPane::StripAtPoint(SPoint point) const
{
    for (SStrip* strip : m_strips) {
        if (strip->IsVisible() && strip->GetTop() <= point.y && point.y <= strip->GetTop() + strip->GetHeight() - 1)
            return strip;
    }
    return nullptr;
}

void SStripPane::RedrawMask(int32_t mask)
{
    for (const SStrip* strip : m_strips) {
        if (strip->GetRedrawMask() & mask)
            RedrawStrip(strip);
    }
}

void SStripPane::RedrawStrip(const SStrip* strip)
{
    if (!strip || !strip->IsVisible())
        return;
    // The full rectangle's last line is shared with the next strip: ask for it too.
    SRect rect = strip->GetFullRect();
    rect.bottom += 1;
    m_pass.Invalidate(rect);
}

void SStripPane::DrawStrip(SStrip& strip, int32_t x0, int32_t x1)
{
    if (!strip.IsVisible() || !strip.IsDrawable() || x0 > x1)
        return;
    strip.DrawBackground(x0, x1, strip.GetFullRect());
    strip.Draw(x0, x1, strip.GetInnerRect());
}

void SStripPane::Paint(const SRect& rect)
{
    if (GetDrawContext() == nullptr || rect.IsEmpty())
        return;
    for (SStrip* strip : m_strips) {
        if (!strip->IsVisible())
            continue;
        SRect full = strip->GetFullRect();
        full.left = rect.left;  // the strips span the whole pane width
        full.right = rect.right;
        if (RectsIntersect(full, rect))
            DrawStrip(*strip, rect.left, rect.right);
    }
    for (SStrip* strip : m_strips) {
        if (strip->IsVisible() && strip->IsDrawable())
            strip->DrawOverlay(rect.left, rect.right);
    }
    if (IsShown())
        DrawFrameRect(GetOutline(), kDrawInvert);
}

bool SStripPane::MouseDown(SPoint point, int32_t modifiers, int32_t ticks)
{
    SStrip* strip = StripAtPoint(point);
    if (!strip)
        return true;
    SetTarget(strip);
    BeginTrack(point, modifiers, ticks);
    return true;
}

void SStripPane::MouseMove(SPoint point, int32_t modifiers)
{
    if (IsTracking())
        TrackMove(point, modifiers);
    else
        MouseHover(point, modifiers);
}

void SStripPane::MouseUp(SPoint point, int32_t modifiers)
{
    EndTrack(point, modifiers);
}

bool SStripPane::MouseHover(SPoint point, int32_t modifiers)
{
    SetTarget(StripAtPoint(point));
    HoverAt(point, modifiers);
    return true;
}

void SStripPane::MouseLeave()
{
    if (!IsTracking())
        SetTarget(nullptr);
}

void SStripPane::ContextClick(SPoint point, int32_t modifiers, int32_t ticks)
{
    SStrip* strip = StripAtPoint(point);
    if (!strip)
        return;
    SetTarget(strip);
    // The right button is in the word, so the press never counts toward a double click.
    PressWithoutTracking(point, modifiers | kModRightButton, ticks);
    RedrawStrip(strip);
    strip->ContextMenu(point);
}

void SStripPane::SetCursorKind(int32_t kind)
{
    if (SStripWindow* window = m_pass.GetWindow())
        window->SetCursorKind(kind);
}

void SStripPane::OnOutlineChanged(const SRect& before, const SRect& now)
{
    // The inverted frame covers its rectangle's edges: ask for both outlines' areas.
    m_pass.Invalidate(before);
    m_pass.Invalidate(now);
}
