// An editable movie bound to a movie controller of the toolbox and to a window: the control bar,
// the play position, play selection and looping of the movie the window shows. The movie engine
// (SMovieEngine.h) makes controllers for windows and sees that one plays at a time; the controller
// tells a linked notifier (a video window following it) when it starts, stops, ends or moves, and
// follows what such a notifier tells it (SMovieActionNotify.h). Times are samples.
// User-interface thread only.
#pragma once

#include "foundation/SRect.h"
#include "foundation/SWindowRef.h"
#include "media/SMovieActionNotify.h"
#include "media/SMovieEdit.h"
#include "platform/audio/CMovieController.h"

#include <cstdint>
#include <memory>

class SMovieController : public SMovieEdit, public SMovieActionNotify
{
public:
    static constexpr int32_t kPlayEndedMargin = 13230;   // 0.3 seconds
    static constexpr int32_t kNoMovieDuration = 44100;   // what the bar shows without a movie
    static constexpr int32_t kMinimumMovieHeight = 32;
    static constexpr int32_t kBarHeight = 8;              // the bar alone, under another window's picture

    /** A controller for the window `key` (not yet with a toolbox controller). */
    explicit SMovieController(SWindowRef key);
    /** Attaches the bar again when it had a rectangle of its own, disposes the toolbox controller,
        then the movie. */
    ~SMovieController() override;

    // Movie operations, through the toolbox controller.
    /** The controller's current time; 0 without a controller or movie. */
    int32_t GetTime() const override;
    /** Goes to the time (0 or less goes to 1). */
    void SetTime(int32_t samples) override;
    /** The selection from..to (duration to - from); the selection does not play by itself. */
    virtual void SetPlayRange(int32_t from, int32_t to);
    void OnMovieTaken() override;
    /** Stops, takes the movie (owned or borrowed) and shows it. */
    using SMovieWrapper::TakeMovie;
    void TakeMovie(CMovie* movie, bool owned) override;
    bool Stop() override;
    /** to != 0 plays the selection from..to starting at from; else from "from" (-1: from the
        current time). */
    void Play(int32_t from, int32_t to) override;
    bool IsPlaying() const override;
    virtual void Idle();
    /** What the controller does when its toolbox controller performs an action (the engine's filter
        calls it); always false, so the toolbox controller carries out every action itself. */
    virtual bool OnControllerAction(int16_t action, intptr_t parameter);
    virtual void OnOtherAction() {}

    // What a linked player tells it.
    void OnPlay(int32_t time) override;
    void OnStop(int32_t time) override;
    void OnGoToTime(int32_t time) override;

    /** Opens the toolbox controller when there is none; false when that fails. */
    bool CreateController(SWindowRef port);
    /** Shows no movie (a duration of one second on the bar). */
    void ReleaseMovie();
    /** Stops when playing, else plays from the current time; whether it plays afterwards. */
    bool TogglePlay();
    void MoveTime(int32_t delta) { SetTime(GetTime() + delta); }
    void SetLooping(bool on);
    /** The play rate, 16.16 fixed point. */
    int32_t GetPlayRate();
    void Draw();
    void SetVisible(bool visible);
    void ShowStepButtons(bool show) { SetControllerFlag(kMCFlagSuppressStepButtons, show); }
    void ShowSpeakerButton(bool show) { SetControllerFlag(kMCFlagSuppressSpeakerButton, show); }
    /** Sets (on) or clears the flag that hides the speaker button. */
    void SetSpeakerButtonFlag(bool on) { SetControllerFlag(kMCFlagSuppressSpeakerButton, !on); }
    /** Showing clears the flag (flags hide parts of the bar), hiding sets it. */
    void SetControllerFlag(int32_t flag, bool show);
    /** The notifier that hears this controller's actions (none: nobody); enables this controller's
        own notify part when one is given. */
    void SetLinkedNotify(SMovieActionNotify* notifier);
    SMovieActionNotify* GetLinkedNotify() const { return m_linked; }

    // Layout (window rectangles).
    void SetRects(const SRect& movieRect, const SRect& controllerRect);
    void SetMovieRect(const SRect& movieRect);
    void AttachWindow(SWindowRef window);
    void Layout();
    /** The picture is shown by another window: the controller shows only its bar. */
    void SetBarOnly(bool barOnly) { m_barOnly = barOnly; }

    /** True when the controller used the event. */
    bool IsPlayerEvent(const CMovieEvent& event);
    /** Hands a message of the window on as an event of the kind `message` (0: time passes, the kind
        the controller acts on; the window handles its bar's own input), carrying `first`, stamped
        with the 17 ms tick clock. True when the controller used it. */
    bool IsPlayerMessage(SWindowRef window, uint32_t message, uintptr_t first, intptr_t second);

    SWindowRef GetKey() const { return m_key; }
    CMovieController* GetControllerInstance() const { return m_controller.get(); }
    SWindowRef GetPort() const { return m_port; }
    const SRect& GetMovieRect() const { return m_movieRect; }
    const SRect& GetControllerRect() const { return m_controllerRect; }
    bool HasSeparateRects() const { return m_separateRects; }

private:
    int DoAction(int16_t action, intptr_t parameter);
    /** The 32-pixel minimum height and, with a movie, its natural box. */
    void FitMovieRect();

    SWindowRef m_key;                            // the window this controller is found by
    std::unique_ptr<CMovieController> m_controller;
    SRect m_movieRect;
    SRect m_controllerRect;
    bool m_barOnly = false;
    bool m_separateRects = false;
    SMovieActionNotify* m_linked = nullptr;      // not owned
    SWindowRef m_port;                           // not owned
};

/** Allows (on) or forbids editing in the controller's toolbox controller (a selection made on its
    bar); nothing without a controller or toolbox controller. */
void EnableControllerEditing(SMovieController* controller, bool on);
