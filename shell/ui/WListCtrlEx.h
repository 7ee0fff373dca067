// The program's report list: column headers whose sorted column shows the sort arrow, the sorted
// column's cells shaded, single selection shown also without focus. A header click turns the
// direction or sorts by another column (SListSortState); the list then tells its owner, who sorts
// (SortByText does it for lists of plain texts). Ctrl + the numeric pad's plus sizes every column
// to its contents.
#pragma once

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

    /** Orders the rows by the sort column's texts (numbers by value), keeping equal rows in place. */
    void SortByText();

signals:
    /** The sort column changed by a header click; the owner sorts. */
    void SortChanged(int column, bool ascending);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void UpdateSortArrows();
    SRgb Background() const;

    SListSortState m_sort;
};
