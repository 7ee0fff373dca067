// The Movie window's video windows: black child widgets that show the picture of their video window
// state (media/SVideoWindow.h) in step with the sound clock. WVideoWnd is what the three kinds
// share: while something plays, a precise timer services the state and asks for the picture of
// the current time, and repaints only when it changed; at rest the timer stands still (Wake starts
// it, WPlaybackTimer). Pictures come decoded ahead, in the screen's pixel layout and at the size
// they are drawn at, so painting one copies nothing. A released right mouse button also reaches
// the parent window (once, as the same event). A new non-empty size lays out the kind's content.
//
// The kinds: WQTMovieWnd (a movie controller plays the document movie), WDirectShowWnd (the window
// plays a video file) and WHybridMovieWnd (a WQTMovieWnd whose file-player part shows the file's
// picture over it). Create makes the window of a kind.
#pragma once

#include "media/SVideoWindow.h"
#include "media/ui/WPlaybackTimer.h"

#include <QImage>
#include <QWidget>

#include <cstdint>

class SMovieController;

class WVideoWnd : public QWidget
{
public:
    /** Child id of the media-layer kind, and of the kinds that play a file. */
    static constexpr int kMovieControllerId = 181;
    static constexpr int kFilePlayerId = 246;

    /** The window of the kind: kind 0 WQTMovieWnd, kind 1 WDirectShowWnd, kind 2 WHybridMovieWnd;
        the controller kinds play through `controller` (not owned). */
    static WVideoWnd* Create(SVideoWindow::Kind kind, SMovieController& controller, QWidget* parent);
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
    /** `state` is the kind's, owned by the derived window (it outlives every call made here). */
    WVideoWnd(SVideoWindow& state, QWidget* parent);
    /** Lays out the kind's content for the window's new size. */
    virtual void LayoutContent() {}
    /** Whether this window draws the picture itself (the hybrid's part draws it). */
    virtual bool DrawsPicture() const { return true; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /** Tells the state the size the picture is drawn at in the window as it is now. */
    void FitPicture();

    SVideoWindow& m_state;
    WPlaybackTimer m_timer;
    CVideoDecodeAhead::Picture m_frame;
    QSize m_fitted;
    QImage m_picture;
    int64_t m_shown = 0;
};
