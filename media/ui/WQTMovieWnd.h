// Kind 0 of the video windows: a movie controller plays the document movie; the window shows the
// picture of the movie's video at the controller's time, above the controller's 17-pixel bar when
// that is shown. Made for a controller, which it tells that it shows the picture itself; as it
// goes, the controller stops.
#pragma once

#include "media/ui/WVideoWnd.h"

#include <memory>

class WQTMovieWnd : public WVideoWnd
{
public:
    WQTMovieWnd(SMovieController& controller, QWidget* parent);
    ~WQTMovieWnd() override;

    SQTMovieWindow& QTState() { return m_qt; }

protected:
    /** For a window whose state is a kind-0 state of its own (the hybrid window). */
    WQTMovieWnd(SQTMovieWindow& state, SMovieController& controller, QWidget* parent);
    /** The movie area is the client area less its bottom 17 pixels; with the bar shown the
        controller gets that area and the strip below it, else only the area. */
    void LayoutContent() override;

private:
    WQTMovieWnd(std::unique_ptr<SQTMovieWindow> state, SMovieController& controller, QWidget* parent);

    std::unique_ptr<SQTMovieWindow> m_owned;  // none when a derived window owns the state
    SQTMovieWindow& m_qt;
    SMovieController& m_controller;           // not owned; outlives the window
};
