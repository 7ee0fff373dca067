/*
 * Ties a movie controller to a window state, divides the client area between picture and bar, and
 * stops the controller at the end.
 */
#include "media/ui/WQTMovieWnd.h"

#include "media/SMovieController.h"

WQTMovieWnd::WQTMovieWnd(SMovieController& controller, QWidget* parent)
    : WQTMovieWnd(std::make_unique<SQTMovieWindow>(CPixelLayout::kXRGB32), controller, parent)
{
}

WQTMovieWnd::WQTMovieWnd(std::unique_ptr<SQTMovieWindow> state, SMovieController& controller, QWidget* parent)
    : WQTMovieWnd(*state, controller, parent)
{
    m_owned = std::move(state);
}

WQTMovieWnd::WQTMovieWnd(SQTMovieWindow& state, SMovieController& controller, QWidget* parent)
    : WVideoWnd(state, parent), m_qt(state), m_controller(controller)
{
    setObjectName("MovieController");
    m_qt.SetController(&controller);
    // A derived constructor runs later and may set this again, as the hybrid's does.
    controller.SetBarOnly(false);  // this window shows the movie's picture
}

WQTMovieWnd::~WQTMovieWnd()
{
    // The controller outlives the window, so it is stopped explicitly.
    m_controller.Stop();
}

void WQTMovieWnd::LayoutContent()
{
    const SRect movie{0, 0, width(), std::max(0, height() - SVideoWindow::kBarHeight)};
    // In a 320 by 240 client area the movie ends at 223 and the bar takes 223 to 240.
    if (m_qt.IsControllerVisible())
        m_controller.SetRects(movie, SRect{0, movie.bottom, width(), height()});
    else
        m_controller.SetMovieRect(movie);
}
