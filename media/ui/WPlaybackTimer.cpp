/*
 * Calls a service at a fixed interval until a busy test fails, after which only a new Wake or
 * start resumes it.
 */
#include "media/ui/WPlaybackTimer.h"

WPlaybackTimer::WPlaybackTimer(int milliseconds, std::function<void()> service, std::function<bool()> busy,
                               QObject* parent)
    : QTimer(parent), m_service(std::move(service)), m_busy(std::move(busy))
{
    setInterval(milliseconds);
    // An interval of 5 gets the precise type, one of 20 the coarse.
    setTimerType(milliseconds < 20 ? Qt::PreciseTimer : Qt::CoarseTimer);
    connect(this, &QTimer::timeout, this, &WPlaybackTimer::OnTick);
}

void WPlaybackTimer::Wake()
{
    if (!isActive() && m_busy())
        start();
}

void WPlaybackTimer::WakeAll(const QObject& root)
{
    // The search is recursive, so timers of nested windows are found too.
    for (WPlaybackTimer* timer : root.findChildren<WPlaybackTimer*>())
        timer->Wake();
}

void WPlaybackTimer::OnTick()
{
    m_service();
    if (!m_busy())
        stop();
}
