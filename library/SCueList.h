// The rows of the music finder's cue list: a sort index over the owner's vector of cues, four
// columns (title, library, type, intensity) sorted by the clicked header without regard to case,
// and the picture of each row that tells where the cue's sound can be had. The list holds no rows
// of its own: the window asks for each row's text and picture. GUI-free; the window is
// library/ui/WCueListCtrl.
#pragma once

#include "library/SCueInfo.h"

#include <string>
#include <vector>

/** The columns of the cue list. */
enum : int { kCueColumnTitle = 0, kCueColumnLibrary = 1, kCueColumnType = 2, kCueColumnIntensity = 3, kCueColumnCount = 4 };

/** Pictures of a row: 1 Local, 2 on disk, 3 playable, 5 available, 6 none of these. */
int CueLocationImage(const SCueInfo& cue);

/** The text for comparing without regard to case or accents: ASCII letters lowered, the letters of
    Latin-1 (U+00C0 to U+00FF) as their plain lower-case letters; everything else as it stands. */
std::string FoldForSort(const std::string& text);

class SCueList
{
public:
    /** The column's title ("Library" reads "CD" with CD wording). */
    static std::string ColumnTitle(int column, bool cdWording);
    /** The widths of the four columns for a window this wide (4 pixels and, when the rows overflow,
        the scroll bar left over), each its share cut to a whole number. */
    static std::vector<int> ColumnWidths(int windowWidth, int scrollBarWidth);

    /** Binds the owner's vector (not owned; none unbinds) and refreshes. */
    void SetCues(const std::vector<SCueInfo>* cues);
    /** Rebuilds the index in vector order and sorts it. The owner calls it after every change of
        the vector. */
    void Refresh();
    /** Forgets the index (0 rows) until the next Refresh. */
    void ClearIndex();

    int GetRowCount() const { return static_cast<int>(m_index.size()); }
    /** The cue of the row, or none. */
    const SCueInfo* GetCueAt(int row) const;
    /** The vector index of the row; -1 outside the rows. */
    int IndexAtRow(int row) const;
    /** The row of the first cue in vector order with exactly that name; -1 when none. */
    int FindRowByName(const std::string& name) const;
    /** The row of the first cue with the same name and library name; -1 when none. */
    int FindRowOfCue(const SCueInfo& cue) const;
    /** The row that shows the vector index; -1 when none does. */
    int RowOfIndex(int index) const;

    /** The signed sort column: its absolute value less one is the column, positive ascending. */
    int GetSortColumn() const { return m_sortColumn; }
    bool IsAscending() const { return m_sortColumn > 0; }
    /** Sets the signed sort column (0 or beyond the columns: unchanged); the next Refresh sorts. */
    void SetSortColumn(int signedColumn);
    /** A header click: the clicked column sorts ascending, the sort column turns round. The row
        that shows the cue of the selected row afterwards (-1 with none selected). */
    int ClickHeader(int column, int selectedRow);

    /** The text of the row's column; empty outside the rows. */
    std::string GetText(int row, int column) const;
    /** The picture of the row (CueLocationImage); 0 outside the rows. */
    int GetImage(int row) const;

private:
    void Sort();

    const std::vector<SCueInfo>* m_cues = nullptr;  // not owned
    std::vector<int> m_index;                        // row -> vector index
    int m_sortColumn = 1;
};
