#include "library/ui/WCueListCtrl.h"

#include "library/SCueList.h"
#include "library/ui/WLibraryPictures.h"
#include "library/ui/WLibraryText.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <cstdlib>

class WCueListCtrl::Model : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() || !list ? 0 : list->GetRowCount();
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kCueColumnCount; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!list || !index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return ToQText(list->GetText(index.row(), index.column()));
        if (role == Qt::DecorationRole && index.column() == kCueColumnTitle)
            return CueLocationIcon(list->GetImage(index.row()));
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return ToQText(SCueList::ColumnTitle(section, cdWording));
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }

    const SCueList* list = nullptr;
    bool cdWording = false;
};

WCueListCtrl::WCueListCtrl(QWidget* parent) : QTableView(parent), m_model(new Model(this))
{
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setIconSize(QSize(16, 16));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &WCueListCtrl::headerClicked);
}

WCueListCtrl::~WCueListCtrl() = default;

void WCueListCtrl::SetList(const SCueList* list, bool cdWording)
{
    m_model->list = list;
    m_model->cdWording = cdWording;
    Refresh();
}

void WCueListCtrl::Refresh()
{
    m_model->Reset();
    if (const SCueList* list = m_model->list) {
        const int sort = list->GetSortColumn();
        horizontalHeader()->setSortIndicator(std::abs(sort) - 1, sort > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    SizeColumns();
}

void WCueListCtrl::SelectRow(int row)
{
    if (row < 0 || row >= m_model->rowCount(QModelIndex())) {
        clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

int WCueListCtrl::SelectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

void WCueListCtrl::SizeColumns()
{
    const int rows = m_model->rowCount(QModelIndex());
    const int perPage = verticalHeader()->defaultSectionSize() > 0
                            ? viewport()->height() / verticalHeader()->defaultSectionSize() : rows;
    const int scrollBar = rows > perPage ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const std::vector<int> widths = SCueList::ColumnWidths(width(), scrollBar);
    for (int column = 0; column < kCueColumnCount; ++column)
        setColumnWidth(column, widths[size_t(column)]);
}

void WCueListCtrl::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    SizeColumns();
}

void WCueListCtrl::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (SelectedRow() >= 0)
            emit moveSelection(event->key() == Qt::Key_Up ? -1 : +1);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (SelectedRow() >= 0)
            emit togglePreview();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->ignore();  // the window's Enter: the search
        return;
    default:
        QTableView::keyPressEvent(event);
    }
}

void WCueListCtrl::mousePressEvent(QMouseEvent* event)
{
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    emit rowClicked(index.isValid() ? index.row() : -1);
}

void WCueListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        emit rowDoubleClicked(index.row());
}
