/*
 * Puts the preview's movie into a window it does not own and plays it through the window's
 * controller, or through the movie itself when the window has none. A shown flag and the presence
 * of a movie together give the state, which the transport calls test before they touch a player.
 * The window lets go of the movie before the base class releases it.
 */
#include "library/SCuePreview.h"

#include "media/SMovieController.h"

SCuePreview::SCuePreview(SLocationCore& locations, SPrefsCore& prefs, SCuePreviewWindow* window, SWindowRef ownerWindow,
                         SInternetBase* internet)
    : SCuePreviewBase(locations, prefs, ownerWindow, internet), m_window(window)
{
}

SCuePreview::~SCuePreview()
{
    // Done here because the base destructor runs only after this one; its own Stop then finds no
    // movie and returns.
    if (m_window)
        m_window->SetMovie(nullptr);
    m_window = nullptr;
    m_shown = false;
    SCuePreviewBase::Stop();
}

void SCuePreview::Stop()
{
    // The window lets go before the movie is released, so it never holds a deleted movie.
    if (m_window)
        m_window->SetMovie(nullptr);
    m_shown = false;
    SCuePreviewBase::Stop();
}

void SCuePreview::Show()
{
    if (!m_window)
        return;
    m_window->SetMovie(GetMovie());
    m_window->Raise();
    m_shown = GetMovie() != nullptr;
}

void SCuePreview::Hide()
{
    if (!m_window)
        return;
    // Either one may have been playing, so both are stopped. After a failed open the base still
    // holds a movie that was never shown.
    if (SMovieController* controller = GetController())
        controller->Stop();
    if (GetMovie())
        GetMovie()->Stop();
    m_window->HideWindow();
    m_window->SetMovie(nullptr);
    m_shown = false;
}

SMovieEdit* SCuePreview::Player() const
{
    if (SMovieController* controller = GetController())
        return controller;
    return GetMovie();
}

SCuePreview::State SCuePreview::GetState() const
{
    if (!m_shown || !GetMovie())
        return State::Hidden;
    // Player() cannot be null here, since the test above ensured a movie.
    return Player()->IsPlaying() ? State::Playing : State::Shown;
}

bool SCuePreview::PlayFromCurrent()
{
    if (GetState() == State::Hidden)
        return false;
    SMovieEdit& player = *Player();
    if (!player.IsPlaying()) {
        // At time 600 of a duration of 600 playback restarts from 0; at 599 it goes on from there.
        if (player.GetTime() >= player.GetDuration())
            player.SetTime(0);
        player.Play(-1, 0);
        Service();
    }
    return player.IsPlaying();
}

bool SCuePreview::StopPlaying()
{
    if (GetState() == State::Hidden)
        return false;
    return Player()->Stop();
}

bool SCuePreview::TogglePlay()
{
    if (GetState() == State::Hidden)
        return false;
    if (IsPlaying()) {
        StopPlaying();
        return false;
    }
    return PlayFromCurrent();
}

bool SCuePreview::IsPlaying() const
{
    return GetState() == State::Playing;
}

void SCuePreview::Service()
{
    if (!m_shown || !GetMovie())
        return;
    // The controller is idled even while stopped; a bare movie gets time only while it plays.
    if (SMovieController* controller = GetController())
        controller->Idle();
    else if (GetMovie()->IsPlaying())
        GetMovie()->Task();
}
