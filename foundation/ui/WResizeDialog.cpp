/*
 * Keeps anchored controls in place as a dialog changes size. InitialiseResizing records the frame
 * and the starting size, AddAnchor hands over each control's present geometry under a number, and
 * resizeEvent applies the moves that m_anchors returns for those numbers. Controls must therefore
 * stand at their starting places when they are anchored.
 */
#include "foundation/ui/WResizeDialog.h"

#include <QResizeEvent>
#include <QSizeGrip>
#include <QStyle>

WResizeDialog::WResizeDialog(QWidget* parent) : QDialog(parent)
{
    setSizeGripEnabled(false);  // our own grip follows the anchor rules
    m_grip = new QSizeGrip(this);
    m_grip->setObjectName("SizeGrip");
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_grip->resize(extent, extent);
    m_grip->hide();
}

// Adds the recorded frame, not the current one, so sizes differ only by the client area: 400 x 300
// with a 16 x 39 frame gives 416 x 339.
SResizeAnchors::Size WResizeDialog::WindowSize(QSize client) const
{
    return {client.width() + m_frame.width(), client.height() + m_frame.height()};
}

void WResizeDialog::InitialiseResizing(bool hasSizingFrame)
{
    // The frame as it is now (none before the dialog is shown): one window system adds its frame
    // later, and the anchors must not read that as the user's resize.
    const QSize frame = frameGeometry().size() - geometry().size();
    m_frame = QSize(std::max(frame.width(), 0), std::max(frame.height(), 0));
    m_anchors.Initialise(WindowSize(size()), hasSizingFrame);
    setMinimumSize(size());
    PlaceGrip();
}

void WResizeDialog::SetResizeDirections(bool horizontal, bool vertical)
{
    m_anchors.SetResizeDirections(horizontal, vertical);
    const QSize minimum = minimumSize();
    // A locked direction gets its minimum as maximum too, so the minimum must be set before this
    // call.
    setMaximumSize(horizontal ? QWIDGETSIZE_MAX : minimum.width(), vertical ? QWIDGETSIZE_MAX : minimum.height());
}

// A known control keeps its number. A deleted one leaves a null QPointer, which matches no live
// control and which resizeEvent skips.
int WResizeDialog::IdOf(QWidget* control)
{
    for (const auto& [id, widget] : m_controls)
        if (widget == control)
            return id;
    const int id = m_nextId++;
    m_controls[id] = control;
    return id;
}

void WResizeDialog::AddAnchor(QWidget* control, int left, int top, int right, int bottom, bool excludeFromErase)
{
    if (!control)
        return;
    // The anchors take exclusive edges, while QRect::right() is one less: left 10 and width 80
    // give 90, not 89.
    const QRect r = control->geometry();
    m_anchors.AddAnchor(IdOf(control), SRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}, left,
                        top, right, bottom, excludeFromErase);
}

void WResizeDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (!m_anchors.IsInitialised())
        return;
    for (const SResizeAnchors::Move& move : m_anchors.OnSize(WindowSize(event->size())))
        if (QWidget* control = m_controls[move.id])
            control->setGeometry(move.rect.left, move.rect.top, move.rect.Width(), move.rect.Height());
    PlaceGrip();
}

void WResizeDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        PlaceGrip();
}

void WResizeDialog::PlaceGrip()
{
    m_grip->move(width() - m_grip->width(), height() - m_grip->height());
    m_grip->raise();
    m_grip->setVisible(m_anchors.IsInitialised() && m_anchors.IsGripVisible(isMaximized()));
}
