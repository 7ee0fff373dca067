#include "shell/ui/WMainFrame.h"

#include "foundation/SCore.h"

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
    // Further deferred work of each tick is added here as the subsystems land.
}
