// The second part of the program's report list (WListCtrlEx): sort arrows in the column header, the
// sorted column shaded, and the list's own drawing of every row, with hot rows under the mouse, the
// selection shown also without focus, and the row's images kept in the first displayed column when
// column 0 is dragged elsewhere ("keep label left"). It holds no window of its own: the list
// forwards its header clicks, keys, mouse moves and colour changes here, and this acts on the list
// through the list's window. Its rules are GUI-free: SListSortState and SListRowStyle.
#pragma once

#include "foundation/SListRowStyle.h"
#include "foundation/SListSortState.h"

#include <QColor>
#include <QIcon>
#include <QImage>

#include <cstdint>

class QFont;
class QKeyEvent;
class QModelIndex;
class QPainter;
class QPoint;
class QRect;
class QString;
class QStyleOptionViewItem;
class QTableView;

class WListBase
{
public:
    explicit WListBase(QTableView& list);
    virtual ~WListBase() = default;
    WListBase(const WListBase&) = delete;
    WListBase& operator=(const WListBase&) = delete;

    /** Arrows in the header on or off; a sort column other than 0 (index + 1, negative for
        descending) is taken. */
    void SetSortArrows(bool on, int sortColumn = 0);
    /** Shading of the sorted column on or off (screens of more than 8 bits per pixel); a sort
        column other than 0 is taken. */
    void SetSortColumnShading(bool on, int sortColumn = 0);
    /** Marks the list as drawing its own rows in the fixed row height (the lists that keep their
        label left). */
    void SetOwnerDrawn(bool on) { m_ownerDrawn = on; }
    /** See SListRowStyle::SetExtendedStyles; answers the styles stored before. */
    uint32_t SetExtendedStyles(uint32_t mask, uint32_t styles);
    uint32_t GetExtendedStyles() const { return m_rowStyle.GetExtendedStyles(); }
    /** False (and off) unless the list draws its own rows. */
    bool KeepLabelLeft(bool on);

    const SListSortState& SortState() const { return m_sort; }
    const SListRowStyle& RowStyle() const { return m_rowStyle; }
    /** The column that shows the row's images now: column 0, or the first displayed column while
        the label is kept left and column 0 stands elsewhere. */
    int LabelColumn() const;
    /** The header's arrow: 9 by 5 pixels in the grey of disabled text, transparent around it. */
    const QImage& ArrowImage(SListSortState::Arrow arrow) const;
    /** The colour of a highlighted hot row and of an underlined row's text. */
    QColor HotColour() const;

    /** Draws one cell of a row; the list's item delegate calls it for every cell it paints. */
    void DrawCell(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

protected:
    /** Draws the row's image; blended with the selection colour when the row is highlighted. */
    virtual void DrawSmallIcon(QPainter& painter, const QIcon& image, const QRect& rect, bool highlighted) const;
    /** Draws a cell's text on one line, vertically centred, ending in an ellipsis when it does not
        fit; nothing for an empty text or a rectangle without width. */
    virtual void DrawSubItemText(QPainter& painter, const QString& text, const QRect& rect, Qt::Alignment alignment,
                                 const QColor& colour, const QFont& font) const;

    // What the list forwards.
    /** A click on a column's header: the sort column turns or moves, the arrows follow. */
    void OnHeaderClick(int column);
    /** Control with the numeric pad's plus sizes every column (SizeAllColumns); true when the key
        was taken. */
    bool OnKeyPress(const QKeyEvent& event);
    /** The mouse moved to the point of the viewport (outside: no row is hot). */
    void OnMouseMove(const QPoint& position);
    /** A double click on a column's divider, after the list sized the column to its contents. */
    void OnDividerDoubleClick(int column);
    /** The system's colours changed: arrows and shade follow them. */
    void OnColoursChanged();
    /** With shading on, the sorted column's strip in the shade colour over the whole viewport. */
    void EraseBackground(QPainter& painter) const;
    /** Sizes every column in display order: by the label rule while the label is kept left and
        column 0 is displaced, else each to its contents. */
    void SizeAllColumns();
    /** Updates the header's arrows. */
    void UpdateSortArrows();
    /** The sort column the owner sets (index + 1, negative for descending; 0 leaves it). */
    void SetSortColumn(int sortColumn) { m_sort.SetSortArrows(m_sort.HasSortArrows(), sortColumn); }

private:
    void MakeArrows();
    SColor Background() const;
    /** The label rule's width of a column (the first displayed or column 0). */
    void SizeColumnByLabelRule(int column);
    bool SizesByLabelRule() const;

    QTableView& m_list;
    SListSortState m_sort;
    SListRowStyle m_rowStyle;
    bool m_ownerDrawn = false;
    QImage m_arrows[2];  // ascending, descending
};
