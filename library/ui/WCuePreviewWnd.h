// The preview player's window: a play/stop button and the play position of the preview movie, over
// the preview area of its dialog. It shows itself while it holds a movie, services the movie while
// it plays (its sound goes out through the media layer's sound output) and hands the button to the
// preview's transport.
#pragma once

#include "library/SCuePreview.h"

#include <QTimer>
#include <QWidget>

class QProgressBar;
class QToolButton;

class WCuePreviewWnd : public QWidget, public SCuePreviewWindow
{
    Q_OBJECT
public:
    explicit WCuePreviewWnd(QWidget* parent = nullptr);
    ~WCuePreviewWnd() override;

    /** The preview whose transport the button drives (not owned; none: the button does nothing). */
    void SetPreview(SCuePreview* preview) { m_preview = preview; }
    SMovieEdit* Movie() const { return m_movie; }

    // SCuePreviewWindow
    void SetMovie(SMovieEdit* movie) override;
    void Raise() override { raise(); }
    void HideWindow() override { hide(); }

    /** Shows the state of the movie (button, position) now. */
    void UpdateState();

private:
    void Tick();

    SCuePreview* m_preview = nullptr;  // not owned
    SMovieEdit* m_movie = nullptr;     // the preview's, shown here
    QToolButton* m_button;
    QProgressBar* m_position;
    QTimer m_timer;
};
