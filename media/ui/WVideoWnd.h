// The Movie window's video window: a black child widget that shows the picture of its video window
// state (media/SVideoWindow.h) in step with the sound clock: while something plays, a precise timer
// services the state and asks for the picture of the current time, and repaints only when it
// changed; at rest the timer stands still (Wake starts it, WPlaybackTimer). Pictures come decoded
// ahead, in the screen's pixel layout and at the size they are drawn at, so painting one copies
// nothing. A released right mouse button also reaches the parent window (once, as the same event).
// The state decides everything else.
#pragma once

#include "media/SVideoWindow.h"
#include "media/ui/WPlaybackTimer.h"

#include <QImage>
#include <QWidget>

#include <cstdint>

class WVideoWnd : public QWidget
{
public:
    /** Child id of the media-layer kind, and of the kinds that play a file. */
    static constexpr int kMovieControllerId = 181;
    static constexpr int kFilePlayerId = 246;

    WVideoWnd(SVideoWindow::Kind kind, QWidget* parent);
    ~WVideoWnd() override;

    SVideoWindow& State() { return m_state; }
    /** Asks for the picture of the current time now; true when a new one is shown. */
    bool Tick();
    /** Repaints at once. */
    void Refresh();
    /** Something may have started playing: the timer runs while it plays. */
    void Wake() { m_timer.Wake(); }

    /** Pictures decoded and pictures shown since the window was made. */
    int64_t DecodedFrames() const { return m_state.Frames().DecodedFrames(); }
    int64_t ShownFrames() const { return m_shown; }
    /** The picture last shown (null when none). */
    const QImage& Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SVideoWindow m_state;
    WPlaybackTimer m_timer;
    /** Tells the state the size the picture is drawn at in the window as it is now. */
    void FitPicture();

    CVideoDecodeAhead::Picture m_frame;
    QSize m_fitted;
    QImage m_picture;
    int64_t m_shown = 0;
};
