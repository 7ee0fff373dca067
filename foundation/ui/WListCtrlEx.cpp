/*
 * Binds a table view to an owner that supplies its cells on demand. The inner model keeps a row
 * count and forwards requests for text and images to the virtual getters, the delegate hands
 * painting to WListBase::DrawCell, and the custom header adds the sort arrow. Key, mouse, paint
 * and palette events pass through overrides that combine Qt's handling with that of WListBase. The
 * columns live in m_columns, which the model reads directly, so it grows only inside the model's
 * insert notification.
 */
#include "foundation/ui/WListCtrlEx.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

/** The rows as the view sees them: a count, and each cell asked of the list when shown. */
class WListCtrlEx::Rows final : public QAbstractTableModel
{
public:
    // The list is also the QObject parent and so deletes the model.
    explicit Rows(WListCtrlEx& list) : QAbstractTableModel(&list), m_list(list) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_count; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_list.GetColumnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // An index beyond the present count is answered with nothing, so the owner is not asked
        // for a row it no longer has.
        if (!index.isValid() || index.row() >= m_count)
            return {};
        if (role == Qt::DisplayRole)
            return m_list.GetItemText(index.row(), index.column());
        // For the model the image belongs to column 0 wherever the label is displayed; DrawCell
        // and the label rule's width both fetch it from there.
        if (role == Qt::DecorationRole && index.column() == 0) {
            const QIcon image = m_list.GetItemImage(index.row());
            return image.isNull() ? QVariant() : QVariant(image);
        }
        if (role == Qt::TextAlignmentRole)
            return int(Alignment(index.column()) | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // The range test protects the access to m_columns below; vertical headers get Qt's default
        // answer.
        if (orientation != Qt::Horizontal || section < 0 || section >= m_list.GetColumnCount())
            return QAbstractTableModel::headerData(section, orientation, role);
        if (role == Qt::DisplayRole)
            return m_list.m_columns[size_t(section)].title;
        if (role == Qt::TextAlignmentRole)
            return int(Alignment(section) | Qt::AlignVCenter);
        return {};
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }

    void SetCount(int count)
    {
        // A reset makes the view drop its selection and current row, even when the count stays the
        // same. Redraw keeps both.
        beginResetModel();
        m_count = std::max(count, 0);
        endResetModel();
    }
    void Redraw()
    {
        // Without rows or columns there are no valid corner cells to report.
        if (m_count > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(m_count - 1, columnCount() - 1));
    }
    void InsertColumn(int column, const Column& added)
    {
        // The vector has to grow between the two calls, because columnCount reads its size. The
        // position must lie between 0 and the present count, which the list's InsertColumn ensures
        // by clamping.
        beginInsertColumns(QModelIndex(), column, column);
        m_list.m_columns.insert(m_list.m_columns.begin() + column, added);
        endInsertColumns();
    }
    void TitleChanged(int column) { emit headerDataChanged(Qt::Horizontal, column, column); }
    int Count() const { return m_count; }

private:
    // The column is not checked here; callers must pass an existing one.
    Qt::Alignment Alignment(int column) const { return m_list.m_columns[size_t(column)].alignment; }

    WListCtrlEx& m_list;
    int m_count = 0;
};

namespace {

/** Every cell is drawn by the list (WListBase::DrawCell). */
class WRowDelegate final : public QStyledItemDelegate
{
public:
    WRowDelegate(const WListBase& list, QObject* parent) : QStyledItemDelegate(parent), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_list.DrawCell(*painter, option, index);
    }

private:
    const WListBase& m_list;
};

/** The header with the list's own sort arrow at the right of the sorted column. */
class WSortHeader final : public QHeaderView
{
public:
    WSortHeader(const WListBase& list, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_list(list)
    {
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // A header created by hand is neither movable nor clickable by default. Without the first,
        // columns could not be dragged; without the second, sectionClicked would not be emitted
        // and no click would sort.
        setSectionsMovable(true);
        setSectionsClickable(true);
        setHighlightSections(false);
        setSortIndicatorShown(false);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        // The base class may change the painter's state; restoring it lets the arrow be drawn
        // unaffected.
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        const SListSortState::Arrow arrow = m_list.SortState().ArrowFor(logicalIndex);
        if (arrow == SListSortState::Arrow::None)
            return;
        const QImage& image = m_list.ArrowImage(arrow);
        // With the section's right edge at 99 and an arrow 9 pixels wide, x is 99 - 9 - 6 = 84.
        painter->drawImage(rect.right() - image.width() - 6, rect.center().y() - image.height() / 2, image);
    }

private:
    const WListBase& m_list;
};

} // namespace

// The cast picks the constructor that takes a table; a plain *this would match the deleted copy
// constructor equally well. QTableView is the first base, so its palette can be read when
// WListBase is constructed. The header is replaced before the connections are made, as they must
// attach to the new one.
WListCtrlEx::WListCtrlEx(QWidget* parent) : QTableView(parent), WListBase(static_cast<QTableView&>(*this)), m_rows(new Rows(*this))
{
    setHorizontalHeader(new WSortHeader(*this, this));
    setModel(m_rows);
    setItemDelegate(new WRowDelegate(*this, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setShowGrid(false);
    setWordWrap(false);
    // Without tracking, moves arrive only while a button is held, and no row would turn hot under
    // a passing mouse.
    setMouseTracking(true);
    setIconSize(QSize(16, 16));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Room for the taller of text and icon plus 4 pixels: a font height of 15 gives 20, one of 20
    // gives 24.
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height(), 16) + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The view sizes a column to its contents on a divider's double click first; the label rule
    // may replace that.
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int column) { OnDividerDoubleClick(column); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The sort state changes first, so HeaderClicked and the receivers of SortChanged both see
        // the new column and direction.
        OnHeaderClick(column);
        HeaderClicked(column);
        emit SortChanged(SortState().GetSortIndex(), SortState().IsAscending());
    });
    // A column dragged or sized: the shaded strip moves with it.
    connect(horizontalHeader(), &QHeaderView::sectionMoved, viewport(), qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionResized, viewport(), qOverload<>(&QWidget::update));
}

WListCtrlEx::~WListCtrlEx() = default;

int WListCtrlEx::InsertColumn(int column, const QString& title, Qt::Alignment alignment, int width)
{
    // With three columns, 10 becomes 3 and -1 becomes 0; the caller learns the real position from
    // the result.
    column = std::clamp(column, 0, GetColumnCount());
    m_rows->InsertColumn(column, Column{title, alignment & Qt::AlignHorizontal_Mask});
    if (width > 0)
        setColumnWidth(column, width);
    return column;
}

void WListCtrlEx::SetColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= GetColumnCount())
        return;
    m_columns[size_t(column)].title = title;
    m_rows->TitleChanged(column);
}

void WListCtrlEx::SetItemCount(int count)
{
    m_rows->SetCount(count);
}

int WListCtrlEx::GetItemCount() const
{
    return m_rows->Count();
}

void WListCtrlEx::RedrawItems()
{
    m_rows->Redraw();
}

void WListCtrlEx::SelectRow(int row)
{
    if (row < 0 || row >= GetItemCount()) {
        // Clearing the selection leaves the current index in place, so that is reset separately;
        // otherwise the old row would remain the starting point for the keyboard.
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex index = m_rows->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

int WListCtrlEx::GetSelectedRow() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    // Single selection allows one row at most, so the first entry is the answer.
    return rows.isEmpty() ? -1 : rows.front().row();
}

QString WListCtrlEx::GetItemText(int, int) const
{
    return {};
}

QIcon WListCtrlEx::GetItemImage(int) const
{
    return {};
}

void WListCtrlEx::HeaderClicked(int) {}

QModelIndex WListCtrlEx::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const int count = GetItemCount();
    // Qt's table moves Home and End within the row; here they change the row and keep the current
    // column. An empty list takes Qt's path, as it has no row to return.
    if (count > 0 && (cursorAction == MoveHome || cursorAction == MoveEnd)) {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        return m_rows->index(cursorAction == MoveHome ? 0 : count - 1, column);
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void WListCtrlEx::keyPressEvent(QKeyEvent* event)
{
    // The sizing key is tried first; once taken, it does not reach the table's own key handling.
    if (OnKeyPress(*event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void WListCtrlEx::mouseMoveEvent(QMouseEvent* event)
{
    QTableView::mouseMoveEvent(event);
    OnMouseMove(event->position().toPoint());
}

void WListCtrlEx::leaveEvent(QEvent* event)
{
    QTableView::leaveEvent(event);
    // A point outside the viewport hits no row, so the hot row is cleared when the mouse leaves.
    OnMouseMove(QPoint(-1, -1));
}

void WListCtrlEx::paintEvent(QPaintEvent* event)
{
    {
        // The inner block destroys this painter before the base class opens its own, since a
        // widget allows only one active painter at a time. The strip comes first so that the rows
        // are drawn over it.
        QPainter painter(viewport());
        EraseBackground(painter);
    }
    QTableView::paintEvent(event);
}

void WListCtrlEx::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // The handler runs after the base class and only for palette changes, the one event here that
    // makes the arrows and shade outdated.
    if (event->type() == QEvent::PaletteChange)
        OnColoursChanged();
}
