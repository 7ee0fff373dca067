// Kind 2 of the video windows: a WQTMovieWnd whose controller plays the document movie (it shows
// only its bar) while its file-player part, a WDirectShowWnd it makes with itself and deletes as it
// goes, shows the video file's picture over the picture area and follows the controller's actions.
#pragma once

#include "media/ui/WQTMovieWnd.h"

#include <memory>

class WDirectShowWnd;

class WHybridMovieWnd : public WQTMovieWnd
{
public:
    WHybridMovieWnd(SMovieController& controller, QWidget* parent);
    ~WHybridMovieWnd() override;

    SHybridMovieWindow& HybridState() { return *m_hybrid; }
    WDirectShowWnd& PartWindow() { return *m_part; }

protected:
    /** The part is shown; the controller gets the whole client area; the part lies over the
        picture area (the client area less the bar's 17 pixels). */
    void LayoutContent() override;
    /** The part draws the picture. */
    bool DrawsPicture() const override { return false; }

private:
    WHybridMovieWnd(std::unique_ptr<SHybridMovieWindow> state, SMovieController& controller, QWidget* parent);

    std::unique_ptr<SHybridMovieWindow> m_hybrid;
    WDirectShowWnd* m_part = nullptr;  // a child window
};
