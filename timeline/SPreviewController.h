// The Blocks window's preview of the chosen sound file without its window: a play/stop button and a
// position slider over the preview's movie controller. The slider runs 0..kSteps over the movie's
// duration; dragging it moves the controller, and while the movie plays the slider follows it.
#pragma once

#include <cstdint>

class SMovieController;

class SPreviewController
{
public:
    static constexpr int32_t kSteps = 1000;

    /** The controller is not owned; none shows a disabled bar. */
    explicit SPreviewController(SMovieController* controller = nullptr) : m_controller(controller) {}
    void SetController(SMovieController* controller) { m_controller = controller; }

    /** A movie with a length is there to play. */
    bool IsEnabled() const;
    bool IsPlaying() const;
    /** Plays from the current time, or stops; whether it plays now. */
    bool TogglePlay();
    /** The slider position of the controller's time. */
    int32_t GetPosition() const;
    /** The user moved the slider: the controller goes to that time. */
    void MoveTo(int32_t position);

private:
    int32_t Duration() const;

    SMovieController* m_controller;
};
