// A window's fast timer that runs only while there is something for it to do: while the movie it
// services plays (or a drag is under way). At rest it stands still, so that a program left alone
// wakes for the main window's 100 ms tick and little else. Whatever may have started playback wakes
// it: the window's own transport at once, and the main window's tick (WakeAll) for playback that
// started elsewhere (a command of the document, the movie engine). Each tick services, then stops
// the timer when nothing is busy any more; the tick that sees the end still services once.
#pragma once

#include <QTimer>

#include <functional>

class WPlaybackTimer : public QTimer
{
    Q_OBJECT
public:
    /** `service` runs on every tick; `busy` says whether the timer should keep running. */
    WPlaybackTimer(int milliseconds, std::function<void()> service, std::function<bool()> busy, QObject* parent);

    /** Starts the timer when it is busy (nothing otherwise, and nothing when it runs). */
    void Wake();
    /** Wakes every playback timer among the object's descendants. */
    static void WakeAll(const QObject& root);

private:
    void OnTick();

    std::function<void()> m_service;
    std::function<bool()> m_busy;
};
