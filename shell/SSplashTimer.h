// When the splash window goes: it stays at least three seconds after it was created; a hide that
// comes earlier waits for that time, one that comes later ends it at once; while Shift is held the
// window stays, looking again every 100 ms; a key or mouse button on the window ends the minimum
// time early; a question the program asks ends the window at once. The window
// (shell/ui/WSplashWindow.h) owns one machine and carries out its requests; Shift is read through
// the clock service. No Qt here.
#pragma once

class SSplashTimer
{
public:
    enum : int {
        kTimerId = 9876,      // IDT_SPLASH
        kMinimumMs = 3000,    // the shortest showing of the window
        kShiftRetestMs = 100  // the look at Shift while it keeps the window
    };

    /** What the window does for the machine. */
    class Window
    {
    public:
        virtual ~Window() = default;
        virtual void StartTimer(int milliseconds) = 0;
        virtual void StopTimer() = 0;
        /** Takes the mouse and becomes the active window, so the next click reaches it. */
        virtual void CaptureAndActivate() = 0;
        /** Destroys the window (and its object). */
        virtual void Destroy() = 0;
    };

    explicit SSplashTimer(Window& window) : m_window(window) {}

    /** The window was created: the three-second timer starts. */
    void Created();
    /** The program is ready: the window goes now, or when its time is up. */
    void Hide();
    /** The running timer fired. */
    void OnTimer();
    /** A key or mouse button was pressed or released on the window. */
    void OnInput();
    /** A question is about to be asked: the window goes at once, whatever its time or Shift, so
        that it never covers the question. */
    void GiveWay();

    bool IsTimerRunning() const { return m_timerRunning; }
    bool IsHideRequested() const { return m_hideRequested; }
    bool IsGone() const { return m_gone; }

private:
    void StartTimer(int milliseconds);
    void StopTimer();
    /** The hide is due: the window goes unless Shift is held, then it looks again shortly. */
    void GoUnlessShift();

    Window& m_window;
    bool m_timerRunning = false;
    bool m_hideRequested = false;
    bool m_gone = false;
};
