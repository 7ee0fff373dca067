/*
 * Lays numbered cells out row by row in columns that fill the width, and turns presses into a
 * selection reported to the owner. RecalcLayout sets the figures that hit testing, cell rectangles
 * and painting share, so it has to run after the data or the size changes. Cells are switched
 * through SetBlockSelected, which also marks them for repainting. m_anchor is the fixed end of a
 * range, m_focus the cell last pressed or moved to, and m_dragCell the cell a drag may start from.
 * Cells count from 1; lower values mean none.
 */
#include "timeline/SBlocksTable.h"

#include "model/SSequence.h"

#include <algorithm>

void SBlocksTable::AttachTableData(STableData* tableData)
{
    m_tableData = tableData;
    // Cell numbers of the old data mean nothing in the new, so the selection goes without a report
    // to the owner.
    m_selected.clear();
    m_anchor = m_focus = m_lastSingle = -1;
    m_dragCell = 0;
    RecalcLayout();
}

void SBlocksTable::SetClientSize(int32_t width, int32_t height, int32_t border)
{
    m_clientWidth = std::max(0, width);
    m_clientHeight = std::max(0, height);
    m_border = std::max(0, border);
    RecalcLayout();
}

void SBlocksTable::RecalcLayout()
{
    const STableData& data = GetTableData();
    const int32_t usable = std::max(0, m_clientWidth - 2 * m_border);
    const int32_t cellWidth = std::max(1, data.GetCellWidth());
    // With a width of 330, a border of 5 and cells 100 wide, 320 pixels are usable: 3 columns of
    // 106, the first 2 widened by one, so 107 + 107 + 106.
    m_columns = std::max(1, usable / cellWidth);
    m_baseWidth = usable / m_columns;
    // The extra pixels of the usable width go to the first columns, so the columns fill it exactly.
    m_wideColumns = m_baseWidth > 0 ? usable - m_baseWidth * m_columns : 0;
    const int32_t count = std::max(0, data.GetCount());
    m_rows = (count + m_columns - 1) / m_columns;
    const int32_t height = m_rows * std::max(0, data.GetCellHeight());
    // Holds the full content height, not the furthest scroll position: GetMaxScrollY takes the
    // client height off, so 500 in a window of 200 scrolls to 300.
    m_scrollMax = height > m_clientHeight ? height : 0;
    m_scrollY = std::clamp(m_scrollY, 0, GetMaxScrollY());
    // Only shrinks: cells added later count as unselected until SetBlockSelected makes room.
    if (int32_t(m_selected.size()) > count)
        m_selected.resize(size_t(count));
    if (m_lastSingle > count)
        m_lastSingle = -1;
}

int32_t SBlocksTable::GetColumnWidth(int32_t column) const
{
    if (column < 0 || column >= m_columns)
        return 0;
    return m_baseWidth + (column < m_wideColumns ? 1 : 0);
}

int32_t SBlocksTable::GetMaxScrollY() const
{
    return std::max(0, m_scrollMax - m_clientHeight);
}

bool SBlocksTable::SetScrollY(int32_t y)
{
    y = std::clamp(y, 0, GetMaxScrollY());
    if (y == m_scrollY)
        return false;
    m_scrollY = y;
    return true;
}

int32_t SBlocksTable::NumberAt(int32_t row, int32_t column) const
{
    if (row < 0 || column < 0 || column >= m_columns)
        return 0;
    return row * m_columns + column + 1;
}

int32_t SBlocksTable::NumberAtPoint(SPoint point) const
{
    const int32_t cellHeight = GetCellHeight();
    const int32_t x = point.x - m_border;
    const int32_t y = point.y + m_scrollY;
    if (x < 0 || y < 0 || cellHeight <= 0 || m_baseWidth <= 0)
        return 0;
    // Column c starts at c x B + min (c, wide columns).
    const int32_t wideSpan = m_wideColumns * (m_baseWidth + 1);
    // With widths 107, 107 and 106 the wide columns span 214: x 213 falls in column 1, x 214 in
    // column 2, and x 320 in column 3, which NumberAt refuses.
    const int32_t column = x < wideSpan ? x / (m_baseWidth + 1) : m_wideColumns + (x - wideSpan) / m_baseWidth;
    // The number can exceed the cell count, beside a part-filled last row or below it, so callers
    // have to check it.
    return NumberAt(y / cellHeight, column);
}

SRect SBlocksTable::GetCellRect(int32_t n) const
{
    if (n < 1)
        return {};
    const int32_t row = (n - 1) / m_columns;
    const int32_t column = (n - 1) % m_columns;
    const int32_t left = m_border + column * m_baseWidth + std::min(column, m_wideColumns);
    const int32_t top = row * GetCellHeight() - m_scrollY;
    return SRect{left, top, left + GetColumnWidth(column), top + GetCellHeight()};
}

void SBlocksTable::PaintCells(const SRect& clip)
{
    const int32_t cellHeight = GetCellHeight();
    const int32_t count = Count();
    if (cellHeight <= 0 || count <= 0 || clip.IsEmpty())
        return;
    const int32_t firstRow = std::max(0, (clip.top + m_scrollY) / cellHeight);
    // The bottom edge lies outside the clip: with cells 20 high and no scroll, a bottom of 40 ends
    // at row 1.
    const int32_t lastRow = std::min(m_rows - 1, (clip.bottom - 1 + m_scrollY) / cellHeight);
    STableData& data = GetTableData();
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        for (int32_t column = 0; column < m_columns; ++column) {
            const int32_t n = NumberAt(row, column);
            if (n > count)
                break;
            const SRect rect = GetCellRect(n);
            if (RectsIntersect(rect, clip))
                data.DrawCell(n, rect, IsSelected(n));
        }
    }
}

std::vector<SRect> SBlocksTable::TakeDirtyRects()
{
    std::vector<SRect> dirty;
    // The swap leaves m_dirty empty, so each rectangle is handed out once.
    dirty.swap(m_dirty);
    return dirty;
}

void SBlocksTable::Dirty(int32_t n)
{
    m_dirty.push_back(GetCellRect(n));
}

void SBlocksTable::Tell(int32_t first, int32_t last)
{
    if (!m_owner)
        return;
    if (Mode() == STableData::kSelectRange)
        m_owner->ShowBlockRange(first, last);
    else if (Mode() == STableData::kSelectSingle)
        m_owner->ShowFileInfo(first);
}

// --- the selection -----------------------------------------------------------------------------------

bool SBlocksTable::IsSelected(int32_t n) const
{
    return n >= 1 && n <= int32_t(m_selected.size()) && m_selected[size_t(n - 1)];
}

bool SBlocksTable::SetBlockSelected(int32_t n, bool on)
{
    // False also means no change, so callers can gather whether a report is due.
    if (n < 1 || n > Count() || IsSelected(n) == on)
        return false;
    if (int32_t(m_selected.size()) < n)
        m_selected.resize(size_t(Count()), false);
    m_selected[size_t(n - 1)] = on;
    Dirty(n);
    return true;
}

void SBlocksTable::ExtendTo(int32_t n)
{
    const int32_t count = Count();
    int32_t a = m_anchor;
    const bool anchorValid = a >= 1 && a <= count;
    // In range mode with an anchor, a number outside the cells runs the range to the last one:
    // anchor 3 of 7 gives 3 to 7. Otherwise it clears the selection.
    if (n < 1 || n > count) {
        if (Mode() == STableData::kSelectSingle || !anchorValid) {
            ClearSelection();
            return;
        }
        n = count;
    }
    if (Mode() == STableData::kSelectSingle) {
        if (n == m_lastSingle)
            return;
        SetBlockSelected(m_lastSingle, false);
        SetBlockSelected(n, true);
        m_lastSingle = n;
        Tell(n, n);
    } else if (Mode() == STableData::kSelectRange) {
        if (!anchorValid)
            a = n;
        const int32_t lo = std::min(a, n);
        const int32_t hi = std::max(a, n);
        bool changed = false;
        // Visits every cell, since those outside the new range must be turned off.
        for (int32_t i = 1; i <= count; ++i)
            changed |= SetBlockSelected(i, i >= lo && i <= hi);
        if (changed)
            Tell(lo, hi);
    }
}

void SBlocksTable::SelectRange(int32_t first, int32_t last)
{
    m_anchor = first;
    ExtendTo(last < 1 ? first : last);
}

void SBlocksTable::ClearSelection()
{
    bool changed = false;
    for (int32_t i = 1; i <= int32_t(m_selected.size()); ++i)
        changed |= SetBlockSelected(i, false);
    if (changed)
        Tell(0, 0);
    // Without this, choosing the same cell again would match m_lastSingle in ExtendTo and do
    // nothing.
    m_lastSingle = -1;
    m_anchor = -1;
}

void SBlocksTable::SelectAll()
{
    const int32_t count = Count();
    if (Mode() == STableData::kSelectRange) {
        bool changed = false;
        for (int32_t i = 1; i <= count; ++i)
            changed |= SetBlockSelected(i, true);
        if (changed)
            Tell(1, count);
    }
    // With no anchor, the next shift press starts a range at its own cell.
    m_anchor = -1;
}

int32_t SBlocksTable::FindNextSelected(int32_t after) const
{
    for (int32_t n = std::max(1, after + 1); n <= int32_t(m_selected.size()); ++n)
        if (m_selected[size_t(n - 1)])
            return n;
    return 0;
}

// --- input ---------------------------------------------------------------------------------------------

void SBlocksTable::Press(SPoint point, bool shift)
{
    const int32_t count = Count();
    const int32_t n = NumberAtPoint(point);
    const bool wasSelected = IsSelected(n);
    const bool anchorValid = m_anchor >= 1 && m_anchor <= count;
    m_pressPoint = point;
    m_dragCell = wasSelected ? n : 0;  // a drag of the present selection
    if (!shift || !anchorValid)
        m_anchor = n;
    // A plain press on a selected cell leaves the selection alone, so a range survives to be
    // dragged.
    if (shift || !wasSelected) {
        ExtendTo(n);
        if (!wasSelected && IsSelected(n))
            m_dragCell = n;  // a drag of the new selection
    }
    m_focus = n;
    const SSequence* shown = GetTableData().GetShownSequence();
    // Comes after ExtendTo, whose report to the owner can change the sequence's selection.
    if (shown && m_owner)
        m_owner->MoveControllerTo(shown->GetSelection().first);
}

int32_t SBlocksTable::MoveWithButton(SPoint point)
{
    if (m_dragCell == 0)
        return -1;
    if (point.x >= m_pressPoint.x - kDragBox && point.x < m_pressPoint.x + kDragBox &&
        point.y >= m_pressPoint.y - kDragBox && point.y < m_pressPoint.y + kDragBox)
        return -1;
    const int32_t n = m_dragCell;
    // Cleared before the drag, so one press starts at most one.
    m_dragCell = 0;
    return GetTableData().StartDrag(n);
}

void SBlocksTable::DoubleClick()
{
    const int32_t n = m_focus;
    // Press sets m_focus even outside the cells; such a number fails this test and nothing plays.
    if (n < 1 || n > Count() || !m_owner)
        return;
    if (Mode() == STableData::kSelectSingle) {
        m_owner->PlayController(0, -1);
    } else if (Mode() == STableData::kSelectRange) {
        if (const SSequence* shown = GetTableData().GetShownSequence())
            m_owner->PlayController(shown->GetSelection().first, shown->GetSelection().last);
    }
}

void SBlocksTable::MoveFocus(int32_t dRows, int32_t dColumns)
{
    const int32_t count = Count();
    if (count == 0)
        return;
    const int32_t from = m_focus >= 1 && m_focus <= count ? m_focus : 1;
    // With 7 cells in 3 columns, one row down from cell 6 gives 9, held to 7. Only the focus
    // moves, not the selection.
    const int32_t to = std::clamp(from + dRows * m_columns + dColumns, 1, count);
    if (to == m_focus)
        return;
    if (m_focus >= 1)
        Dirty(m_focus);
    m_focus = to;
    Dirty(to);
}
