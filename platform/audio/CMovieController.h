// The movie controller of our movie toolbox (component type 'play'): the transport of one movie
// shown in a window. It performs actions by number (play, go to time, selection, looping, flags,
// volume ...), lets an action filter see each action first, plays the movie through the sound
// output (CMoviePlayback.h) and follows its clock when idled, and reports a play that reaches the
// end of the movie (or of the selection it plays) as a play action with the rate 0. Its bar is
// drawn by the window that shows it; here it keeps the bar's state (rectangles, visibility, flags).
//
// User-interface thread only. No call waits.
#pragma once

#include "platform/movie/CComponents.h"
#include "platform/movie/CMovie.h"

#include <cstdint>
#include <functional>
#include <memory>

/** Controller actions; parameters as noted. */
enum CMovieControllerAction : int16_t {
    kMCActionPlay = 8,                  // rate, 16.16 fixed (0 stops)
    kMCActionGoToTime = 12,             // const CMovieTimeRecord*
    kMCActionSetVolume = 14,            // volume, 1/256 units
    kMCActionSetLooping = 21,           // bool
    kMCActionSetSelectionBegin = 29,    // const CMovieTimeRecord*
    kMCActionSetSelectionDuration = 30, // const CMovieTimeRecord*
    kMCActionSetPlaySelection = 34,     // bool: play only the selection
    kMCActionSetUseBadge = 36,          // bool
    kMCActionSetFlags = 38,             // the flags
    kMCActionGetFlags = 39,             // int32_t* receives the flags
    kMCActionGetPlayRate = 42,          // int32_t* receives the rate
    kMCActionPrerollAndPlay = 55,       // rate, 16.16 fixed
    kMCActionOther = 60,
};

/** Controller flags: parts of the bar that are hidden. */
enum : int32_t { kMCFlagSuppressStepButtons = 2, kMCFlagSuppressSpeakerButton = 4 };
/** Information flag: the movie plays. */
constexpr uint32_t kMCInfoIsPlaying = 0x40;

/** A time with its scale, as actions that take times pass them. */
struct CMovieTimeRecord
{
    int64_t value = 0;
    int32_t scale = 0;
};

/** An event handed to the controller; kind 0 is the null event (time passes). */
struct CMovieEvent
{
    int16_t what = 0;
    uint32_t message = 0;
    uint32_t when = 0;
    int16_t modifiers = 0;
};

/** Window rectangle in the toolbox's order (16-bit top, left, bottom, right). */
struct CMovieRect
{
    int16_t top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const CMovieRect&) const = default;
};

class CMovieController;

/** Sees every action before the controller performs it; true means "handled", and the controller
    then does nothing more. */
using CMovieActionFilter =
    std::function<bool(CMovieController* controller, int16_t action, intptr_t parameter, intptr_t refCon)>;

class CMovieController
{
public:
    CMovieController() = default;
    ~CMovieController();
    CMovieController(const CMovieController&) = delete;
    CMovieController& operator=(const CMovieController&) = delete;

    void SetActionFilter(CMovieActionFilter filter, intptr_t refCon);
    /** Performs an action (the filter first). 0, or kMovieParamErr for an action it does not know
        or a missing parameter. */
    int DoAction(int16_t action, intptr_t parameter);
    /** kMCInfoIsPlaying while the movie plays. */
    uint32_t GetInfoFlags() const;

    /** Shows the movie (none: no movie) at the point of the window that draws the bar (the media
        layer's controller knows the window); stops what played before. */
    void SetMovie(CMovie* movie, int16_t x, int16_t y);
    void RemoveAllMovies() { SetMovie(nullptr, 0, 0); }
    CMovie* GetMovie() const { return m_movie; }
    /** The movie changed (edited, another duration): the sound starts again from the current time. */
    void MovieChanged();
    /** The duration the bar shows while there is no movie (movie time). */
    void SetDuration(int64_t duration) { m_duration = duration; }
    /** The movie's duration, or the one set while there is none. */
    int64_t GetDuration() const;
    /** The movie's current time, following the sound while it plays; 0 without a movie. */
    int64_t GetCurrentTime() const;

    /** Services playback: the movie's time follows the sound; reaching the end stops the play
        (through the filter, as a play action with the rate 0). */
    void Idle();
    /** A null event idles the controller; other events are for the bar the window draws. True when
        the controller used the event. */
    bool IsPlayerEvent(const CMovieEvent& event);

    void EnableEditing(bool on) { m_editing = on; }
    bool IsEditingEnabled() const { return m_editing; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool IsVisible() const { return m_visible; }
    /** Places the movie and the bar; a controller rectangle detaches the bar from the movie. */
    void Position(const CMovieRect* movieRect, const CMovieRect* controllerRect, int32_t flags);
    void SetAttached(bool attached) { m_attached = attached; }
    bool IsAttached() const { return m_attached; }
    CMovieRect GetMovieRect() const { return m_movieRect; }
    CMovieRect GetControllerRect() const { return m_controllerRect; }
    /** Asks the window to draw the bar (counted; the window draws). */
    void Draw() { ++m_draws; }
    int Draws() const { return m_draws; }

    bool IsLooping() const { return m_looping; }
    bool PlaysSelection() const { return m_playSelection; }
    bool UsesBadge() const { return m_useBadge; }
    int32_t GetFlags() const { return m_flags; }

private:
    int Perform(int16_t action, intptr_t parameter);
    void ApplyPlaySelection();

    CMovie* m_movie = nullptr;       // not owned
    CMovieActionFilter m_filter;
    intptr_t m_refCon = 0;
    int64_t m_duration = 0;
    int32_t m_flags = 0;
    bool m_looping = false;
    bool m_playSelection = false;
    bool m_useBadge = true;
    bool m_editing = false;
    bool m_visible = false;
    bool m_attached = true;
    CMovieRect m_movieRect, m_controllerRect;
    int m_draws = 0;
};

/** The movie controller component (type 'play'), registered on first use. */
CComponent MovieControllerComponent();
/** A new controller of the default controller component; none when no such component exists. */
std::unique_ptr<CMovieController> NewMovieController();
