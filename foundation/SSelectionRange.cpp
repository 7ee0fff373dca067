#include "foundation/SSelectionRange.h"

bool SSelectionRange::Clear()
{
    const SRange before = m_range;
    m_anchor = 0;
    m_range.Clear();
    const bool changed = m_range.Differs(before);
    if (changed)
        OnSelectionChanged();
    return changed;
}

bool SSelectionRange::SelectPosition(int32_t t, bool extend, bool snap)
{
    const SRange before = m_range;
    if (t == -1) {
        Clear();
        return true;
    }
    if (!extend) {
        m_range.Set(t, t);
        m_anchor = t;
    } else if (m_range.Contains(t)) {
        if (!m_shrinkToAnchor)
            m_range.Exclude(t);
        else if (m_anchor < t)
            m_range.Set(m_anchor, t - 1);
        else
            m_range.Set(t + 1, m_anchor);
    } else {
        if (t < m_range.first)
            m_anchor = m_range.last;
        else if (t > m_range.last)
            m_anchor = m_range.first;
        m_range.Include(t);
        if (m_anchor == -1)
            m_anchor = t;
    }
    if (snap) {
        SnapRange(m_range);
        // Nothing to snap the start to (past the owner's content): nothing is selected, rather
        // than a range that starts at -1 and ends at the content's end.
        if (m_range.first < 0)
            m_range.Clear();
    }
    const bool changed = m_range.Differs(before);
    if (changed)
        OnSelectionChanged();
    return changed;
}

bool SSelectionRange::Select(const SRange& range, bool extend, bool snap)
{
    const SRange target = range;  // the caller may pass this selection itself
    SelectPosition(target.first, m_restartOnSelect ? false : extend, snap);
    return SelectPosition(target.last, true, snap);
}
