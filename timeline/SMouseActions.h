// What a strip answers to the mouse: its action flags and the reports of the dispatcher (clicks,
// drags, outline drags, hover and drops), each with a numeric code. The defaults do nothing.
#pragma once

#include "foundation/SRect.h"
#include "timeline/SPoint.h"

#include <cstdint>

class SMouseActionsDispatch;

/** Action flags (GetFlags, with GetFlagsAt OR-ed in when kFlagsAtPoint is set). */
enum : int32_t
{
    kMouseDoubleClicks = 0x2,       // double clicks are counted
    kMouseTripleClicks = 0x4,       // with 0x2: triple clicks are counted
    kMouseReportRelease = 0x8,      // the release is reported as Click code 8
    kMouseIgnorePresses = 0x10,     // presses are ignored
    kMouseDrags = 0x40,             // the strip drags
    kMousePressEndsAtDrag = 0x80,   // the press ends once the drag has started
    kMouseMovesAlways = 0x100,      // moves are reported even when the pointer did not move
    kMouseDragAtOnce = 0x200,       // the drag starts without waiting for movement
    kMouseDrops = 0x400,            // drops are accepted
    kMouseHover = 0x1000,           // hover is reported
    kMouseHoverAlways = 0x4000,     // hover moves are reported even without movement
    kMouseFlagsAtPoint = 0x100000,  // flags depend on the point (GetFlagsAt)
    kMouseOutlineDrag = 0x200000,   // a press inside the hot rectangle drags it as an outline
    kMouseHoverInHot = 0x400000,    // hover inside the hot rectangle is reported as 0x40000
    kMouseEnterLeave = 0x800000,    // entering and leaving the hot rectangle are reported
    kMouseRubberBand = 0x2000000,   // the drag draws a rubber band from the press point
};

/** Codes of Click, Drag/DragRect and Hover. */
enum : int32_t
{
    kClickSingle = 1,
    kClickDouble = 2,
    kClickTriple = 4,
    kClickRelease = 8,

    kDragMove = 0x40,
    kDragStart = 0x80,
    kDragReleaseAway = 0x100,
    kDragReleaseAtPress = 0x200,
    kDragRubberBand = 0x400000,

    kHoverMove = 0x4000,
    kHoverEnded = 0x10000,
    kHoverInHot = 0x40000,
    kHoverEntered = 0x80000,
    kHoverLeft = 0x100000,
};

/** The modifier word. */
enum : int32_t
{
    kModDragCtrl = 0x2,         // Ctrl during a drag
    kModCtrlKey = 0x4,          // Ctrl
    kModAlt = 0x8,
    kModShift = 0x10,
    kModLeftButton = 0x20,
    kModRightButton = 0x40,
    kModDoubleClickMessage = 0x80,
    kModCtrl = 0x4000,          // Ctrl, as the strips test it
    kModDragOver = 0x40000000,  // data of a drag and drop is over the pane
};

/** The four-character drop kinds of the timeline. */
constexpr uint32_t kDropClip = 0x6F765343;      // 'ovSC': a clip of a sequence
constexpr uint32_t kDropSource = 0x6F765351;    // 'ovSQ': a source sequence (a sound file)

class SMouseActions
{
public:
    /** A target that goes away while a dispatcher holds it leaves that dispatcher idle. */
    virtual ~SMouseActions();

    /** Action flags; hover, double clicks and drags by default. */
    virtual int32_t GetFlags() { return kMouseHover | kMouseDrags | kMouseDoubleClicks; }
    virtual int32_t GetFlagsAt(SPoint) { return 0; }
    virtual bool Click(SPoint, int32_t /*code*/) { return false; }
    virtual bool Drag(SPoint, int32_t /*code*/) { return false; }
    virtual bool Hover(SPoint, int32_t /*code*/) { return false; }
    virtual bool DragRect(const SRect&, int32_t /*code*/) { return false; }
    /** kind: a drop kind; data: the dragged 32-bit value (a token that names a live object). */
    virtual void Drop(SPoint, uint32_t /*kind*/, uint32_t /*data*/) {}
    virtual bool AcceptsDrop(uint32_t /*kind*/) { return true; }

    /** The dispatcher while this is its target, else none. */
    SMouseActionsDispatch* GetDispatch() const { return m_dispatch; }
    void SetDispatch(SMouseActionsDispatch* dispatch) { m_dispatch = dispatch; }

private:
    SMouseActionsDispatch* m_dispatch = nullptr;  // not owned
};
