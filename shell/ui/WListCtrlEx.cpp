/*
 * Draws and drives a report list whose look comes from two state objects, one for sorting and one
 * for row styles. The delegate and the header hold references into the list and read that state
 * while painting, so a change needs only the new state and a repaint. A header click updates the
 * sort state, refreshes arrows and shade, and then emits SortChanged; the rows themselves move
 * only when SortByText is called. Mouse moves and leaving go through TrackHot, which keeps the hot
 * row and the cursor in step.
 */
#include "shell/ui/WListCtrlEx.h"

#include "shell/ui/WPictures.h"

#include <algorithm>

#include <QGuiApplication>
#include <QStyle>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>

namespace {

/** Paints the sorted column's cells on the shade, hot and underlined rows, and the images in the
    label column. */
class WRowDelegate final : public QStyledItemDelegate
{
public:
    explicit WRowDelegate(WListCtrlEx& list) : QStyledItemDelegate(&list), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base fills the option from the model first; called later, it could overwrite the
        // brush, font and icon set here.
        QStyledItemDelegate::initStyleOption(option, index);
        const SListSortState& sort = m_list.SortState();
        if (sort.IsShaded(index.column())) {
            const SColor shade = sort.GetShade();
            option->backgroundBrush = QColor(shade.red, shade.green, shade.blue);
        }
        const SListRowStyle& style = m_list.RowStyle();
        const int row = index.row();
        const bool selected = option->state.testFlag(QStyle::State_Selected);
        const QColor hot = option->palette.color(QPalette::Link);
        if (style.IsUnderlined(row, selected)) {
            option->font.setUnderline(true);
            // A selected row keeps its highlighted text colour; the link colour goes to unselected
            // text only.
            if (!selected)
                option->palette.setColor(QPalette::Text, hot);
        }
        if (selected && row == style.GetHotItem())
            option->palette.setColor(QPalette::Highlight, hot);
        // The images stay in the first displayed column when column 0 was dragged away.
        const int labelColumn = m_list.LabelColumn();
        // With label column 0 the base has already placed the image. With label column 2, the cell
        // of column 0 loses its icon and the cell of column 2 takes it over; the other cells stay
        // as they are.
        if (labelColumn != 0) {
            if (index.column() == 0) {
                option->icon = QIcon();
                option->features &= ~QStyleOptionViewItem::HasDecoration;
            } else if (index.column() == labelColumn) {
                const QVariant image = index.sibling(row, 0).data(Qt::DecorationRole);
                if (image.canConvert<QIcon>() && !image.value<QIcon>().isNull()) {
                    option->icon = image.value<QIcon>();
                    option->features |= QStyleOptionViewItem::HasDecoration;
                }
            }
        }
    }

private:
    WListCtrlEx& m_list;
};

/** The header with the program's own sort arrows (pictures 395 ascending, 394 descending: black
    drawn in the grey of disabled text, white transparent) at the right of the sorted column. */
class WSortHeader final : public QHeaderView
{
public:
    WSortHeader(const SListSortState& sort, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_sort(sort)
    {
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setStretchLastSection(true);
        setSectionsMovable(true);
        MakeArrows();
    }
    // The grey is baked into the pixels, so the arrows must be made again whenever the palette
    // changes.
    void MakeArrows()
    {
        const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
        for (int i = 0; i < 2; ++i) {
            // The format needs an alpha channel, or the transparent pixels could not be stored.
            QImage arrow = LoadPicture(i == 0 ? 395 : 394).convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < arrow.height(); ++y)
                for (int x = 0; x < arrow.width(); ++x)
                    arrow.setPixelColor(x, y, arrow.pixelColor(x, y) == Qt::white ? QColor(Qt::transparent) : grey);
            m_arrows[i] = arrow;
        }
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        // The base may leave the painter with other settings; restoring them lets the arrow be
        // drawn in the state the painter came with.
        painter->save();
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        const SListSortState::Arrow arrow = m_sort.ArrowFor(logicalIndex);
        if (arrow == SListSortState::Arrow::None)
            return;
        const QImage& image = m_arrows[arrow == SListSortState::Arrow::Ascending ? 0 : 1];
        // Centred vertically, with a gap at the right: in a section whose right edge is 99, an
        // arrow 9 pixels wide starts at 99 - 9 - 6 = 84.
        painter->drawImage(rect.right() - image.width() - 6, rect.center().y() - image.height() / 2, image);
    }
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::PaletteChange)
            MakeArrows();
        return QHeaderView::event(e);
    }

private:
    const SListSortState& m_sort;
    QImage m_arrows[2];
};

// True only when the whole trimmed text is a number: " 12 " gives 12, while "12 KB" and an empty
// text fail.
bool ToNumber(const QString& text, double& number)
{
    bool ok = false;
    number = text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

WListCtrlEx::WListCtrlEx(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The widget's own sorting stays off, as it would reorder rows behind the owner's back.
    setSortingEnabled(false);
    setItemDelegate(new WRowDelegate(*this));
    // Without tracking, moves arrive only while a button is held, and no row would turn hot under
    // a passing mouse.
    setMouseTracking(true);
    setHeader(new WSortHeader(m_sort, this));
    // A header put in by setHeader is not clickable by itself, and sectionClicked would never
    // come.
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(false);
    // After the view's own sizing to contents, which the label rule may replace.
    connect(header(), &QHeaderView::sectionHandleDoubleClicked, this, [this](int column) { SizeColumn(column); });
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The state turns first, since the arrows, the shade and the signal's arguments are all
        // read from it.
        m_sort.OnHeaderClick(column);
        UpdateSortArrows();
        viewport()->update();
        emit SortChanged(m_sort.GetSortIndex(), m_sort.IsAscending());
    });
}

SColor WListCtrlEx::Background() const
{
    const QColor c = palette().color(QPalette::Base);
    return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
}

void WListCtrlEx::SetSortArrows(bool on, int sortColumn)
{
    m_sort.SetSortArrows(on, sortColumn);
    UpdateSortArrows();
}

void WListCtrlEx::SetSortColumnShading(bool on, int sortColumn)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen to ask, a depth of 32 is assumed, so the depth does not rule the shading out.
    const int depth = screen ? screen->depth() : 32;
    if (m_sort.SetSortColumnShading(on, sortColumn, Background(), depth)) {
        UpdateSortArrows();
        viewport()->update();
    }
}

void WListCtrlEx::UpdateSortArrows()
{
    // The header draws the arrows itself; its own indicator only records the state.
    header()->setSortIndicator(m_sort.GetSortIndex(), m_sort.IsAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    // Turning arrows on or off can leave column and direction as they were, so the header is told
    // to repaint explicitly.
    header()->viewport()->update();
}

// Works on a snapshot of the item pointers: the order is computed as indexes into it, then all
// items are detached and added again in that order.
void WListCtrlEx::SortByText()
{
    const int count = topLevelItemCount();
    std::vector<QTreeWidgetItem*> items;
    for (int i = 0; i < count; ++i)
        items.push_back(topLevelItem(i));
    const auto less = [&](int a, int b, int column) {
        const QString left = items[static_cast<size_t>(a)]->text(column);
        const QString right = items[static_cast<size_t>(b)]->text(column);
        double x = 0, y = 0;
        // Values count only when both texts are numbers, so "9" comes before "10"; otherwise the
        // texts are compared by the user's locale.
        if (ToNumber(left, x) && ToNumber(right, y))
            return x < y;
        return QString::localeAwareCompare(left, right) < 0;
    };
    // The order has to name each index exactly once; an item left out would stay detached from the
    // list.
    const std::vector<int> order = m_sort.Order(count, less);
    // Remembered now, because detaching the items makes the view lose its current one.
    QTreeWidgetItem* current = currentItem();
    // Taken from the end, so the indexes of the items still to be taken do not shift.
    for (int i = count - 1; i >= 0; --i)
        takeTopLevelItem(i);
    for (int row : order)
        addTopLevelItem(items[static_cast<size_t>(row)]);
    if (current)
        setCurrentItem(current);
}

uint32_t WListCtrlEx::SetExtendedStyles(uint32_t mask, uint32_t styles)
{
    const uint32_t previous = m_rowStyle.SetExtendedStyles(mask, styles);
    // A hand cursor set under the old styles would otherwise linger; TrackHot sets the cursor
    // again as the mouse moves.
    viewport()->unsetCursor();
    viewport()->update();
    return previous;
}

bool WListCtrlEx::KeepLabelLeft(bool on)
{
    // The owner-drawn mark is read at this moment, so SetOwnerDrawn has to be called before;
    // setting it afterwards does not turn the rule on.
    const bool done = m_rowStyle.KeepLabelLeft(on, m_ownerDrawn);
    viewport()->update();
    return done;
}

int WListCtrlEx::LabelColumn() const
{
    // The header translates display position 0 into a column number: after column 2 is dragged to
    // the front, this passes 2.
    return m_rowStyle.LabelColumn(header()->logicalIndex(0));
}

void WListCtrlEx::SizeColumn(int column)
{
    const int first = header()->logicalIndex(0);
    // The label rule covers just column 0 and the first displayed column. With column 2 in front,
    // 0 and 2 are measured below and column 1 is left to Qt.
    if (!m_rowStyle.SizesByLabelRule(first) || (column != first && column != 0)) {
        resizeColumnToContents(column);
        return;
    }
    int largest = 0;
    for (int row = 0; row < topLevelItemCount(); ++row)
        largest = std::max(largest, fontMetrics().horizontalAdvance(topLevelItem(row)->text(column)));
    if (column == 0) {
        setColumnWidth(0, SListRowStyle::Column0Width(largest));
        return;
    }
    // The label starts after the images drawn at the cell's left.
    const int icon = iconSize().isValid() ? iconSize().width() : style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    // The first row speaks for the whole list: if it has an image 16 pixels wide, the label starts
    // at 16 + 4 = 20, otherwise at 0.
    const int labelOffset = topLevelItemCount() > 0 && !topLevelItem(0)->icon(0).isNull() ? icon + 4 : 0;
    setColumnWidth(column, SListRowStyle::FirstColumnWidth(largest, labelOffset));
}

void WListCtrlEx::TrackHot(const QPoint& position)
{
    const QModelIndex index = indexAt(position);
    // Row -1 means the mouse is over no row; label and selection then both count as false.
    const int row = index.isValid() ? index.row() : -1;
    bool onLabel = false;
    bool selected = false;
    if (row >= 0) {
        onLabel = visualRect(model()->index(row, LabelColumn())).contains(position);
        selected = selectionModel()->isRowSelected(row, QModelIndex());
    }
    // Nothing changed for the row style, so the cursor and the repaint are skipped on such moves.
    if (!m_rowStyle.OnMouseMove(row, onLabel, selected))
        return;
    if (m_rowStyle.IsTracking()) {
        if (m_rowStyle.ShowsHand())
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->setCursor(Qt::ArrowCursor);
    }
    viewport()->update();
}

void WListCtrlEx::mouseMoveEvent(QMouseEvent* event)
{
    QTreeWidget::mouseMoveEvent(event);
    TrackHot(event->position().toPoint());
}

void WListCtrlEx::leaveEvent(QEvent* event)
{
    QTreeWidget::leaveEvent(event);
    // No more moves come once the mouse has left, so tracking runs one last time with a point
    // outside the viewport.
    TrackHot(QPoint(-1, -1));
}

void WListCtrlEx::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag keeps the main keyboard's plus out; that key goes on to the base class.
    if (event->key() == Qt::Key_Plus && event->modifiers().testFlag(Qt::ControlModifier) &&
        event->modifiers().testFlag(Qt::KeypadModifier)) {
        // Goes through SizeColumn, so the label rule applies here just as it does for a double
        // click on a divider.
        for (int column = 0; column < columnCount(); ++column)
            SizeColumn(column);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

bool WListCtrlEx::event(QEvent* e)
{
    // The system's colours changed: the shade follows the new background.
    if (e->type() == QEvent::PaletteChange && m_sort.HasShading()) {
        // The sort state holds the background it was last given, so it needs the new one before
        // the repaint.
        m_sort.SetBackground(Background());
        viewport()->update();
    }
    // The base still gets the event, as the view has its own work to do on a palette change.
    return QTreeWidget::event(e);
}
