/*
 * Draws a strip's items in time order, finds the one under the mouse, and turns clicks and drags
 * into item actions. These paths share one loaded item: SelectItem fills the indicator, and time,
 * value and shape are then read from it, so selecting another item replaces what a caller was
 * reading. Click leaves the index of the hit item with the dispatcher, and DragRect reads it back
 * from there as the outline moves. The locate strip sends the same actions to the document's
 * playhead.
 */
#include "timeline/SStripIndi.h"

#include "foundation/SDrawing.h"
#include "foundation/SampleTime.h"
#include "timeline/SStripPane.h"

#include <algorithm>

SShapeInfo GetShapeInfo(int32_t kind)
{
    switch (kind) {
    case kShapePoint: return {7, 7, 3, 3, -1};
    case kShapePlayhead: return {10, 13, 3, 0, 64};
    case kShapeLocator: return {10, 13, 3, 0, 65};
    case kShapeMarker: return {11, 14, 0, 0, 62};
    case kShapeInsert: return {8, 6, 3, 0, 66};
    default: return {10, 8, 3, 0, -1};
    }
}

SRect SStripIndi::PlaceShape(int32_t x, int32_t y)
{
    const SShapeInfo shape = GetShapeInfo(indicatorKind);
    const int32_t top = ShapesFollowValue() ? y - shape.hotY : GetTop() + GetTopMargin();
    const int32_t left = x - shape.hotX;
    SRect rect{left, top, left + shape.width, top + shape.height};
    rect.bottom = std::min(rect.bottom, GetTop() + GetHeight() - 1);
    return rect;
}

bool SStripIndi::ShowsLabel() const
{
    return HasBits(kIndiLabelsAlways) || (HasBits(kIndiLabelsWhileDragging) && m_dragging);
}

void SStripIndi::DrawItem(int32_t time, float value)
{
    const SRect shape = PlaceShape(TimeToX(time), ValueToY(value));
    const SShapeInfo info = GetShapeInfo(indicatorKind);
    // Kinds without a picture cell, such as the 0 a strip starts with, get a plain frame.
    if (indicatorKind == kShapePoint)
        DrawRoundRect(shape, 1, 1, 0);
    else if (info.cell >= 0)
        DrawIcon(info.cell, shape, true);
    else
        DrawFrameRect(shape, 1);

    if (!ShowsLabel())
        return;
    const std::string text = FormatValue(time, value);
    if (text.empty())
        return;
    const SRect inner = GetInnerRect();
    SRect label{shape.right + 2, shape.top, shape.right + 72, std::max(shape.bottom, shape.top + 10)};
    if (label.bottom > inner.bottom)
        label = RectOffset(label, 0, inner.bottom - label.bottom);
    // Checked last, so where the strip is too low for the label its top edge wins over its bottom.
    if (label.top < inner.top)
        label = RectOffset(label, 0, inner.top - label.top);
    DrawSetFont(9);
    DrawSetPen(m_labelColour, 0);
    DrawSingleLineText(text, label, kDrawAlignLeft);
}

void SStripIndi::Draw(int32_t x0, int32_t x1, const SRect&)
{
    // Until an item replaces it, the previous point is time 0 at the base value.
    int32_t yPrev = ValueToY(GetBaseValue());
    int32_t xPrev = TimeToX(0);
    const int32_t count = GetItemCount();
    // Only the items near the area: from the last one before it (its line may cross the area).
    const int32_t start = std::max(1, FindItemFrom(XToTime(std::max(0, x0 - 100))) - 1);
    // The start item becomes its own previous point: its line has no length and is skipped, and
    // the line to the next item begins here.
    if (start > 1 && SelectItem(start)) {
        xPrev = TimeToX(GetIndicatorTime());
        yPrev = ValueToY(GetIndicatorValue());
    }
    for (int32_t i = start; i <= count; ++i) {
        // An item at time -1 is passed over without touching the previous point, so the connecting
        // line runs on to the next item.
        if (!SelectItem(i) || GetIndicatorTime() == -1)
            continue;
        const int32_t time = GetIndicatorTime();
        const float value = GetIndicatorValue();
        const int32_t x = TimeToX(time);
        if (DrawsConnectingLines()) {
            const int32_t y = ValueToY(value);
            DrawSetPen(11, 0);
            // Tests the segment's whole x span, so a line is drawn even when both its ends lie
            // outside the area.
            if (std::max(xPrev, x) >= x0 && std::min(xPrev, x) <= x1 && !(xPrev == x && yPrev == y)) {
                DrawMoveTo(xPrev, yPrev);
                DrawLineTo(x, y);
            }
            // The last level holds to the end: the line runs on across the whole area, however
            // wide the window and wherever the view scrolled.
            if (i == count && x <= x1) {
                DrawMoveTo(std::max(x, x0 - 1), y);
                DrawLineTo(x1 + 1, y);
            }
            xPrev = x;
            yPrev = y;
        }
        // Stopping comes after the line drawing, because the segment leading to the first item
        // beyond the area may still cross it.
        if (x - 20 > x1)
            break;  // this one and the ones after it lie right of the area
        if (Reaches(x, x0, x1))
            DrawItem(time, value);
    }
}

SRect SStripIndi::IndicatorExtent()
{
    const int32_t time = GetIndicatorTime();
    if (time == -1)
        return SRect{};
    const SRect shape = PlaceShape(TimeToX(time), ValueToY(GetIndicatorValue()));
    const SRect full = GetFullRect();
    // The 80 covers the label, which ends 72 pixels right of the shape.
    return SRect{shape.left, full.top, shape.right + (ShowsLabel() ? 80 : 0), full.bottom + 1};
}

void SStripIndi::EraseIndicator()
{
    if (GetOwner())
        GetOwner()->RedrawRect(IndicatorExtent());
}

void SStripIndi::SetIndicator(int32_t time, float value)
{
    if (GetIndicatorTime() == time)
        return;
    // The extent is worked out from the present time and value, so the old place must be asked for
    // before they change.
    EraseIndicator();
    indicatorRange.Set(time, time);
    if (ShapesFollowValue())
        indicatorValue = value;
    if (time != -1)
        EraseIndicator();  // the new place is painted too
}

int32_t SStripIndi::HitItem(SPoint point)
{
    const int32_t count = GetItemCount();
    for (int32_t i = 1; i <= count; ++i) {
        if (!SelectItem(i) || GetIndicatorTime() == -1)
            continue;
        const int32_t x = TimeToX(GetIndicatorTime());
        if (RectContains(PlaceShape(x, ValueToY(GetIndicatorValue())), point))
            return i;
        // Later items lie further right, so the search can end. The shape is tested first because
        // it reaches hotX pixels to the left of its time.
        if (x > point.x)
            return 0;
    }
    return 0;
}

int32_t SStripIndi::GetFlags()
{
    if (SMouseActionsDispatch* dispatch = GetDispatch()) {
        // Both rectangles take the far right edge, so the pane's width does not bound a drag. The
        // cancel rectangle lies 30 pixels further out at each side and has the pane's visible
        // height instead of the strip's.
        SRect limit = GetFullRect();
        limit.right = kFarRight;
        SRect cancel = GetVisibleRect();
        cancel.left -= 30;
        cancel.right = kFarRight + 30;
        dispatch->SetLimitRects(limit, cancel);
    }
    return kMouseFlagsAtPoint | kMouseDrags | kMouseDoubleClicks;
}

int32_t SStripIndi::GetFlagsAt(SPoint)
{
    return kMouseOutlineDrag;
}

bool SStripIndi::Click(SPoint point, int32_t code)
{
    const int32_t t = XToTime(point.x);
    const float v = YToValue(point.y);
    // Must come before the hit test, so that HitItem looks for the indicator at its new place.
    if (ClickSetsIndicator())
        SetIndicator(t, v);
    const int32_t i = HitItem(point);
    // The base SelectItem accepts 0 as well, so a strip that keeps it gets an action even when no
    // shape was hit. A click on the locate strip's empty part reaches the playhead this way.
    if (SelectItem(i)) {
        if (SMouseActionsDispatch* dispatch = GetDispatch())
            dispatch->SetHotRect(PlaceShape(TimeToX(GetIndicatorTime()), ValueToY(GetIndicatorValue())));
        OnItemAction(i, code, GetIndicatorTime(), GetIndicatorValue());
        if (SMouseActionsDispatch* dispatch = GetDispatch())
            dispatch->SetItemIndex(i);
    }
    return true;
}

bool SStripIndi::DragRect(const SRect& rect, int32_t code)
{
    const SShapeInfo shape = GetShapeInfo(indicatorKind);
    // Reverses PlaceShape: the drag brings the outline's corner, and the hot offset leads back to
    // the item's point. A volume point outlined from left 97 stands at x 100.
    const SPoint hot{rect.left + shape.hotX, rect.top + shape.hotY};
    const float v = YToValue(hot.y);
    // The drag start leaves the flag alone; the first move turns it on. A release clears it before
    // the redraw request, so labels shown only while dragging go away.
    if (code == kDragReleaseAway || code == kDragReleaseAtPress)
        m_dragging = false;
    else if (code == kDragMove)
        m_dragging = true;
    // Read again at each step, because an action may have re-sorted the items and stored a new
    // index.
    const int32_t item = GetDispatch() ? GetDispatch()->GetItemIndex() : 0;
    OnItemAction(item, code, XToTime(hot.x), v);
    RedrawSelf();
    return true;
}

// --- SStripLocate -----------------------------------------------------------------------------------

SStripLocate::SStripLocate()
{
    // Equal default, minimum and maximum pin the height at 16, whatever SetHeight is asked for.
    SetHeights(16, 16, 16);
    SetMargins(1, 1);
    indicatorKind = kShapePlayhead;
    SetLabelColour(6);
    SetBits(kIndiLabelsAlways, true);
}

void SStripLocate::OnItemAction(int32_t, int32_t code, int32_t time, float)
{
    // Clicks, drag steps and releases all set the playhead alike; the code matters only for the
    // last argument.
    if (STimelineDocument* document = GetDocument())
        document->SetPlayhead(time, true, code == kClickDouble);
}

std::string SStripLocate::FormatValue(int32_t time, float)
{
    return FormatSampleTime(time);
}

void SStripLocate::DrawBackground(int32_t x0, int32_t x1, const SRect& fullRect)
{
    SStripIndi::DrawBackground(x0, x1, fullRect);
    const STimelineDocument* document = GetDocument();
    if (!document || document->GetLocator() == -1)
        return;
    const SShapeInfo shape = GetShapeInfo(kShapeLocator);
    const int32_t left = TimeToX(document->GetLocator()) - shape.hotX;
    const int32_t top = GetTop() + 1;
    DrawIcon(shape.cell, SRect{left, top, left + shape.width, std::min(top + shape.height, GetTop() + GetHeight() - 1)},
             true);
}

// --- SStripInsertLocation ---------------------------------------------------------------------------

SStripInsertLocation::SStripInsertLocation()
{
    SetHeights(5, 5, 5);
    SetMargins(0, 0);
    indicatorKind = kShapeInsert;
    // With tiling off, 15 is a fill colour; otherwise it would pick a picture cell.
    SetTiled(false);
    SetBackgroundColour(15);
}
