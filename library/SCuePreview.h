// The preview player of the music finder and the search wizard's cue page: the preview of
// SCuePreviewBase shown in a small player window of the dialog, with the transport the dialogs
// drive (play from the current time, stop, toggle) through the window's movie controller. The
// player is hidden (no movie in the window), shown and stopped, or playing. Without a window every
// request is ignored. The window is an interface, so the rules are tested without a display;
// library/ui/WCuePreviewWnd is the widget.
// User-interface thread only.
#pragma once

#include "library/SCuePreviewBase.h"

class SMovieController;

/** The player window of a preview: shows a movie with its control bar. */
class SCuePreviewWindow
{
public:
    virtual ~SCuePreviewWindow() = default;
    /** The movie controller of the window, which plays the movie it shows; none: the preview plays
        the movie itself. */
    virtual SMovieController* GetController() { return nullptr; }
    /** Shows the movie in the window (shown when it gets one); none lets go and hides it. */
    virtual void SetMovie(SMovieEdit* movie) = 0;
    /** Brings the window above its siblings without moving, sizing or activating it. */
    virtual void Raise() = 0;
    /** Hides the window (its movie stays set until SetMovie). */
    virtual void HideWindow() = 0;
};

class SCuePreview : public SCuePreviewBase
{
public:
    enum class State { Hidden, Shown, Playing };

    /** A preview in the window (not owned; none: every request is ignored). */
    SCuePreview(SLocationCore& locations, SPrefsCore& prefs, SCuePreviewWindow* window, SWindowRef ownerWindow,
                SInternetBase* internet = nullptr);
    /** The window lets go of the movie first, then the preview stops. */
    ~SCuePreview() override;

    /** The window lets go of the movie, then the preview stops and releases it. */
    void Stop() override;
    /** Hands the movie to the window and raises it. */
    void Show() override;
    /** Hides the window and takes the movie out of it (the preview keeps the movie). */
    void Hide() override;

    bool HasWindow() const { return m_window != nullptr; }
    /** The window's movie controller, through which the transport below plays; none without one. */
    SMovieController* GetController() const { return m_window ? m_window->GetController() : nullptr; }
    State GetState() const;

    // Transport of the shown movie; nothing when hidden or without a window.
    /** Plays from the current time (from the start once it reached its end). */
    bool PlayFromCurrent();
    bool StopPlaying();
    /** Stops when playing, else plays from the current time; whether it plays afterwards. */
    bool TogglePlay();
    bool IsPlaying() const;
    /** Services the playing movie once (the window's timer calls it). */
    void Service();

private:
    /** What plays: the window's controller, else the movie itself. */
    SMovieEdit* Player() const;

    SCuePreviewWindow* m_window;  // not owned
    bool m_shown = false;
};
