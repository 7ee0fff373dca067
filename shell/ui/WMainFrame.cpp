#include "shell/ui/WMainFrame.h"

#include "library/SLibraryCore.h"
#include "library/SLibraryManager.h"
#include "media/SMovieEngine.h"

#include "foundation/SCore.h"
#include "shell/ui/WTunaraAboutDlg.h"

#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimerEvent>

WMainFrame::WMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("MainFrame");
    setWindowTitle("Tunara Pro - Untitled");
    m_client = new QMdiArea(this);
    setCentralWidget(m_client);
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("E&xit", this, &QWidget::close);
    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction("&About Tunara Pro...", this, [this] { WTunaraAboutDlg(this).exec(); });
    statusBar();
    resize(1024, 700);
    m_idleTimer = startTimer(100);
}

void WMainFrame::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_idleTimer) {
        QMainWindow::timerEvent(event);
        return;
    }
    // One queued broadcast message per tick: bursts of changes reach the listeners coalesced.
    if (SCore* core = GetCore())
        core->DispatchNext();
    // Then the movie engine's idle step: source movies no window shows, and the controllers.
    if (auto* engineCore = GetCoreAs<SMovieEngineCore>()) {
        SMovieEngine* engine = engineCore->GetMovieEngine();
        engine->TaskSourceMovies();
        engine->IdleControllers();
    }
    // Every second a look at the mount table: discs that arrived bring their libraries online,
    // discs that left take theirs offline.
    if (++m_ticks % kVolumeCheckTicks == 0) {
        if (auto* library = GetCoreAs<SLibraryCore>())
            if (SLibraryManager* manager = library->GetLibraryManager())
                manager->CheckVolumes(this);
    }
}
