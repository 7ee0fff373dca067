#include "foundation/ui/WWindowRef.h"
#include "shell/ui/WTunaraMainFrame.h"

#include "library/SLibraryManager.h"

#include "foundation/SFourCharCode.h"
#include "foundation/SInternet.h"
#include "media/ui/WPlaybackTimer.h"
#include "shell/SShowHelp.h"
#include "shell/STonvaleCore.h"
#include "shell/ui/WCommandActions.h"
#include "shell/ui/WWindowOpeners.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTimerEvent>

namespace {
const char* const kWindowKindProperty = "tunaraWindowKind";
}

WTunaraMainFrame::WTunaraMainFrame(STonvaleCore& core, QWidget* parent) : QMainWindow(parent), m_core(core)
{
    setObjectName("MainFrame");
    setWindowTitle("Tunara Pro");
    m_client = new QMdiArea(this);
    m_client->setObjectName("MdiClient");
    // Windows that reach past a small main window are scrolled to, not cut off.
    m_client->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_client->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_client);
    m_actions = new WCommandActions(m_router, *this);
    m_actions->BuildMainMenu(*menuBar());
    m_router.Handle(kCommandExit, [this] { close(); });
    for (AppCommandId id : {kCommandHelp, kCommandHelpKey, kCommandHelpShiftKey})
        m_router.Handle(id, [this] {
            SInternet internet;
            ShowHelp(0, m_core.GetLocations(), internet);
        });
    m_router.Handle(kCommandWeb, [this] {
        SInternet internet;
        ShowHelp(FourCC("onln"), m_core.GetLocations(), internet);
    });
    m_router.Handle(kCommandRebuildDatabase, [this] {
        if (SLibraryManager* manager = m_core.GetLibraryCore().GetLibraryManager())
            manager->RebuildDatabase(WWindowRef::Of(this));
    });
    RegisterWindowOpeners(m_router, *this, m_core);
    m_actions->UpdateStates();
    connect(m_client, &QMdiArea::subWindowActivated, m_actions, &WCommandActions::UpdateStates);
    // After every command and on every tick: a movie that started playing gets its windows' fast
    // timers, which stand still at rest.
    connect(m_actions, &WCommandActions::StatesUpdated, this, [this] { WPlaybackTimer::WakeAll(*this); });
    resize(1024, 700);
    m_idleTimer = startTimer(100);
}

WTunaraMainFrame::~WTunaraMainFrame()
{
    // The child windows go while the router they registered with is still here.
    disconnect(m_client, nullptr, m_actions, nullptr);
    for (QMdiSubWindow* child : m_client->subWindowList())
        delete child;
}

void WTunaraMainFrame::closeEvent(QCloseEvent* event)
{
    killTimer(m_idleTimer);
    m_idleTimer = 0;
    if (m_closeQuestion && !m_closeQuestion()) {
        event->ignore();
        m_idleTimer = startTimer(100);
        return;
    }
    QMainWindow::closeEvent(event);
}

void WTunaraMainFrame::SetWindowKind(QMdiSubWindow& child, EAppWindow kind)
{
    child.setProperty(kWindowKindProperty, int(kind));
}

EAppWindow WTunaraMainFrame::ActiveWindow()
{
    QMdiSubWindow* child = m_client->currentSubWindow();
    if (!child || !child->isVisible())
        return EAppWindow::kNone;
    return EAppWindow(child->property(kWindowKindProperty).toInt());
}

void WTunaraMainFrame::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_idleTimer) {
        QMainWindow::timerEvent(event);
        return;
    }
    // A listener that runs a modal dialog or a pumping progress box lets ticks arrive inside
    // this one: they wait until it is over instead of delivering messages in the middle of it.
    if (m_inTick)
        return;
    m_inTick = true;
    struct TickEnd
    {
        bool& flag;
        ~TickEnd() { flag = false; }
    } tickEnd{m_inTick};
    // One queued broadcast message per tick: bursts of changes reach the listeners coalesced.
    m_core.DispatchNext();
    // Then the movie engine's idle step: source movies no window shows, and the controllers.
    SMovieEngine* engine = m_core.GetMovieEngineCore().GetMovieEngine();
    engine->TaskSourceMovies();
    engine->IdleControllers();
    if (m_tickHook)
        m_tickHook();
    m_actions->UpdateStates();
    // Every second a look at the mount table: discs that arrived bring their libraries online,
    // discs that left take theirs offline.
    if (++m_ticks % kVolumeCheckTicks == 0) {
        if (SLibraryManager* manager = m_core.GetLibraryCore().GetLibraryManager())
            manager->CheckVolumes(WWindowRef::Of(this));
    }
}
