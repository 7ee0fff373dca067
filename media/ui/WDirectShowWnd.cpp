/*
 * Builds the file-playing window around a state it owns or one lent to it, and stops the file as
 * it goes.
 */
#include "media/ui/WDirectShowWnd.h"

WDirectShowWnd::WDirectShowWnd(QWidget* parent)
    : WDirectShowWnd(std::make_unique<SDirectShowWindow>(CPixelLayout::kXRGB32), parent)
{
}

WDirectShowWnd::WDirectShowWnd(std::unique_ptr<SDirectShowWindow> state, QWidget* parent)
    : WDirectShowWnd(*state, parent)
{
    // The base refers to the object, not to this pointer, so the move leaves it valid.
    m_owned = std::move(state);
}

WDirectShowWnd::WDirectShowWnd(SDirectShowWindow& part, QWidget* parent)
    : WVideoWnd(part, parent), m_file(part)
{
    setObjectName("DirectShowMovieController");
}

WDirectShowWnd::~WDirectShowWnd()
{
    // The file's sound ends with the window.
    m_file.Stop();
}
