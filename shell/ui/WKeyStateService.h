// The program's clock and key-state service: the steady millisecond clock, and the keys as the
// keyboard has them now. Ctrl, Alt and Shift are asked of the window system at each call. Escape is
// followed by an application-wide event filter; long work runs on the user-interface thread, so
// asking for Escape lets the window system's pending events in (at most every few milliseconds),
// with timers and sockets left waiting and every input event but Escape's swallowed: the keys,
// clicks and window closes that arrive meanwhile run no command underneath the work. A press of
// Escape that such a poll lets in counts even when its release came in the same batch; a press the
// windows took while no work ran counts only while the key is held in a window still shown (the
// press that closed a dialog has its release go elsewhere, and stops no later work).
#pragma once

#include "foundation/SClockService.h"

#include <QObject>
#include <QPointer>

class WKeyStateService final : public QObject, public SClockService
{
public:
    WKeyStateService();
    ~WKeyStateService() override;

    uint32_t Milliseconds() override;
    bool IsKeyDown(Key key) override;
    void Sleep(uint32_t milliseconds) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /** Lets pending events in, input held back from the windows. */
    void TakeWindowSystemEvents();

    bool m_escapeDown = false;
    QPointer<QObject> m_escapeWindow;  // the window that took the press of the held Escape
    bool m_escapePressed = false;  // a press let in by a poll of the work, not yet answered
    bool m_taking = false;          // inside TakeWindowSystemEvents
    uint32_t m_lastTaken = 0;
};
