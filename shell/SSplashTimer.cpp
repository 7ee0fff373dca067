/*
 * A hide request that comes while the timer runs is only remembered; the timer or an input event
 * then carries it out, or puts it off while Shift is held.
 */
#include "shell/SSplashTimer.h"

#include "foundation/SClockService.h"

void SSplashTimer::StartTimer(int milliseconds)
{
    m_timerRunning = true;
    m_window.StartTimer(milliseconds);
}

void SSplashTimer::StopTimer()
{
    if (!m_timerRunning)
        return;
    m_timerRunning = false;
    m_window.StopTimer();
}

void SSplashTimer::GoUnlessShift()
{
    if (m_gone)
        return;
    if (GetClockService().IsKeyDown(SClockService::Key::Shift)) {
        StartTimer(kShiftRetestMs);
        return;
    }
    // The flag is set first: Destroy also ends the window's object, which owns this machine, so no
    // member may be touched afterwards.
    m_gone = true;
    m_window.Destroy();
}

void SSplashTimer::Created()
{
    StartTimer(kMinimumMs);
}

void SSplashTimer::Hide()
{
    if (m_gone)
        return;
    m_hideRequested = true;
    if (m_timerRunning)
        m_window.CaptureAndActivate();
    else
        GoUnlessShift();
}

void SSplashTimer::OnTimer()
{
    StopTimer();
    if (m_hideRequested)
        GoUnlessShift();
}

void SSplashTimer::OnInput()
{
    if (m_gone)
        return;
    StopTimer();
    if (m_hideRequested)
        GoUnlessShift();
}

void SSplashTimer::GiveWay()
{
    if (m_gone)
        return;
    StopTimer();
    m_gone = true;
    m_window.Destroy();
}
