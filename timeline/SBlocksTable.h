// A Blocks-window table without its window: cells laid out left to right and top to bottom in as
// many columns as fit the width, numbered from 1 (number = row x columns + column + 1), with the
// selection rules of the blocks table (a contiguous range) and the file table (one cell), presses
// with either button and Shift, the drag test that starts the table data's drag, the double click
// that plays, and a vertical scroll position. Every change of the selection is reported to the
// Blocks window (SBlocksTableOwner). The Qt table (timeline/ui/WBlocksTable) forwards its events
// here and paints the cells PaintCells names.
#pragma once

#include "foundation/SRect.h"
#include "timeline/SPoint.h"
#include "timeline/STableData.h"

#include <cstdint>
#include <vector>

/** What the Blocks window hears from its tables and lets them do with its preview controller. */
class SBlocksTableOwner
{
public:
    virtual ~SBlocksTableOwner() = default;
    /** The blocks table's selection is first..last (0, 0: none). */
    virtual void ShowBlockRange(int32_t first, int32_t last) = 0;
    /** The file table's selection is file n (0: none). */
    virtual void ShowFileInfo(int32_t n) = 0;
    /** A press in the blocks table: the preview controller goes to the first sample of the
        selection of the sequence the table shows. */
    virtual void MoveControllerTo(int32_t t) { (void)t; }
    /** A double click: the preview plays from first to last (-1: its movie from the start). */
    virtual void PlayController(int32_t first, int32_t last)
    {
        (void)first;
        (void)last;
    }
};

class SBlocksTable
{
public:
    static constexpr int32_t kDragBox = 3;  // a drag starts beyond 3 pixels from the press point

    /** The owner is not owned and may be none. */
    explicit SBlocksTable(SBlocksTableOwner* owner = nullptr) : m_owner(owner) {}
    void SetOwner(SBlocksTableOwner* owner) { m_owner = owner; }

    /** Attaches the table data (not owned; none: an empty table), then lays out again. */
    void AttachTableData(STableData* tableData);
    /** The attached table data, or the built-in empty one. */
    STableData& GetTableData() { return m_tableData ? *m_tableData : m_builtIn; }
    const STableData& GetTableData() const { return m_tableData ? *m_tableData : m_builtIn; }

    /** The client size (without a border) and the border width on either side. Lays out again. */
    void SetClientSize(int32_t width, int32_t height, int32_t border = 0);
    /** Columns = usable width / cell width (at least 1); base width B = usable / columns, the first
        (usable mod B) columns one pixel wider so that the columns fill the usable width; rows to
        hold the count; the scroll range and position follow. Selections past the count go. */
    void RecalcLayout();

    int32_t GetColumnCount() const { return m_columns; }
    int32_t GetRowCount() const { return m_rows; }
    int32_t GetColumnWidth(int32_t column) const;
    int32_t GetCellHeight() const { return GetTableData().GetCellHeight(); }
    /** 0..(rows x cell height) when that exceeds the client height, else 0..0; page = client height. */
    int32_t GetScrollMax() const { return m_scrollMax; }
    int32_t GetScrollPage() const { return m_clientHeight; }
    int32_t GetScrollY() const { return m_scrollY; }
    /** Kept within 0..max(0, range - page); true when it moved. */
    bool SetScrollY(int32_t y);
    int32_t GetMaxScrollY() const;

    /** The number of a cell; 0 outside the grid. */
    int32_t NumberAt(int32_t row, int32_t column) const;
    /** The cell under a point of the client area (scrolled); its number, 0 for none. Blank cells
        past the count answer their number too. */
    int32_t NumberAtPoint(SPoint point) const;
    /** Cell n's rectangle in client coordinates (scrolled). */
    SRect GetCellRect(int32_t n) const;
    /** Calls the table data's DrawCell for every cell 1..count that meets the rectangle of the
        client area, under the drawing context the caller made current. */
    void PaintCells(const SRect& clip);
    /** The cells that changed since the last call (redraw requests), in client coordinates. */
    std::vector<SRect> TakeDirtyRects();

    // --- the selection -------------------------------------------------------------------------------
    bool IsSelected(int32_t n) const;
    /** Sets or clears cell n; false when n is outside 1..count or the state is already so. */
    bool SetBlockSelected(int32_t n, bool on);
    /** Extends the selection to cell n as the mode says (see the source). */
    void ExtendTo(int32_t n);
    /** The anchor first, then the selection extended to last (to first when last is below 1);
        (0, 0) clears it. */
    void SelectRange(int32_t first, int32_t last);
    /** Deselects everything; the owner hears of it when anything changed. No anchor after. */
    void ClearSelection();
    /** Range mode: every cell selected (the owner told when anything changed). No anchor after. */
    void SelectAll();
    /** The smallest selected number above `after`; 0 for none. */
    int32_t FindNextSelected(int32_t after) const;
    int32_t GetAnchor() const { return m_anchor; }
    int32_t GetFocus() const { return m_focus; }

    // --- input -----------------------------------------------------------------------------------------
    /** A press with either button at a client point (Shift held or not). */
    void Press(SPoint point, bool shift);
    /** The pointer moved with the button held: past the drag box the table data's drag starts (once
        per press). The drag's effect, or -1 when no drag started. */
    int32_t MoveWithButton(SPoint point);
    /** The button came up. */
    void Release() { m_dragCell = 0; }
    /** A double click: plays the focus cell's file or the blocks' selection. */
    void DoubleClick();
    /** Arrow keys move the focus cell (the selection stays). */
    void MoveFocus(int32_t dRows, int32_t dColumns);

private:
    int32_t Count() const { return GetTableData().GetCount(); }
    int32_t Mode() const { return GetTableData().GetSelectionMode(); }
    void Dirty(int32_t n);
    void Tell(int32_t first, int32_t last);

    SBlocksTableOwner* m_owner;
    STableData* m_tableData = nullptr;  // not owned
    STableData m_builtIn;
    int32_t m_clientWidth = 0;
    int32_t m_clientHeight = 0;
    int32_t m_border = 0;
    int32_t m_columns = 1;
    int32_t m_rows = 0;
    int32_t m_baseWidth = 0;
    int32_t m_wideColumns = 0;          // the first columns are one pixel wider
    int32_t m_scrollMax = 0;
    int32_t m_scrollY = 0;
    std::vector<bool> m_selected;       // by number - 1
    int32_t m_anchor = -1;              // the selection's start, -1 for none
    int32_t m_focus = -1;               // the focus cell, -1 for none
    int32_t m_lastSingle = -1;          // single mode's selected cell, -1 for none
    int32_t m_dragCell = 0;             // the cell whose drag may start, 0 for none
    SPoint m_pressPoint;
    std::vector<SRect> m_dirty;
};
