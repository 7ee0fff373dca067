/*
 * Steers and paints a table view from outside it. The sort and row rules sit in m_sort and
 * m_rowStyle, and this code turns their answers into header repaints, column widths, cursors and
 * painted cells. Input handlers pass the event to a rule object first and then schedule a repaint;
 * the const painting methods read the resulting state. The column order is asked of the header
 * whenever it is needed, so dragging a column can change the label column without any message
 * here. Arrow images and the shade depend on the palette and have to be renewed when it changes.
 */
#include "foundation/ui/WListBase.h"

#include <QAbstractItemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>

namespace {

constexpr int kImageGap = 2;   // between the cell's edge, the image and the label
constexpr int kTextInset = 6;  // a column's text from its cell's edges

/** The alignment of a column as its header item tells it. */
Qt::Alignment ColumnAlignment(const QAbstractItemModel& model, int column)
{
    // The model may combine a vertical flag with the horizontal one, as the rows of WListCtrlEx do
    // with AlignVCenter. The mask drops it; a column without an answer is aligned left.
    const QVariant alignment = model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole);
    return alignment.isValid() ? Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
}

} // namespace

// The list must be constructed before this object, because MakeArrows reads its palette at once,
// and must outlive it, because only a reference is kept.
WListBase::WListBase(QTableView& list) : m_list(list)
{
    MakeArrows();
}

SColor WListBase::Background() const
{
    const QColor c = m_list.palette().color(QPalette::Base);
    return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
}

void WListBase::MakeArrows()
{
    // Pointing up for ascending, down for descending, each row of the triangle two pixels wider.
    const QColor grey = m_list.palette().color(QPalette::Disabled, QPalette::Text);
    for (int i = 0; i < 2; ++i) {
        QImage arrow(9, 5, QImage::Format_ARGB32);
        arrow.fill(Qt::transparent);
        for (int row = 0; row < 5; ++row) {
            // Pixels on each side of the centre x = 4. The upward arrow goes from 0 at its tip
            // (one pixel) to 4 at its base (nine pixels, x = 0 to 8); the downward one runs the
            // same values backwards.
            const int half = i == 0 ? row : 4 - row;
            for (int x = 4 - half; x <= 4 + half; ++x)
                arrow.setPixelColor(x, row, grey);
        }
        m_arrows[i] = arrow;
    }
}

const QImage& WListBase::ArrowImage(SListSortState::Arrow arrow) const
{
    // None gets the ascending image too, so a caller has to test for None before it draws.
    return m_arrows[arrow == SListSortState::Arrow::Descending ? 1 : 0];
}

QColor WListBase::HotColour() const
{
    return m_list.palette().color(QPalette::Link);
}

void WListBase::SetSortArrows(bool on, int sortColumn)
{
    m_sort.SetSortArrows(on, sortColumn);
    UpdateSortArrows();
}

void WListBase::SetSortColumnShading(bool on, int sortColumn)
{
    // The depth goes to the sort rules, which decide on the shading; without a primary screen 32
    // bits are assumed. A false answer leaves the list unpainted.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int depth = screen ? screen->depth() : 32;
    if (m_sort.SetSortColumnShading(on, sortColumn, Background(), depth)) {
        UpdateSortArrows();
        m_list.viewport()->update();
    }
}

void WListBase::UpdateSortArrows()
{
    m_list.horizontalHeader()->viewport()->update();
}

uint32_t WListBase::SetExtendedStyles(uint32_t mask, uint32_t styles)
{
    const uint32_t previous = m_rowStyle.SetExtendedStyles(mask, styles);
    // A hand cursor set under the old styles could otherwise stay, since OnMouseMove sets the
    // cursor only while the row style is tracking.
    m_list.viewport()->unsetCursor();
    m_list.viewport()->update();
    return previous;
}

bool WListBase::KeepLabelLeft(bool on)
{
    // The answer depends on m_ownerDrawn, so SetOwnerDrawn has to be called first.
    const bool done = m_rowStyle.KeepLabelLeft(on, m_ownerDrawn);
    m_list.viewport()->update();
    return done;
}

int WListBase::LabelColumn() const
{
    // Logical index 0 is the column's identity, while logicalIndex(0) is whichever column is
    // displayed first; they differ once column 0 has been dragged away.
    return m_rowStyle.LabelColumn(m_list.horizontalHeader()->logicalIndex(0));
}

bool WListBase::SizesByLabelRule() const
{
    return m_rowStyle.SizesByLabelRule(m_list.horizontalHeader()->logicalIndex(0));
}

void WListBase::OnHeaderClick(int column)
{
    m_sort.OnHeaderClick(column);
    UpdateSortArrows();
    // The rows are repainted as well as the header because the shaded column may have moved.
    m_list.viewport()->update();
}

bool WListBase::OnKeyPress(const QKeyEvent& event)
{
    const bool control = event.modifiers().testFlag(Qt::ControlModifier);
    // The main keyboard's plus has the same key code; the keypad modifier tells the two apart.
    // False leaves the key to the list's normal handling.
    if (event.key() != Qt::Key_Plus || !control || !event.modifiers().testFlag(Qt::KeypadModifier))
        return false;
    SizeAllColumns();
    return true;
}

void WListBase::SizeAllColumns()
{
    QHeaderView& header = *m_list.horizontalHeader();
    const bool labelRule = SizesByLabelRule();
    for (int visual = 0; visual < header.count(); ++visual) {
        const int column = header.logicalIndex(visual);
        // With column 0 dragged to position 2, the label rule sizes positions 0 and 2 and the
        // others fit their contents.
        if (labelRule && (visual == 0 || column == 0))
            SizeColumnByLabelRule(column);
        else
            m_list.resizeColumnToContents(column);
    }
}

void WListBase::OnDividerDoubleClick(int column)
{
    // The list has sized the column to its contents; the label rule replaces that for the columns
    // that show the label or lost it.
    const int first = m_list.horizontalHeader()->logicalIndex(0);
    if (SizesByLabelRule() && (column == first || column == 0))
        SizeColumnByLabelRule(column);
}

void WListBase::SizeColumnByLabelRule(int column)
{
    const QAbstractItemModel* model = m_list.model();
    if (!model)
        return;
    const QFontMetrics metrics = m_list.fontMetrics();
    int largest = 0;
    // Each row's text is fetched and measured, so the cost grows with the number of rows, unlike
    // that of painting.
    const int rows = model->rowCount();
    for (int row = 0; row < rows; ++row)
        largest = std::max(largest, metrics.horizontalAdvance(model->index(row, column).data().toString()));
    if (column == 0) {
        m_list.setColumnWidth(0, SListRowStyle::Column0Width(largest));
        return;
    }
    // The label starts after the row's images, drawn at the cell's left.
    int labelOffset = 0;
    // The first row's image stands for those of all rows. With 16-pixel icons the offset is 2 + 16
    // + 2 = 20, which is where DrawCell begins the label; the two calculations must change
    // together.
    if (rows > 0 && !model->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull()) {
        const int image = m_list.iconSize().isValid() ? m_list.iconSize().width() : 16;
        labelOffset = kImageGap + image + kImageGap;
    }
    m_list.setColumnWidth(column, SListRowStyle::FirstColumnWidth(largest, labelOffset));
}

void WListBase::OnMouseMove(const QPoint& position)
{
    const QModelIndex index = m_list.indexAt(position);
    const int row = index.isValid() ? index.row() : -1;
    bool onLabel = false;
    bool selected = false;
    if (row >= 0) {
        // The whole cell of the label column counts as the label, not just the extent of its text.
        onLabel = m_list.visualRect(m_list.model()->index(row, LabelColumn())).contains(position);
        selected = m_list.selectionModel()->isRowSelected(row, QModelIndex());
    }
    // On false neither the cursor nor the rows are touched, which spares a repaint for every small
    // movement of the mouse.
    if (!m_rowStyle.OnMouseMove(row, onLabel, selected))
        return;
    if (m_rowStyle.IsTracking())
        m_list.viewport()->setCursor(m_rowStyle.ShowsHand() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_list.viewport()->update();
}

void WListBase::OnColoursChanged()
{
    // The arrows hold the old grey in their pixels, so they are rebuilt before the header
    // repaints. The shade likewise gets the new background before the rows do.
    MakeArrows();
    UpdateSortArrows();
    if (m_sort.HasShading())
        m_sort.SetBackground(Background());
    m_list.viewport()->update();
}

void WListBase::EraseBackground(QPainter& painter) const
{
    if (!m_sort.HasShading())
        return;
    const int column = m_sort.GetSortIndex();
    const QHeaderView& header = *m_list.horizontalHeader();
    // A sort index can lie outside the present columns, or name a hidden one; then there is no
    // strip to paint.
    if (column < 0 || column >= header.count() || header.isSectionHidden(column))
        return;
    const SColor shade = m_sort.GetShade();
    // The strip takes the viewport's full height, so the shade continues below the last row. Cells
    // painted afterwards fill their own background over it.
    const QRect strip(header.sectionViewportPosition(column), 0, header.sectionSize(column), m_list.viewport()->height());
    painter.fillRect(strip, QColor(shade.red, shade.green, shade.blue));
}

// Paints from back to front: background, selection band, image, text, focus mark. An empty band
// means that the cell is not part of the highlight, and it then gets neither the highlighted text
// colour nor a focus mark. Of the option only the rectangle and the selected state are used; font
// and colours come from the list.
void WListBase::DrawCell(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QAbstractItemModel& model = *index.model();
    const QPalette& palette = m_list.palette();
    const int row = index.row();
    const int column = index.column();
    const QRect cell = option.rect;
    const bool focus = m_list.hasFocus();
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool highlighted = selected && focus;
    const bool hot = row >= 0 && row == m_rowStyle.GetHotItem();

    const SColor background = m_sort.BackgroundFor(column);
    painter.fillRect(cell, m_sort.IsShaded(column) ? QColor(background.red, background.green, background.blue)
                                                   : palette.color(QPalette::Base));

    // The label column shows the row's image (column 0's) and then its own text.
    const int labelColumn = LabelColumn();
    const bool isLabel = column == labelColumn;
    QIcon image;
    if (isLabel)
        image = model.index(row, 0).data(Qt::DecorationRole).value<QIcon>();
    const int imageSize = m_list.iconSize().isValid() ? m_list.iconSize().width() : 16;
    QRect imageRect;
    QRect textRect = cell.adjusted(kTextInset, 0, -kTextInset, 0);
    Qt::Alignment alignment = ColumnAlignment(model, column);
    if (isLabel) {
        QRect label = cell;
        if (!image.isNull()) {
            imageRect = QRect(cell.left() + kImageGap, cell.top() + (cell.height() - imageSize) / 2, imageSize, imageSize);
            // The right edge of a QRect is inclusive. In a cell starting at 0, a 16-pixel image
            // covers 2 to 17 and the label starts at 17 + 1 + 2 = 20. In a narrow cell the image
            // is cut at the cell's edge.
            imageRect.setRight(std::min(imageRect.right(), cell.right()));
            label.setLeft(imageRect.right() + 1 + kImageGap);
        }
        textRect = label.adjusted(2, 0, labelColumn == 0 ? -2 : -kTextInset, 0);
    }

    const QString text = index.data(Qt::DisplayRole).toString();
    QFont font = m_list.font();
    if (m_rowStyle.IsUnderlined(row, selected))
        font.setUnderline(true);

    // The highlight: the whole row with full-row selection, else the label's text only.
    QRect band;
    if (selected) {
        if (m_rowStyle.IsFullRowSelect()) {
            band = cell;
        } else if (isLabel) {
            // The band hugs the text: 40 pixels of left-aligned text give a band of 48, 2 before
            // the text and 6 after it, and centred text gives 52. Capping the width and
            // intersecting with the label keep a long text's band off the image and the next cell.
            const int textWidth = std::min(QFontMetrics(font).horizontalAdvance(text), textRect.width());
            const QRect label(textRect.left() - 2, cell.top(), textRect.width() + 4, cell.height());
            if (alignment.testFlag(Qt::AlignRight))
                band = QRect(label.right() - textWidth - 8, cell.top(), textWidth + 8, cell.height());
            else if (alignment.testFlag(Qt::AlignHCenter))
                band = QRect(label.center().x() - (textWidth + 12) / 2, cell.top(), textWidth + 12, cell.height());
            else
                band = QRect(label.left(), cell.top(), textWidth + 8, cell.height());
            band = band.intersected(label);
        }
    }
    if (!band.isEmpty()) {
        // With focus a selected row has the highlight colour, or the hot colour while it is the
        // hot row; without focus it falls back to the button colour.
        const QColor colour = highlighted ? (hot ? HotColour() : palette.color(QPalette::Highlight))
                                          : palette.color(QPalette::Button);
        painter.fillRect(band, colour);
    }

    if (!imageRect.isEmpty())
        DrawSmallIcon(painter, image, imageRect, highlighted);
    QColor textColour = palette.color(QPalette::Text);
    // The highlight wins over the underline's colour, but only where a band lies under the text. A
    // selected row without focus keeps the normal or hot colour.
    if (highlighted && !band.isEmpty())
        textColour = palette.color(QPalette::HighlightedText);
    else if (font.underline())
        textColour = HotColour();
    DrawSubItemText(painter, text, textRect, alignment, textColour, font);

    // The focus mark around the highlighted part of the current row.
    if (focus && m_list.currentIndex().row() == row && row >= 0 && !band.isEmpty()) {
        painter.save();
        QPen pen(palette.color(QPalette::Text));
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        const QHeaderView& header = *m_list.horizontalHeader();
        const int visual = header.visualIndex(column);
        const QRect r = band.adjusted(0, 0, -1, -1);
        painter.drawLine(r.topLeft(), r.topRight());
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        // With full-row selection the cells together draw one frame, so the left side belongs to
        // the first displayed column and the right side to the last. Otherwise the label's band is
        // a closed frame by itself.
        if (!m_rowStyle.IsFullRowSelect() || visual == 0)
            painter.drawLine(r.topLeft(), r.bottomLeft());
        if (!m_rowStyle.IsFullRowSelect() || visual == header.count() - 1)
            painter.drawLine(r.topRight(), r.bottomRight());
        painter.restore();
    }
}

void WListBase::DrawSmallIcon(QPainter& painter, const QIcon& image, const QRect& rect, bool highlighted) const
{
    painter.save();
    // Keeps the icon within a rectangle that DrawCell may have cut short; the restore lifts the
    // clip before the text is drawn.
    painter.setClipRect(rect);
    image.paint(&painter, rect, Qt::AlignCenter, highlighted ? QIcon::Selected : QIcon::Normal);
    painter.restore();
}

void WListBase::DrawSubItemText(QPainter& painter, const QString& text, const QRect& rect, Qt::Alignment alignment,
                                const QColor& colour, const QFont& font) const
{
    if (text.isEmpty() || rect.width() <= 0)
        return;
    // The same painter goes on to the focus mark and further cells, so the font and pen must not
    // leak out.
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, rect.width(), Qt::TextSingleLine);
    painter.drawText(rect, int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
    painter.restore();
}
