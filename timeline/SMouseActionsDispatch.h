// The mouse-action dispatcher of a strip pane. The window feeds it press, move and release events
// (pane coordinates, the modifier word, the time in ticks of 17 ms); it counts clicks, waits for
// the pointer to leave a small box before a drag starts, clamps the pointer into the limit
// rectangle or snaps it back to the press point outside the cancel rectangle, drags an outline of
// the hot rectangle or a rubber band, reports hover, and hands drops on. The target strip hears
// numeric codes (SMouseActions). Once a drag has started its release is always reported, unless
// the strip itself stopped the tracking.
//
// The outline (rubber band, a handle's new extent) is state, not pixels: the pane draws it last in
// its paint pass and is told which rectangles changed.
#pragma once

#include "foundation/SRect.h"
#include "timeline/SMouseActions.h"

#include <cstdint>

/** The modifier word of a mouse message. */
int32_t MakeModifiers(bool ctrl, bool shift, bool alt, bool leftButton, bool rightButton, bool doubleClickMessage);
/** The modifier word as a drag re-reads it from a message word: Ctrl 4|2|0x4000, Alt 8. */
int32_t DragModifiers(int32_t messageModifiers);

/** A rectangle shown over the strips (inverted frame) until hidden. */
class SOutlineRect
{
public:
    virtual ~SOutlineRect() = default;

    /** Nothing when shown with an equal rectangle; else the old one goes and this one shows. */
    void Show(const SRect& rect);
    void Hide();
    bool IsShown() const { return m_shown; }
    const SRect& GetOutline() const { return m_rect; }
    SPoint GetAnchor() const { return m_anchor; }
    void SetAnchor(SPoint anchor) { m_anchor = anchor; }

protected:
    /** The shown outline changed: what was shown before (empty for none) and now. */
    virtual void OnOutlineChanged(const SRect& /*before*/, const SRect& /*now*/) {}

private:
    SPoint m_anchor;
    SRect m_rect;
    bool m_shown = false;
};

class SMouseActionsDispatch : public SOutlineRect
{
public:
    static constexpr int32_t kReleaseTime = -1;  // Press's time for the release report

    ~SMouseActionsDispatch() override;

    // --- the target ---------------------------------------------------------------------------
    /** Nothing for the present target; else ends it, and t becomes the target (flags read). */
    void SetTarget(SMouseActions* target);
    /** Hover end reports, outline hidden, arrow cursor, item index and flags 0, no target. */
    void EndTarget();
    SMouseActions* GetTarget() const { return m_target; }
    /** The target is being destroyed: forgotten without any report. */
    void ForgetTarget(const SMouseActions* target);

    // --- events ---------------------------------------------------------------------------------
    /** The left button went down at the point: the press is reported and tracking begins. */
    void BeginTrack(SPoint point, int32_t modifiers, int32_t ticks);
    /** The pointer moved while the button is held. */
    void TrackMove(SPoint point, int32_t modifiers);
    /** The button was released (also when the window lost the mouse): the drag's release and,
        when asked for, the release click are reported. */
    void EndTrack(SPoint point, int32_t modifiers);
    /** A press reported without tracking (the right button). */
    void PressWithoutTracking(SPoint point, int32_t modifiers, int32_t ticks);
    /** Tracking ends as a release at the last position. */
    void CancelTrack() { EndTrack(m_lastPoint, m_modifiers); }
    /** True between BeginTrack and the release (or StopTracking). */
    bool IsTracking() const { return m_buttonDown; }
    /** The pointer moved with no button held. */
    void HoverAt(SPoint point, int32_t modifiers);
    /** Hands a drop to the target when it accepts drops of the kind. */
    void DropAt(SPoint point, uint32_t kind, uint32_t data);

    /** Reports a press (or with kReleaseTime the release click); the click count. */
    bool Press(SPoint point, int32_t ticks);
    /** Reports a drag step to the target as a drag, an outline drag or a rubber band. */
    bool ReportDrag(SPoint point, int32_t code);

    // --- for the target -------------------------------------------------------------------------
    void SetHotRect(const SRect& rect) { m_hotRect = rect; }
    const SRect& GetHotRect() const { return m_hotRect; }
    void SetLimitRects(const SRect& limit, const SRect& cancel) { m_limitRect = limit; m_cancelRect = cancel; }
    const SRect& GetLimitRect() const { return m_limitRect; }
    const SRect& GetCancelRect() const { return m_cancelRect; }
    void SetItemIndex(int32_t i) { m_itemIndex = i; }
    int32_t GetItemIndex() const { return m_itemIndex; }
    int32_t GetModifiers() const { return m_modifiers; }
    void SetModifiers(int32_t modifiers) { m_modifiers = modifiers; }
    int32_t GetActionFlags() const { return m_flags; }
    SPoint GetPressPoint() const { return m_pressPoint; }
    SPoint GetLastPoint() const { return m_lastPoint; }
    SPoint GetLastMovement() const { return m_movement; }
    bool IsDragStarted() const { return m_started; }
    /** Ends the tracking after the present step; no release is reported then. */
    void StopTracking() { m_buttonDown = false; }
    /** 1 the program's own cursor, 2 west-east sizing, anything else the arrow. */
    virtual void SetCursorKind(int32_t) {}

    /** The double-click interval in ticks (the media layer's, 30 by default). */
    void SetDoubleClickTicks(int32_t ticks) { m_doubleClickTicks = ticks; }

private:
    /** Flags of the target, with those of the point when it asks for them. */
    void ReadFlags(SPoint point);
    void StartDrag();

    SRect m_limitRect;
    SRect m_cancelRect;
    SPoint m_pressPoint;
    SPoint m_lastPoint{-1, -1};
    int32_t m_itemIndex = 0;
    bool m_outlineDrag = false;
    bool m_buttonDown = false;
    bool m_started = false;
    int32_t m_modifiers = 0;
    int32_t m_flags = 0;
    SMouseActions* m_target = nullptr;  // not owned
    SPoint m_movement;
    SRect m_hotRect;
    SPoint m_grab;                      // the press point's offset in the hot rectangle

    // Click counting.
    SRect m_lastClickRect;
    int32_t m_clickCount = 0;
    int32_t m_clickDeadline = 0;
    int32_t m_doubleClickTicks = 30;
};
