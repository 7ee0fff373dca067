#include "library/SCuePreview.h"

SCuePreview::SCuePreview(SLocationCore& locations, SPrefsCore& prefs, SCuePreviewWindow* window, SWindowRef ownerWindow,
                         SInternetBase* internet)
    : SCuePreviewBase(locations, prefs, ownerWindow, internet), m_window(window)
{
}

SCuePreview::~SCuePreview()
{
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
    if (GetMovie())
        GetMovie()->Stop();
    m_window->HideWindow();
    m_window->SetMovie(nullptr);
    m_shown = false;
}

SCuePreview::State SCuePreview::GetState() const
{
    if (!m_shown || !GetMovie())
        return State::Hidden;
    return GetMovie()->IsPlaying() ? State::Playing : State::Shown;
}

bool SCuePreview::PlayFromCurrent()
{
    if (GetState() == State::Hidden)
        return false;
    SMovieEdit& movie = *GetMovie();
    if (!movie.IsPlaying()) {
        if (movie.GetTime() >= movie.GetDuration())
            movie.SetTime(0);
        movie.Play(-1, 0);
        movie.Task();
    }
    return movie.IsPlaying();
}

bool SCuePreview::StopPlaying()
{
    if (GetState() == State::Hidden)
        return false;
    return GetMovie()->Stop();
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
    if (GetState() == State::Playing)
        GetMovie()->Task();
}
