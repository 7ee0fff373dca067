/*
 * Builds the child window around one movie-controller video view, which is both its content and
 * its registered video window.
 */
#include "shell/ui/WMovieFrame.h"

#include "media/ui/WVideoWnd.h"

WMovieFrame::WMovieFrame(QMdiArea& client) : WChildFrame(EAppWindow::kMovie, "Movie Window", client)
{
    setObjectName("MovieWindow");
    auto* video = new WVideoWnd(SVideoWindow::kMovieController, nullptr);
    video->setObjectName("MovieVideo");
    setWidget(video);
    SetVideoWindow(video);
}
