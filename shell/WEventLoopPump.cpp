/*
 * Runs single passes of the calling thread's Qt event dispatcher, without waiting when nothing is
 * pending; a pass may deliver several events, and the result tells whether it handled any. The
 * second variant puts a filter on the application for the length of its pass.
 */
#include "shell/WEventLoopPump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

namespace {

/** Swallows every timer event while installed on the application. */
class TimerDropper final : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true ends the delivery, so the event is lost to its object, not kept for
        // later.
        if (event->type() == QEvent::Timer)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool WEventLoopPump::DispatchOne()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
}

bool WEventLoopPump::DispatchOneExceptTimer()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    QCoreApplication* app = QCoreApplication::instance();
    if (!dispatcher || !app)
        return false;
    TimerDropper dropper;
    app->installEventFilter(&dropper);
    const bool dispatched = dispatcher->processEvents(QEventLoop::AllEvents);
    app->removeEventFilter(&dropper);
    return dispatched;
}
