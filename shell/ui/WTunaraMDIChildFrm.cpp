/*
 * Ties a child window to two outside things: its rectangle in the App record, and the controller
 * of whichever video window it was last given. The rectangle is read when the window is placed and
 * written back by the destructor, so the preferences and the client area must outlive the window.
 * The transport methods look the controller up again on every call and do nothing, or answer
 * false, without one. Close requests are always refused and turned into a handler call or a hide.
 */
#include "shell/ui/WTunaraMDIChildFrm.h"

#include "foundation/SPrefsCore.h"
#include "media/SMovieController.h"
#include "media/ui/WVideoWnd.h"
#include "shell/SWindowPlacement.h"
#include "shell/ui/WAppWindows.h"
#include "shell/ui/WTunaraMainFrame.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMdiArea>

WTunaraMDIChildFrm::WTunaraMDIChildFrm(EAppWindow kind, const QString& title, QMdiArea& client, SPrefsCore& prefs)
    : QMdiSubWindow(nullptr, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                 Qt::WindowMinMaxButtonsHint),
      m_kind(kind), m_client(client), m_prefs(prefs)
{
    setWindowTitle(title);
    // No system menu: its keys (Ctrl+W, Ctrl+F4...) are the program's commands.
    setSystemMenu(nullptr);
    setAttribute(Qt::WA_DeleteOnClose, false);
    WTunaraMainFrame::SetWindowKind(*this, kind);
    client.addSubWindow(this);
}

// A minimised or maximised window has no normal rectangle to store, so the record then keeps the
// one it had before.
WTunaraMDIChildFrm::~WTunaraMDIChildFrm()
{
    // The rectangle in the client area's coordinates, written with the App record at shut-down.
    if (!isMinimized() && !isMaximized() && geometry().isValid())
        SavedRect() = ToSRect(geometry());
}

SPrefsApp& WTunaraMDIChildFrm::AppPrefs() const
{
    return m_prefs.GetAppPrefs();
}

// Returns a reference into the App record itself, so assigning to it, as the destructor does,
// changes the preferences. Every kind other than Blocks and Movie shares SqwR.
SRect& WTunaraMDIChildFrm::SavedRect()
{
    SPrefsApp& prefs = AppPrefs();
    switch (m_kind) {
    case EAppWindow::kBlocks:
        return prefs.BlwR;
    case EAppWindow::kMovie:
        return prefs.VdwR;
    default:
        return prefs.SqwR;
    }
}

// Goes through width and height because QRect's two-corner form counts the right and bottom edges
// as part of the rectangle.
static QRect ToQRect(const SRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

void WTunaraMDIChildFrm::Place()
{
    const SRect client = ToSRect(m_client.viewport()->rect());
    setGeometry(ToQRect(PlaceChildWindow(m_kind, SavedRect(), client)));
}

// Passes over the saved rectangle without changing it.
void WTunaraMDIChildFrm::Arrange()
{
    setGeometry(ToQRect(DefaultChildRect(m_kind, ToSRect(m_client.viewport()->rect()))));
    RestoreAndActivate();
}

void WTunaraMDIChildFrm::RestoreAndActivate()
{
    // Only a minimised window goes back to its normal size; show() leaves a maximised one
    // maximised.
    if (isMinimized())
        showNormal();
    else
        show();
    m_client.setActiveSubWindow(this);
}

SMovieController* WTunaraMDIChildFrm::GetController()
{
    return m_video ? m_video->State().GetController() : nullptr;
}

void WTunaraMDIChildFrm::Play()
{
    if (SMovieController* controller = GetController())
        controller->Play(-1, 0);
}

void WTunaraMDIChildFrm::PlayFromStart()
{
    if (SMovieController* controller = GetController())
        controller->PlayFromStart();
}

bool WTunaraMDIChildFrm::TogglePlay()
{
    SMovieController* controller = GetController();
    return controller && controller->TogglePlay();
}

void WTunaraMDIChildFrm::Stop()
{
    if (SMovieController* controller = GetController())
        controller->Stop();
}

bool WTunaraMDIChildFrm::IsPlaying()
{
    SMovieController* controller = GetController();
    return controller && controller->IsPlaying();
}

void WTunaraMDIChildFrm::MoveTime(int32_t delta)
{
    if (SMovieController* controller = GetController())
        controller->MoveTime(delta);
}

// Refusing the event first keeps Qt from closing the window itself, so the object stays usable
// whatever the handler decides.
void WTunaraMDIChildFrm::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (m_onClose)
        m_onClose();
    else
        hide();
}

void WTunaraMDIChildFrm::contextMenuEvent(QContextMenuEvent* event)
{
    const int menu = ContextMenuOfWindow(m_kind);
    // The click position and the content's geometry are both in this window's coordinates, so a
    // click on the title bar or border falls through to the base class.
    if (!menu || !m_contextMenu || !widget() || !widget()->geometry().contains(event->pos())) {
        QMdiSubWindow::contextMenuEvent(event);
        return;
    }
    event->accept();
    m_contextMenu(menu, event->globalPos());
}
