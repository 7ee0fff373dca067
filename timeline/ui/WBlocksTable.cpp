/*
 * Turns Qt events into calls on the grid model m_table and repaints what the model reports as
 * changed. The model holds the scroll position; the scroll bar mirrors it through SyncBar and
 * sends the user's scrolling back through scrollContentsBy. Layout runs in a fixed order: model
 * size, scroll bar, repaint.
 */
#include "timeline/ui/WBlocksTable.h"

#include "foundation/ui/WPainterDrawContext.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

SPoint ToPoint(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return SPoint{p.x(), p.y()};
}

} // namespace

WBlocksTable::WBlocksTable(QWidget* parent, SBlocksTableOwner* owner) : QAbstractScrollArea(parent), m_table(owner)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so PaintCells has to cover the whole clip
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    (void)LoadDrawBitmaps();
}

WBlocksTable::~WBlocksTable() = default;

void WBlocksTable::AttachTableData(STableData* tableData)
{
    m_table.AttachTableData(tableData);
    // Keeps the step at 1 or more when the cell height is 0.
    verticalScrollBar()->setSingleStep(std::max(1, m_table.GetCellHeight()));
    RecalcLayout();
}

void WBlocksTable::RecalcLayout()
{
    // The model needs the new size first, since SyncBar reads the scroll range and page from it.
    m_table.SetClientSize(viewport()->width(), viewport()->height());
    SyncBar();
    RepaintAll();
}

void WBlocksTable::SyncBar()
{
    // Changing the bar can call scrollContentsBy at once. With the bar at 300 and a new maximum of
    // 200, setRange alone moves it to 200, which would overwrite the model's position before
    // setValue applies it.
    m_syncing = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, m_table.GetMaxScrollY());
    bar->setPageStep(std::max(1, m_table.GetScrollPage()));
    bar->setValue(m_table.GetScrollY());
    m_syncing = false;
}

void WBlocksTable::RepaintChanged()
{
    for (const SRect& r : m_table.TakeDirtyRects())
        viewport()->update(QRect(r.left, r.top, r.Width(), r.Height()));
}

// Pending rects are taken and dropped because the full update covers them.
void WBlocksTable::RepaintAll()
{
    (void)m_table.TakeDirtyRects();
    viewport()->update();
}

void WBlocksTable::PaintCells(QPainter& painter, const QRect& clip)
{
    painter.fillRect(clip, palette().color(QPalette::Button));
    WPainterDrawContext context(painter);
    SCrossDrawingMagic current(&context);
    // QRect's right and bottom are the last pixel inside, SRect's lie one past it: a clip 100 wide
    // from 0 has right() 99 and passes 100.
    m_table.PaintCells(SRect{clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1});
}

void WBlocksTable::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    PaintCells(painter, event->rect());
}

void WBlocksTable::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    RecalcLayout();
}

// Ignores the deltas and takes the bar's absolute value; the cells are repainted, not shifted.
void WBlocksTable::scrollContentsBy(int, int)
{
    if (m_syncing)
        return;
    if (m_table.SetScrollY(verticalScrollBar()->value()))
        RepaintAll();
}

void WBlocksTable::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_table.Press(ToPoint(event), event->modifiers().testFlag(Qt::ShiftModifier));
    RepaintChanged();
}

void WBlocksTable::mouseMoveEvent(QMouseEvent* event)
{
    // Without a held button, a move does not reach the model.
    if (!(event->buttons() & (Qt::LeftButton | Qt::RightButton)))
        return;
    // A drag runs modally; its button release goes to the drop target, not here.
    if (m_table.MoveWithButton(ToPoint(event)) >= 0)
        m_table.Release();
    RepaintChanged();
}

void WBlocksTable::mouseReleaseEvent(QMouseEvent*)
{
    m_table.Release();
}

void WBlocksTable::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this in place of the second press, so the model gets no position here and works
    // from the first press.
    if (event->button() == Qt::LeftButton)
        m_table.DoubleClick();
}

void WBlocksTable::keyPressEvent(QKeyEvent* event)
{
    // The arguments are row and column steps. Other keys go to the base class and skip the
    // repaint.
    switch (event->key()) {
    case Qt::Key_Left: m_table.MoveFocus(0, -1); break;
    case Qt::Key_Right: m_table.MoveFocus(0, 1); break;
    case Qt::Key_Up: m_table.MoveFocus(-1, 0); break;
    case Qt::Key_Down: m_table.MoveFocus(1, 0); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    RepaintChanged();
}
