// The preview player's window over the preview area of its dialog: the movie window (a WQTMovieWnd)
// whose movie controller plays the preview movie, under a bar with a play/stop button and the play
// position. It shows itself while it holds a movie, services the controller while it plays (its
// sound goes out through the media layer's sound output) and hands the button to the preview's
// transport.
#pragma once

#include "library/SCuePreview.h"
#include "media/SMovieController.h"

#include <QTimer>
#include <QWidget>

class QProgressBar;
class QToolButton;
class WQTMovieWnd;

class WCuePreviewWnd : public QWidget, public SCuePreviewWindow
{
    Q_OBJECT
public:
    explicit WCuePreviewWnd(QWidget* parent = nullptr);
    ~WCuePreviewWnd() override;

    /** The preview whose transport the button drives (not owned; none: the button does nothing). */
    void SetPreview(SCuePreview* preview) { m_preview = preview; }
    SMovieEdit* Movie() const { return m_movie; }
    /** The movie window, which shows the preview movie through its controller. */
    WQTMovieWnd& MovieWindow() const { return *m_video; }

    // SCuePreviewWindow
    /** None when the toolbox controller could not be made: the preview then plays the movie itself. */
    SMovieController* GetController() override;
    void SetMovie(SMovieEdit* movie) override;
    void Raise() override { raise(); }
    void HideWindow() override { hide(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /** Shows the state of the movie (button, position) now. */
    void UpdateState();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Tick();

    SCuePreview* m_preview = nullptr;  // not owned
    SMovieEdit* m_movie = nullptr;     // the preview's, shown here
    SMovieController m_controller;     // outlives the movie window, which uses it
    WQTMovieWnd* m_video;
    QWidget* m_bar;
    QToolButton* m_button;
    QProgressBar* m_position;
    QTimer m_timer;
};
