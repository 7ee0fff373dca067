/*
 * Combines a controller window and a child file player over one hybrid state, the child laid above
 * the bar.
 */
#include "media/ui/WHybridMovieWnd.h"

#include "media/SMovieController.h"
#include "media/ui/WDirectShowWnd.h"

WHybridMovieWnd::WHybridMovieWnd(SMovieController& controller, QWidget* parent)
    : WHybridMovieWnd(std::make_unique<SHybridMovieWindow>(CPixelLayout::kXRGB32), controller, parent)
{
}

// The base is initialised before m_hybrid, so *state is read before the pointer is moved away.
WHybridMovieWnd::WHybridMovieWnd(std::unique_ptr<SHybridMovieWindow> state, SMovieController& controller,
                                 QWidget* parent)
    : WQTMovieWnd(*state, controller, parent), m_hybrid(std::move(state))
{
    setObjectName("HybridMovieController");
    // Must follow the base constructor, which has just set this to false.
    controller.SetBarOnly(true);  // the part shows the picture; the controller its bar and sound
    m_part = new WDirectShowWnd(m_hybrid->Part(), this);
    m_part->show();
}

WHybridMovieWnd::~WHybridMovieWnd()
{
    // The part goes before the state it shows.
    delete m_part;
    m_part = nullptr;
}

void WHybridMovieWnd::LayoutContent()
{
    m_part->show();
    if (SMovieController* controller = m_hybrid->GetController())
        controller->SetMovieRect(SRect{0, 0, width(), height()});
    // A client height of 240 leaves the part 223; one below 17 leaves it 0.
    m_part->setGeometry(0, 0, width(), std::max(0, height() - SVideoWindow::kBarHeight));
}
