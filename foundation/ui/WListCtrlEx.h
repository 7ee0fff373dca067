// The program's report list: a list with column headers that holds no rows of its own. Its owner
// sets the number of rows and supplies each row's texts and image when the list asks for the rows
// it paints (GetItemText, GetItemImage), so a list of any length costs only what shows. WListBase
// adds the sort arrows, the shaded sort column, the list's own drawing of the rows (hot rows, the
// selection shown without focus, the label kept left) and Ctrl + the numeric pad's plus, which sizes
// every column. A header click turns the direction or sorts by another column; the list then tells
// its owner (HeaderClicked, SortChanged), who sorts.
#pragma once

#include "foundation/ui/WListBase.h"

#include <QTableView>

#include <vector>

class WListCtrlEx : public QTableView, public WListBase
{
    Q_OBJECT
public:
    explicit WListCtrlEx(QWidget* parent = nullptr);
    ~WListCtrlEx() override;

    /** Inserts a column before `column` (at the end when beyond); the alignment of its texts and
        its width (0: as the header makes it). Column 0's alignment is the label's. */
    int InsertColumn(int column, const QString& title, Qt::Alignment alignment = Qt::AlignLeft, int width = 0);
    void SetColumnTitle(int column, const QString& title);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }

    /** The number of rows; the texts are asked for again. The selection is dropped. */
    void SetItemCount(int count);
    int GetItemCount() const;
    /** The rows' texts or images changed (not their number): the rows shown are asked again. */
    void RedrawItems();

    /** Selects the row (-1: none) and scrolls it into view. */
    void SelectRow(int row);
    /** The selected row, -1 when none. */
    int GetSelectedRow() const;

signals:
    /** The sort column changed by a header click; the owner sorts. */
    void SortChanged(int column, bool ascending);

protected:
    /** The text of a row's column, asked for as the list paints it. */
    virtual QString GetItemText(int row, int column) const;
    /** The row's image, shown in the label column; none by default. */
    virtual QIcon GetItemImage(int row) const;
    /** A header click changed the sort state; a list that sorts itself does it here. */
    virtual void HeaderClicked(int column);

    /** Home and End go to the first and the last row, as in every list of rows. */
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Rows;
    struct Column
    {
        QString title;
        Qt::Alignment alignment;
    };

    std::vector<Column> m_columns;
    Rows* m_rows;
};
