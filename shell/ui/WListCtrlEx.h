// The program's report list: column headers whose sorted column shows the sort arrow, the sorted
// column's cells shaded, single selection shown also without focus. A header click turns the
// direction or sorts by another column (SListSortState); the list then tells its owner, who sorts
// (SortByText does it for lists of plain texts). Ctrl + the numeric pad's plus sizes every column
// to its contents, as a double click on a column's divider sizes that column. Hot rows under the mouse (SListRowStyle's extended styles) show the hand cursor
// and the hot colour; with "keep label left" the row's images stay in the first displayed column
// when column 0 is dragged elsewhere.
#pragma once

#include "shell/SListRowStyle.h"
#include "shell/SListSortState.h"

#include <QTreeWidget>

class WListCtrlEx : public QTreeWidget
{
    Q_OBJECT
public:
    explicit WListCtrlEx(QWidget* parent = nullptr);

    /** Arrows in the header on or off; a sort column other than 0 (index + 1, negative for
        descending) is taken. */
    void SetSortArrows(bool on, int sortColumn = 0);
    /** Shading of the sorted column on or off (screens of more than 8 bits per pixel); a sort
        column other than 0 is taken. */
    void SetSortColumnShading(bool on, int sortColumn = 0);
    const SListSortState& SortState() const { return m_sort; }

    /** Marks the list as drawing its own rows (the lists that keep their label left). */
    void SetOwnerDrawn(bool on) { m_ownerDrawn = on; }
    /** See SListRowStyle::SetExtendedStyles; answers the styles stored before. */
    uint32_t SetExtendedStyles(uint32_t mask, uint32_t styles);
    /** False (and off) unless the list draws its own rows. */
    bool KeepLabelLeft(bool on);
    const SListRowStyle& RowStyle() const { return m_rowStyle; }
    /** The column that shows the row's images now. */
    int LabelColumn() const;

    /** Orders the rows by the sort column's texts (numbers by value), keeping equal rows in place. */
    void SortByText();

signals:
    /** The sort column changed by a header click; the owner sorts. */
    void SortChanged(int column, bool ascending);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void UpdateSortArrows();
    SColor Background() const;

    void TrackHot(const QPoint& position);
    /** Sizes a column to its contents, by the label rule while the label is kept left. */
    void SizeColumn(int column);

    SListSortState m_sort;
    SListRowStyle m_rowStyle;
    bool m_ownerDrawn = false;
};
