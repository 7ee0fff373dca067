#include "shell/WEventLoopPump.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>

bool WEventLoopPump::DispatchOne()
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->processEvents(QEventLoop::AllEvents);
}
