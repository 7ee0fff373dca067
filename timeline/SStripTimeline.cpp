/*
 * Draws two timeline strips, a time ruler and a row of grid lines, and turns presses on them into
 * playhead moves, zoom steps and grid alignment. Both strips work in pane pixels and convert with
 * XToTime and TimeToX, so what they draw follows the zoom. Painting begins at or a little left of
 * x0 and steps forward in time until it passes x1. The pane, document, dispatcher and grid may
 * each be absent, and the code tests for that before using them.
 */
#include "timeline/SStripTimeline.h"

#include "foundation/SDrawing.h"
#include "foundation/SGrid.h"
#include "foundation/SampleTime.h"
#include "timeline/SStripPane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

SStripTimeline::SStripTimeline()
{
    SetHeights(22, 22, 22);
    SetMargins(4, 4);
    SetTiled(false);
    SetBackgroundColour(13);
}

void SStripTimeline::DrawBackground(int32_t x0, int32_t x1, const SRect& fullRect)
{
    if (GetOwner() && !GetOwner()->IsEnabled()) {
        DrawFillRect(SRect{std::max(fullRect.left, x0), fullRect.top, std::min(fullRect.right, x1), fullRect.bottom},
                     3, false, 0);
        return;
    }
    SStrip::DrawBackground(x0, x1, fullRect);
    if (m_endMark == -1 || m_bandColour == -1)
        return;
    // The band starts 5 pixels left of the painted columns, so its left border falls outside them
    // and no edge shows at x0.
    const SRect band{x0 - 5, fullRect.top, TimeToX(m_endMark), fullRect.bottom};
    if (band.IsEmpty())
        return;
    DrawRoundRect(band, m_bandColour, 0, 0);
    DrawRoundRect(band, 1, 1, 0);
}

void SStripTimeline::Draw(int32_t x0, int32_t x1, const SRect&)
{
    const SStripPane* pane = GetOwner();
    if (!pane)
        return;
    // Starts up to 100 pixels early because a label reaches 106 pixels right of its tick. With x0
    // at 250 the search begins at 150, and a label from there runs to 256, into the painted part.
    const int32_t xs = x0 <= 100 ? 0 : x0 - 100;
    // In doubles: the last ticks near the end of the time range must not wrap around.
    double t = std::trunc(pane->SnapDown(XToTime(xs)));
    const double end = XToTime(x1);
    DrawSetFont(9);
    while (t <= end) {
        const bool major = pane->IsMajorTick(t);
        const int32_t x = TimeToX(int32_t(t));
        DrawTick(x, major);
        if (major)
            DrawLabel(x, FormatSampleTime(int32_t(t)));
        // Truncation can bring a fractional tick back onto t, for example 4.6 to 4 when t is 4;
        // the test below then ends the loop, which would otherwise never finish.
        const double next = std::trunc(pane->NextTick(t));
        if (next <= t)
            break;
        t = next;
    }
}

void SStripTimeline::DrawTick(int32_t x, bool major)
{
    // In a strip 22 pixels high with margins of 4, a major tick runs from 4 to 17 and a minor one
    // from 12 to 17.
    const int32_t top = GetTop() + GetTopMargin() + (major ? 0 : 8);
    DrawRoundRect(SRect{x, top, x + 3, GetTop() + GetHeight() - GetBottomMargin() - 1}, 16, 0, 0);
}

void SStripTimeline::DrawLabel(int32_t x, const std::string& text)
{
    DrawSetPen(12, 0);
    DrawSingleLineText(text, SRect{x + 6, GetTop() + 1, x + 106, GetTop() + GetHeight() - 1}, kDrawAlignLeft);
}

bool SStripTimeline::Click(SPoint point, int32_t code)
{
    if (STimelineDocument* document = GetDocument())
        document->SetPlayhead(XToTime(point.x), true, code == kClickDouble);
    return true;
}

bool SStripTimeline::Drag(SPoint, int32_t code)
{
    SMouseActionsDispatch* dispatch = GetDispatch();
    if (code != kDragStart || !dispatch)
        return true;
    SStripPane* pane = GetOwner();
    if (pane && (dispatch->GetModifiers() & kModCtrl)) {
        // The sign of the last horizontal movement picks the step: right gives +10, left or no
        // sideways movement gives -10.
        const bool changed = pane->ZoomBy(dispatch->GetLastMovement().x > 0 ? 10 : -10);
        pane->RedrawAll();
        // The scroll range and the zoom controls follow the new zoom.
        if (changed)
            if (SStripWindow* window = pane->GetDrawPass().GetWindow())
                window->OnPaneZoomed();
    }
    // Tracking ends at the drag start, with or without Control, so one gesture makes at most one
    // zoom step.
    dispatch->StopTracking();
    return true;
}

// --- SStripGrid -------------------------------------------------------------------------------------

SStripGrid::SStripGrid()
{
    SetHeights(16, 16, 16);
    SetMargins(2, 2);
    SetBackgroundColour(47);
}

void SStripGrid::DrawBackground(int32_t x0, int32_t x1, const SRect& fullRect)
{
    const bool on = m_grid && m_grid->IsOn();
    SetBackgroundColour(on ? 48 : 47);
    SStrip::DrawBackground(x0, x1, fullRect);
    if (!on || m_grid->GetSpacing() <= 0)
        return;
    const int32_t top = GetTop();
    const int32_t bottom = top + GetHeight();
    // One sample back, so that a line exactly at the time of x0 still counts as the next one.
    int32_t t = XToTime(x0) - 1;
    int32_t x = x0;
    do {
        const int32_t g = m_grid->NextLine(t);
        if (g == -1 || g <= t)
            break;
        x = TimeToX(g);
        DrawSetPen(6, 0);
        DrawMoveTo(x, top + GetTopMargin());
        DrawLineTo(x, bottom - GetBottomMargin() - 2);
        if (m_grid->IsOrigin(g)) {
            DrawSetPen(1, 0);
            for (int32_t dx : {0, 1}) {
                DrawMoveTo(x + dx, top);
                DrawLineTo(x + dx, bottom - 2);
            }
        }
        // Continues from the time of the next pixel, so lines closer together than a pixel are
        // drawn once per column rather than one by one. If that time does not advance, the loop
        // ends.
        const int32_t next = XToTime(x + 1);
        if (next <= t)
            break;
        t = next;
    } while (x + 1 < x1);
}

bool SStripGrid::Click(SPoint point, int32_t)
{
    if (!m_grid || m_grid->GetSpacing() == 0)
        return false;
    const SMouseActionsDispatch* dispatch = GetDispatch();
    if (dispatch && (dispatch->GetModifiers() & kModCtrl)) {
        // AlignTo leaves the grid alone where a line index of 0 would divide by zero.
        m_grid->AlignTo(XToTime(point.x));
        char text[64];
        std::snprintf(text, sizeof text, "Grid BPM = %2.3f in 4/4", double(m_grid->GetBeatsPerMinute(4)));
        SetStatus(text);
    }
    // A plain click gets here too: it changes nothing in the grid but is still reported as
    // handled.
    RedrawSelf();
    return true;
}
