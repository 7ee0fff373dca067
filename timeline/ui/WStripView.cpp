/*
 * Translates between Qt and the strip pane. Mouse, drag and paint events arrive in viewport
 * pixels, are shifted by the scroll position and go to GetPane(); requests to repaint, change the
 * cursor or open a menu come in through the overridden methods and are shifted the other way. The
 * scroll position belongs to SStripViewport and the scroll bars mirror it: SyncBars writes it to
 * the bars, scrollContentsBy takes the user's bar moves to ScrollTo, and m_syncing keeps the first
 * from setting off the second.
 */
#include "timeline/ui/WStripView.h"

#include "foundation/ui/WPainterDrawContext.h"
#include "model/SSequenceClip.h"
#include "timeline/SSourceDrag.h"
#include "timeline/ui/WDragValue.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QDragEnterEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

namespace {

// The buttons are what the caller wants the pane to see, not always the event's full state: Press
// passes only the button that went down, so a second button held at the same time does not show.
int32_t Modifiers(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons, bool doubleClick)
{
    return MakeModifiers(keys.testFlag(Qt::ControlModifier), keys.testFlag(Qt::ShiftModifier),
                         keys.testFlag(Qt::AltModifier), buttons.testFlag(Qt::LeftButton),
                         buttons.testFlag(Qt::RightButton), doubleClick);
}

int32_t Ticks(const QInputEvent* event)
{
    // The timestamp counts milliseconds, so this gives about 59 ticks a second: 1000 becomes 58.
    // The mask keeps the low 31 bits, so the result is never negative and starts again at 0 after
    // the largest int32_t.
    return int32_t((event->timestamp() / 17) & 0x7FFFFFFF);
}

/** The program's own cursor over an element's body: an arrow with a small four-way mark. */
const QCursor& ElementCursor()
{
    // Drawn at the first call and then shared by all views; a pixmap can only be made once the
    // application object exists, so this cannot be a plain global.
    static const QCursor cursor = [] {
        QPixmap pixmap(24, 24);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing, false);
        const QPolygon arrow({{0, 0}, {0, 15}, {4, 11}, {7, 17}, {9, 16}, {6, 10}, {11, 10}});
        // A white outline round a black body keeps the arrow visible on dark and light elements
        // alike.
        p.setPen(Qt::white);
        p.setBrush(Qt::black);
        p.drawPolygon(arrow);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(13, 18, 23, 18);
        p.drawLine(18, 13, 18, 23);
        // Back to a thin pen: the two-pixel pen of the cross would make the four small heads too
        // fat.
        p.setPen(Qt::black);
        for (const QPolygon& head : {QPolygon({{12, 18}, {14, 16}, {14, 20}}), QPolygon({{23, 18}, {21, 16}, {21, 20}}),
                                     QPolygon({{18, 12}, {16, 14}, {20, 14}}), QPolygon({{18, 23}, {16, 21}, {20, 21}})})
            p.drawPolygon(head);
        // Painting has to end before the cursor takes its copy of the pixmap.
        p.end();
        // The hot spot 0, 0 is the arrow's tip, the first point of the polygon.
        return QCursor(pixmap, 0, 0);
    }();
    return cursor;
}

} // namespace

WStripView::WStripView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without tracking, moves would arrive only while a button is held, and the pane could not
    // follow the bare pointer.
    viewport()->setMouseTracking(true);
    // paintEvent fills its whole area itself, so Qt need not clear it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    (void)LoadDrawBitmaps();
}

WStripView::~WStripView() = default;

// With the view scrolled 300 to the right, pane x 500 is view x 200; ToPane is the exact inverse.
QPoint WStripView::ToView(SPoint point) const
{
    return QPoint(point.x - GetScrollX(), point.y - GetScrollY());
}

SPoint WStripView::ToPane(QPoint point) const
{
    return SPoint{point.x() + GetScrollX(), point.y() + GetScrollY()};
}

// --- SStripWindow -------------------------------------------------------------------------------------

void WStripView::InvalidatePaneRect(const SRect& rect)
{
    // Parts scrolled out of sight are cut off here; they get painted when scrolling brings them
    // in.
    const SRect visible = RectIntersection(rect, GetVisibleRect());
    if (visible.IsEmpty())
        return;
    viewport()->update(QRect(visible.left - GetScrollX(), visible.top - GetScrollY(), visible.Width(), visible.Height()));
}

// Kind 1 is the element cursor, 2 the horizontal resize arrow; any other number drops the
// viewport's own cursor, so it shows its parent's again.
void WStripView::SetCursorKind(int32_t kind)
{
    if (kind == 1)
        viewport()->setCursor(ElementCursor());
    else if (kind == 2)
        viewport()->setCursor(Qt::SizeHorCursor);
    else
        viewport()->unsetCursor();
}

int32_t WStripView::TrackPopupMenu(const std::vector<SStripMenuItem>& items, SPoint point)
{
    QMenu menu(this);
    for (const SStripMenuItem& item : items) {
        QAction* action = menu.addAction(QString::fromStdString(item.text));
        action->setData(item.command);
        action->setEnabled(item.enabled);
    }
    // exec runs its own event loop and returns when the menu closes. Closing it without a choice
    // gives 0, so an item whose command is 0 could not be told from no choice.
    const QAction* chosen = menu.exec(viewport()->mapToGlobal(ToView(point)));
    return chosen ? chosen->data().toInt() : 0;
}

void WStripView::OpenContextMenu(int32_t menuResource, SPoint point)
{
    if (m_contextMenu)
        m_contextMenu(menuResource, viewport()->mapToGlobal(ToView(point)));
}

void WStripView::OnPaneZoomed()
{
    SStripViewport::OnPaneZoomed();
    // The base class has handled the zoom by now, and the handler gets the percent as it stands
    // afterwards.
    if (m_zoomed)
        m_zoomed(GetZoomPercent());
}

// --- scrolling ----------------------------------------------------------------------------------------

void WStripView::SyncBars()
{
    // Each setRange or setValue may call scrollContentsBy at once. Without the flag, the
    // horizontal bar's change would reach ScrollTo together with the vertical bar's old value and
    // undo part of the scroll being shown.
    m_syncing = true;
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, GetMaxScrollX());
    // The page step stays at least 1 even while the view has no width.
    h->setPageStep(std::max(1, GetPageWidth()));
    h->setSingleStep(100);
    h->setValue(GetScrollX());
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, GetMaxScrollY());
    v->setPageStep(std::max(1, GetPageHeight()));
    v->setSingleStep(1);
    v->setValue(GetScrollY());
    m_syncing = false;
}

// dx and dy are how far the scroll position went, so the picture moves the opposite way: dx 40
// shifts it 40 pixels left and leaves a 40 pixel strip at the right edge to paint.
void WStripView::OnScrolled(int32_t dx, int32_t dy)
{
    SyncBars();
    // What stays in sight is moved; only what came into sight is painted.
    viewport()->scroll(-dx, -dy);
}

void WStripView::OnLayoutChanged()
{
    SyncBars();
    viewport()->update();
}

// The deltas are ignored, because the bars already hold the absolute position wanted. No pixels
// are moved here; OnScrolled does that.
void WStripView::scrollContentsBy(int, int)
{
    if (m_syncing)
        return;
    ScrollTo(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void WStripView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The new size has to be stored before the layout is worked out again.
    SetClientSize(viewport()->width(), viewport()->height());
    RecalcLayout();
}

// --- painting -------------------------------------------------------------------------------------------

void WStripView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = event->rect();
    painter.fillRect(area, palette().color(QPalette::Window));
    // The fill above is in viewport coordinates and must come before this shift; from here on the
    // pane draws in its own coordinates.
    painter.translate(-GetScrollX(), -GetScrollY());
    WPainterDrawContext context(painter);
    // Declared after the context it points to, so it is destroyed first.
    SCrossDrawingMagic current(&context);
    const QRect pane = area.translated(GetScrollX(), GetScrollY());
    // The far edges are computed from the size because QRect::right() is one less: left 10 and
    // width 5 must give 15, not 14.
    GetPane().Paint(SRect{pane.left(), pane.top(), pane.left() + pane.width(), pane.top() + pane.height()});
}

// --- mouse ------------------------------------------------------------------------------------------------

void WStripView::Press(QMouseEvent* event, bool doubleClick)
{
    const SPoint point = ToPane(event->position().toPoint());
    // A right double click counts as a plain context click. Other buttons do nothing in the pane,
    // but their press is still accepted.
    if (event->button() == Qt::LeftButton)
        GetPane().MouseDown(point, Modifiers(event->modifiers(), Qt::LeftButton, doubleClick), Ticks(event));
    else if (event->button() == Qt::RightButton)
        GetPane().ContextClick(point, Modifiers(event->modifiers(), Qt::RightButton, false), Ticks(event));
    event->accept();
}

void WStripView::mousePressEvent(QMouseEvent* event)
{
    Press(event, false);
}

// Qt sends this instead of the second press, so it must go on as a press; otherwise the pane would
// get a MouseUp with no MouseDown before it.
void WStripView::mouseDoubleClickEvent(QMouseEvent* event)
{
    Press(event, true);
}

void WStripView::mouseMoveEvent(QMouseEvent* event)
{
    GetPane().MouseMove(ToPane(event->position().toPoint()), Modifiers(event->modifiers(), event->buttons(), false));
    event->accept();
}

void WStripView::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button's release matters, as only its press went to MouseDown.
    // event->buttons() no longer contains the released button here.
    if (event->button() == Qt::LeftButton)
        GetPane().MouseUp(ToPane(event->position().toPoint()), Modifiers(event->modifiers(), event->buttons(), false));
    event->accept();
}

void WStripView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();  // the right press opened the strip's own menu
}

void WStripView::leaveEvent(QEvent* event)
{
    GetPane().MouseLeave();
    QAbstractScrollArea::leaveEvent(event);
}

void WStripView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    // Tracking is cancelled before the pane is told that it is disabled, so no drag is left open
    // in a pane that takes no input.
    if (!isEnabled())
        GetPane().CancelTrack();
    GetPane().SetEnabled(isEnabled());
    GetPane().RedrawAll();
}

void WStripView::hideEvent(QHideEvent* event)
{
    GetPane().CancelTrack();  // a drag never stays half done
    QAbstractScrollArea::hideEvent(event);
}

// --- drops ----------------------------------------------------------------------------------------------

SStripViewport::DropEffect WStripView::DragOverData(const QMimeData* mime, bool fromThisProcess, QPoint point,
                                                   bool ctrl)
{
    // Only which format matched counts while hovering; the token itself is read again by DropData.
    uint32_t value = 0;
    const bool clip = ReadDragValue(mime, fromThisProcess, SSequenceClip::kDragFormat, value);
    const bool source = ReadDragValue(mime, fromThisProcess, StSourceDragToken::kDragFormat, value);
    const DropEffect effect = DragOverEffect(clip, source, ctrl);
    // The pane gets the hover only where a drop is possible, marked with kModDragOver instead of
    // the keyboard and button state.
    if (effect != DropEffect::None)
        GetPane().MouseHover(ToPane(point), kModDragOver);
    return effect;
}

bool WStripView::DropData(const QMimeData* mime, bool fromThisProcess, QPoint point)
{
    if (!AcceptsDrops())
        return false;
    uint32_t value = 0;
    // The clip format is tried first, so data carrying both formats is dropped as a clip.
    if (ReadDragValue(mime, fromThisProcess, SSequenceClip::kDragFormat, value))
        GetPane().DropAt(ToPane(point), kDropClip, value);
    else if (ReadDragValue(mime, fromThisProcess, StSourceDragToken::kDragFormat, value))
        GetPane().DropAt(ToPane(point), kDropSource, value);
    else
        return false;
    return true;
}

void WStripView::DragOver(QDropEvent* event)
{
    const DropEffect effect = DragOverData(event->mimeData(), event->source() != nullptr, event->position().toPoint(),
                                           event->modifiers().testFlag(Qt::ControlModifier));
    if (effect == DropEffect::None) {
        event->ignore();
        return;
    }
    // The effect may differ from the action Qt proposed, so it is set and then accepted with
    // accept(); acceptProposedAction() would put the proposed action back.
    event->setDropAction(effect == DropEffect::Copy ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void WStripView::dragEnterEvent(QDragEnterEvent* event)
{
    DragOver(event);
}

void WStripView::dragMoveEvent(QDragMoveEvent* event)
{
    DragOver(event);
}

void WStripView::dropEvent(QDropEvent* event)
{
    if (DropData(event->mimeData(), event->source() != nullptr, event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}
