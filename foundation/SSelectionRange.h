// A selection: a range plus the anchor at which it was begun. Its owner (a sequence embeds one)
// snaps the selection to its own boundaries and hears of changes through the four hooks.
#pragma once

#include "foundation/SRange.h"

#include <cstdint>

class SSelectionRange
{
public:
    virtual ~SSelectionRange() = default;

    /** The position a selection start at t snaps to; the default returns t. */
    virtual int32_t SnapStart(int32_t t) { return t; }
    /** The position a selection end at t snaps to; the default returns t. */
    virtual int32_t SnapEnd(int32_t t) { return t; }
    /** The owner's end: the position one past its content; the default returns 0. */
    virtual int32_t GetEnd() { return 0; }
    /** Called after any operation that changed the range; the default does nothing. */
    virtual void OnSelectionChanged() {}

    /** Empties the selection and resets the anchor to 0. True when the range changed. */
    bool Clear();
    /** Places the selection at t (extend false) or extends it from its anchor to t (extend
        true), snapping through the owner when asked; t = -1 clears, and so does a start that
        snaps to nothing (-1). True when the range changed. */
    bool SelectPosition(int32_t t, bool extend, bool snap);
    /** Selects the range's first position (extending unless restart-on-select is on), then
        extends to its last position. The result of the second step. */
    bool Select(const SRange& range, bool extend, bool snap);
    /** Selects from 0 to the owner's end, without extending, with snapping. */
    bool SelectAll() { return Select(SRange(0, GetEnd()), false, true); }
    /** Extends the selection to the owner's end, with snapping. */
    bool SelectToEnd() { return SelectPosition(GetEnd(), true, true); }
    /** range := (SnapStart(first), SnapEnd(last)). */
    void SnapRange(SRange& target) { target.Set(SnapStart(target.first), SnapEnd(target.last)); }

    const SRange& GetSelection() const { return m_range; }
    int32_t GetAnchor() const { return m_anchor; }
    bool GetShrinkToAnchor() const { return m_shrinkToAnchor; }
    void SetShrinkToAnchor(bool on) { m_shrinkToAnchor = on; }
    bool GetRestartOnSelect() const { return m_restartOnSelect; }
    void SetRestartOnSelect(bool on) { m_restartOnSelect = on; }

protected:
    SRange m_range;                  // the selection; empty at construction
    int32_t m_anchor = 0;            // where the current selection was begun
    bool m_shrinkToAnchor = true;    // an extension inside the range shortens it toward the anchor
    bool m_restartOnSelect = false;  // Select never extends with its first position
};
