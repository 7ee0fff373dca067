/*
 * Turns press, move, release and hover events into numeric codes for one target strip. A tracked
 * press runs through BeginTrack and Press, then TrackMove until the pointer has gone far enough
 * for StartDrag, and ends in EndTrack; ReportDrag picks the form in which a drag step reaches the
 * target. m_buttonDown is the tracking state. A handler may clear it or drop the target in the
 * middle of a step, so the tracking methods test both again after calling out. m_lastPoint carries
 * the last position, after limiting, from one step to the next.
 */
#include "timeline/SMouseActionsDispatch.h"

#include <algorithm>

int32_t MakeModifiers(bool ctrl, bool shift, bool alt, bool leftButton, bool rightButton, bool doubleClickMessage)
{
    int32_t word = 0;
    // Ctrl sets two bits, so code that tests either one sees the key.
    if (ctrl)
        word |= kModCtrlKey | kModCtrl;
    if (shift)
        word |= kModShift;
    if (leftButton)
        word |= kModLeftButton;
    if (rightButton)
        word |= kModRightButton;
    if (doubleClickMessage)
        word |= kModDoubleClickMessage;
    if (alt)
        word |= kModAlt;
    return word;
}

// One of the three Ctrl bits is enough to set all three. Shift and the button bits are dropped, so
// a drag move handler does not find them in GetModifiers.
int32_t DragModifiers(int32_t messageModifiers)
{
    int32_t word = 0;
    if (messageModifiers & (kModCtrl | kModCtrlKey | kModDragCtrl))
        word |= kModCtrlKey | kModDragCtrl | kModCtrl;
    if (messageModifiers & kModAlt)
        word |= kModAlt;
    return word;
}

// Strip and dispatcher point at each other without owning, so whichever goes first clears the
// other's pointer.
SMouseActions::~SMouseActions()
{
    if (m_dispatch)
        m_dispatch->ForgetTarget(this);
}

// --- SOutlineRect ---------------------------------------------------------------------------------

void SOutlineRect::Show(const SRect& rect)
{
    if (m_shown && m_rect == rect)
        return;
    // m_rect keeps its value after Hide, so m_shown decides whether there is an old rectangle to
    // report.
    const SRect before = m_shown ? m_rect : SRect{};
    m_rect = rect;
    m_shown = true;
    OnOutlineChanged(before, rect);
}

void SOutlineRect::Hide()
{
    if (!m_shown)
        return;
    m_shown = false;
    OnOutlineChanged(m_rect, SRect{});
}

// --- SMouseActionsDispatch -------------------------------------------------------------------------

SMouseActionsDispatch::~SMouseActionsDispatch()
{
    if (m_target)
        m_target->SetDispatch(nullptr);
}

void SMouseActionsDispatch::SetTarget(SMouseActions* target)
{
    if (target == m_target)
        return;
    EndTarget();
    m_target = target;
    if (m_target) {
        m_target->SetDispatch(this);
        m_flags = m_target->GetFlags();
    }
}

void SMouseActionsDispatch::ForgetTarget(const SMouseActions* target)
{
    if (target != m_target)
        return;
    // With the pointer cleared first, EndTarget resets the state but makes no call on the strip,
    // which is already in its destructor.
    m_target = nullptr;
    EndTarget();
}

void SMouseActionsDispatch::EndTarget()
{
    // A drag in progress ends as a release first: its target must hear the end of it.
    if (m_buttonDown)
        CancelTrack();
    // These reports read m_flags, m_hotRect and m_lastPoint, so they must come before the resets
    // below. A pointer last seen in the hot rectangle gives kHoverLeft and then kHoverEnded.
    if (m_target && (m_flags & kMouseHover)) {
        if (RectContains(m_hotRect, m_lastPoint))
            m_target->Hover(SPoint{-1, -1}, kHoverLeft);
        m_target->Hover(SPoint{-1, -1}, kHoverEnded);
    }
    Hide();
    SetCursorKind(0);
    m_itemIndex = 0;
    m_flags = 0;
    m_buttonDown = false;
    m_started = false;
    // A strip's rectangles mean nothing to the next one.
    m_hotRect = SRect{};
    m_limitRect = SRect{};
    m_cancelRect = SRect{};
    if (m_target)
        m_target->SetDispatch(nullptr);
    m_target = nullptr;
}

void SMouseActionsDispatch::ReadFlags(SPoint point)
{
    if (!m_target) {
        m_flags = 0;
        return;
    }
    m_flags = m_target->GetFlags();
    if (m_flags & kMouseFlagsAtPoint)
        m_flags |= m_target->GetFlagsAt(point);
}

void SMouseActionsDispatch::BeginTrack(SPoint point, int32_t modifiers, int32_t ticks)
{
    m_buttonDown = false;
    m_started = false;
    m_pressPoint = point;
    m_modifiers = modifiers;
    ReadFlags(point);
    if (!m_target)
        return;

    m_buttonDown = true;  // the press handler may stop the tracking at once
    Press(point, ticks);
    if (!m_target)
        return;
    // Tested after Press, because the click handler may have set a new hot rectangle.
    m_outlineDrag = (m_flags & kMouseOutlineDrag) && RectContains(m_hotRect, point);
    m_lastPoint = point;
    m_movement = SPoint{};

    if (m_buttonDown && (m_flags & kMouseDrags) && (m_flags & kMouseDragAtOnce))
        StartDrag();
}

// m_buttonDown stays false, so later TrackMove and EndTrack calls return at once and no release
// follows.
void SMouseActionsDispatch::PressWithoutTracking(SPoint point, int32_t modifiers, int32_t ticks)
{
    m_buttonDown = false;
    m_started = false;
    m_pressPoint = point;
    m_lastPoint = point;
    m_modifiers = modifiers;
    ReadFlags(point);
    Press(point, ticks);
}

void SMouseActionsDispatch::StartDrag()
{
    m_started = true;
    // The start is reported at the press point, not where the pointer left the box, so the target
    // takes hold of what was pressed.
    ReportDrag(m_pressPoint, kDragStart);
    // The strip took the press over (an outside drag ran) or stopped the tracking itself.
    if (m_flags & kMousePressEndsAtDrag)
        m_buttonDown = false;
}

void SMouseActionsDispatch::TrackMove(SPoint point, int32_t modifiers)
{
    if (!m_buttonDown || !m_target)
        return;
    // For a press at x = 100 the box covers 97 to 102, so the drag starts at 96 or 103. The same
    // move then continues below and is reported as a step of its own.
    if (!m_started && (m_flags & kMouseDrags)) {
        // The drag begins once the pointer leaves the box around the press point.
        const SRect box{m_pressPoint.x - 3, m_pressPoint.y - 3, m_pressPoint.x + 3, m_pressPoint.y + 3};
        if (RectContains(box, point))
            return;
        StartDrag();
        if (!m_buttonDown || !m_target)
            return;
    }

    SPoint position = point;
    // Outside the cancel rectangle the position becomes the press point, without the limit
    // applied. A release there therefore ends as kDragReleaseAtPress.
    if (!m_cancelRect.IsEmpty() && !RectContains(m_cancelRect, position)) {
        position = m_pressPoint;
    } else if (!m_limitRect.IsEmpty()) {
        // The right and bottom edges lie outside the rectangle, hence the - 1: with a limit of 0
        // to 200, x = 250 becomes 199.
        position.x = std::clamp(position.x, m_limitRect.left, m_limitRect.right - 1);
        position.y = std::clamp(position.y, m_limitRect.top, m_limitRect.bottom - 1);
    }
    m_movement = SPoint{position.x - m_lastPoint.x, position.y - m_lastPoint.y};
    if (m_flags & kMouseDrags) {
        m_modifiers = DragModifiers(modifiers);
        // A pointer moving beyond the limit can give the same clamped position again, which is
        // reported only with kMouseMovesAlways.
        if ((m_flags & kMouseMovesAlways) || !(position == m_lastPoint))
            ReportDrag(position, kDragMove);
    }
    m_lastPoint = position;
}

void SMouseActionsDispatch::EndTrack(SPoint point, int32_t modifiers)
{
    if (!m_buttonDown || !m_target)
        return;
    // A release after the drag began ends where the pointer is; one before it is a plain click.
    if (m_started)
        TrackMove(point, modifiers);
    if (!m_buttonDown || !m_target)
        return;
    // Cleared before the reports, so a handler that ends the target does not come back here
    // through EndTarget and CancelTrack.
    m_buttonDown = false;
    if ((m_flags & kMouseDrags) && m_started)
        ReportDrag(m_lastPoint, m_lastPoint == m_pressPoint ? kDragReleaseAtPress : kDragReleaseAway);
    m_started = false;
    if (m_target && (m_flags & kMouseReportRelease))
        Press(m_lastPoint, kReleaseTime);
}

bool SMouseActionsDispatch::Press(SPoint point, int32_t ticks)
{
    if (!m_target || (m_flags & kMouseIgnorePresses))
        return false;
    // The release report leaves before the counting, so it neither adds a click nor moves the
    // deadline.
    if (ticks == kReleaseTime) {
        if (m_flags & kMouseReportRelease)
            m_target->Click(point, kClickRelease);
        return false;
    }

    const bool rightButton = (m_modifiers & kModRightButton) != 0;
    // The old count is first cut to what the flags allow. With double but no triple clicks, 2 goes
    // back to 1, so a third quick press is a double again.
    if (!(m_flags & kMouseDoubleClicks))
        m_clickCount = 0;
    else if (!(m_flags & kMouseTripleClicks) && m_clickCount > 1)
        m_clickCount = 1;
    if (rightButton)
        m_clickCount = 0;
    // With 30 ticks, a press at tick 100 sets the deadline to 130: a press at 130 still adds to
    // the count, one at 131 starts again at 1.
    if (m_clickCount > 0 && ticks - m_clickDeadline > 0)
        m_clickCount = 0;
    if (m_clickCount > 0 && RectContains(m_lastClickRect, point))
        ++m_clickCount;
    else
        m_clickCount = 1;
    m_clickDeadline = ticks + m_doubleClickTicks;
    // The box stays where the first press of a series put it, so the series cannot wander along
    // with the pointer.
    if (m_clickCount == 1)
        m_lastClickRect = SRect{point.x - 4, point.y - 4, point.x + 4, point.y + 4};
    const int32_t code = m_clickCount == 2 ? kClickDouble : m_clickCount == 3 ? kClickTriple : kClickSingle;
    // A right press counts alone, and no left press after it makes a double click with it.
    if (rightButton)
        m_clickCount = 0;
    return m_target->Click(point, code);
}

bool SMouseActionsDispatch::ReportDrag(SPoint point, int32_t code)
{
    if (!m_target)
        return false;
    // A hot rectangle of 10,0,30,20 pressed at 14,5 gives a grab of 4,5. With the pointer at 50,5
    // it moves by 50 - 4 - 10 = 36 to 46,0,66,20, and a limit ending at x = 60 pushes it back to
    // 40,0,60,20.
    if ((m_flags & kMouseOutlineDrag) && (code & kDragStart) && RectContains(m_hotRect, point))
        m_grab = SPoint{point.x - m_hotRect.left, point.y - m_hotRect.top};
    if (m_outlineDrag) {
        // The hot rectangle moved with its grab point onto the point, kept inside the limit.
        SRect moved = RectOffset(m_hotRect, point.x - m_grab.x - m_hotRect.left, point.y - m_grab.y - m_hotRect.top);
        if (!m_limitRect.IsEmpty()) {
            // Right is checked before left and bottom before top, so a rectangle larger than the
            // limit ends up aligned with the limit's left and top edges.
            if (moved.right > m_limitRect.right)
                moved = RectOffset(moved, m_limitRect.right - moved.right, 0);
            if (moved.left < m_limitRect.left)
                moved = RectOffset(moved, m_limitRect.left - moved.left, 0);
            if (moved.bottom > m_limitRect.bottom)
                moved = RectOffset(moved, 0, m_limitRect.bottom - moved.bottom);
            if (moved.top < m_limitRect.top)
                moved = RectOffset(moved, 0, m_limitRect.top - moved.top);
        }
        return m_target->DragRect(moved, code);
    }
    if (m_flags & kMouseRubberBand) {
        // The target hears kDragRubberBand for the start, the moves and the release alike; the
        // real code only decides whether the band shows.
        SetAnchor(m_pressPoint);
        const bool handled = m_target->Drag(point, kDragRubberBand);
        // The band shows while the button is held; a release removes it.
        if (code == kDragReleaseAway || code == kDragReleaseAtPress)
            Hide();
        else
            Show(RectFromCorners(GetAnchor(), point));
        return handled;
    }
    return m_target->Drag(point, code);
}

void SMouseActionsDispatch::HoverAt(SPoint point, int32_t modifiers)
{
    m_modifiers = modifiers;
    ReadFlags(point);
    if (!m_target || !(m_flags & kMouseHover)) {
        m_lastPoint = point;
        return;
    }
    // Later tests override earlier ones. With a hot rectangle from x = 10 to 30, going from 5 to
    // 12 is kHoverEntered, from 12 to 13 kHoverInHot if that flag is set, and from 13 to 40
    // kHoverLeft.
    int32_t code = kHoverMove;
    if (m_flags & (kMouseHoverInHot | kMouseEnterLeave)) {
        const bool was = RectContains(m_hotRect, m_lastPoint);
        const bool now = RectContains(m_hotRect, point);
        if ((m_flags & kMouseHoverInHot) && now)
            code = kHoverInHot;
        if (was && !now)
            code = kHoverLeft;
        if (!was && now)
            code = kHoverEntered;
    }
    if ((m_flags & kMouseHoverAlways) || !(point == m_lastPoint))
        m_target->Hover(point, code);
    m_lastPoint = point;
}

void SMouseActionsDispatch::DropAt(SPoint point, uint32_t kind, uint32_t data)
{
    if (m_target && (m_flags & kMouseDrops) && m_target->AcceptsDrop(kind))
        m_target->Drop(point, kind, data);
}
