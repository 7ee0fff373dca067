// The sort state of the program's report lists: which column sorts and in which direction (the
// header's arrows), whether the sorted column is shaded and in which colour, and the row order the
// state gives. A header click on the sorted column turns its direction, on another column sorts by
// that column ascending. No Qt here; the list is foundation/ui/WListCtrlEx.h.
#pragma once

#include "foundation/SDrawing.h"

#include <cstdint>
#include <functional>
#include <vector>

/** The shade of a sorted column over the list's background: a light background (every component
    241 or more) is darkened by 8; otherwise each component below 232 is raised by a tenth and each
    from 232 up becomes 255. */
SColor ShadeColour(SColor background);

class SListSortState
{
public:
    enum class Arrow { None, Ascending, Descending };

    /** Arrows in the header on or off; a sort column (column index + 1, negative for descending)
        other than 0 is taken. */
    void SetSortArrows(bool on, int sortColumn = 0);
    /** Shading of the sorted column on or off, needing a screen of more than 8 bits per pixel (on
        fewer the call does nothing); the shade follows the background when turned on. A sort column
        other than 0 is taken. False when nothing changed. */
    bool SetSortColumnShading(bool on, int sortColumn, SColor background, int screenDepth);
    /** The background changed (system colours): the shade follows it. */
    void SetBackground(SColor background);
    /** A click on the header of a column (index from 0). */
    void OnHeaderClick(int column);

    /** Column index + 1, negative when descending; 1 at first. */
    int GetSortColumn() const { return m_sortColumn; }
    int GetSortIndex() const;
    bool IsAscending() const { return m_sortColumn > 0; }
    bool HasSortArrows() const { return m_arrows; }
    bool HasShading() const { return m_shading; }
    /** The arrow the header shows on a column. */
    Arrow ArrowFor(int column) const;
    /** True when the column is drawn in the shade colour. */
    bool IsShaded(int column) const { return m_shading && column == GetSortIndex(); }
    /** The cell background of a column. */
    SColor BackgroundFor(int column) const { return IsShaded(column) ? m_shade : m_background; }
    SColor GetShade() const { return m_shade; }

    /** Rows 0..count-1 ordered by the sort column and direction; `less` compares two rows in a
        column. Equal rows keep their order. */
    std::vector<int> Order(int count, const std::function<bool(int, int, int)>& less) const;

private:
    int m_sortColumn = 1;
    bool m_arrows = false;
    bool m_shading = false;
    SColor m_background{255, 255, 255};
    SColor m_shade{247, 247, 247};
};
