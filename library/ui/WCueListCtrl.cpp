/*
 * Shows a borrowed vector of cues as a sortable list whose rows are looked up through the sort
 * index m_rows while painting. A change goes to the index first, and ShowRows then brings the
 * list's sort column, arrows and row count into line with it. Mouse and keyboard actions are
 * passed to the owner as signals.
 */
#include "library/ui/WCueListCtrl.h"

#include "library/ui/WLibraryPictures.h"
#include "library/ui/WLibraryText.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

WCueListCtrl::WCueListCtrl(QWidget* parent) : WListCtrlEx(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int column = 0; column < kCueColumnCount; ++column)
        InsertColumn(column, ToQText(SCueList::ColumnTitle(column, m_cdWording)));
    SetOwnerDrawn(true);
    KeepLabelLeft(true);
    SetExtendedStyles(SListRowStyle::kFullRowSelect, SListRowStyle::kFullRowSelect);
    SetSortArrows(true, m_rows.GetSortColumn());
    SetSortColumnShading(true);
}

WCueListCtrl::~WCueListCtrl() = default;

void WCueListCtrl::SetCDWording(bool on)
{
    m_cdWording = on;
    SetColumnTitle(kCueColumnLibrary, ToQText(SCueList::ColumnTitle(kCueColumnLibrary, on)));
}

void WCueListCtrl::SetCues(const std::vector<SCueInfo>* cues)
{
    m_rows.SetCues(cues);
    Refresh();
}

void WCueListCtrl::Refresh()
{
    // Here the list's sort column is handed to the index; ShowRows afterwards works the other way
    // and sets the list from the index.
    m_rows.SetSortColumn(SortState().GetSortColumn());
    m_rows.Refresh();
    ShowRows();
}

void WCueListCtrl::ClearIndex()
{
    m_rows.ClearIndex();
    // With no rows the list asks for no text or picture while the owner changes the vector.
    SetItemCount(0);
}

void WCueListCtrl::ShowRows()
{
    SetSortColumn(m_rows.GetSortColumn());
    UpdateSortArrows();
    SetItemCount(m_rows.GetRowCount());
    SizeColumns();
}

void WCueListCtrl::HeaderClicked(int column)
{
    // The index takes the click by the same rule as the header's arrow and sorts again; the
    // selected cue stays selected, wherever it went.
    const int row = m_rows.ClickHeader(column, GetSelectedRow());
    ShowRows();
    if (row >= 0)
        SelectRow(row);
}

QString WCueListCtrl::GetItemText(int row, int column) const
{
    return ToQText(m_rows.GetText(row, column));
}

QIcon WCueListCtrl::GetItemImage(int row) const
{
    return CueLocationIcon(m_rows.GetImage(row));
}

void WCueListCtrl::SizeColumns()
{
    const int rows = GetItemCount();
    const int rowHeight = verticalHeader()->defaultSectionSize();
    // With a viewport of 200 pixels and rows of 20, ten rows fit: an eleventh reserves room for
    // the scroll bar. A row height of 0 counts as everything fitting.
    const int perPage = rowHeight > 0 ? viewport()->height() / rowHeight : rows;
    const int scrollBar = rows > perPage ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const std::vector<int> widths = SCueList::ColumnWidths(width(), scrollBar);
    for (int column = 0; column < kCueColumnCount; ++column)
        setColumnWidth(column, widths[size_t(column)]);
}

void WCueListCtrl::resizeEvent(QResizeEvent* event)
{
    WListCtrlEx::resizeEvent(event);
    SizeColumns();
}

void WCueListCtrl::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The key is consumed even with no row selected, so the base list never handles Left or
        // Right.
        if (GetSelectedRow() >= 0)
            emit togglePreview();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->ignore();  // the window's Enter: the search
        return;
    default:
        WListCtrlEx::keyPressEvent(event);
    }
}

void WCueListCtrl::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so the selection has already moved when the owner hears of the
    // click.
    WListCtrlEx::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    emit rowClicked(index.isValid() ? index.row() : -1);
}

void WCueListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    WListCtrlEx::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        emit rowDoubleClicked(index.row());
}
