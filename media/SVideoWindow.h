// What the Movie window's video window does, apart from drawing: one window that shows a movie in
// one of three ways.
//   kind 0: a movie controller plays the document movie (sound and the reference video's tracks);
//           the picture shown is the one at the controller's time;
//   kind 1: the window plays a video file by itself, on its own clock (the file player);
//   kind 2: a movie controller plays the document movie while the window shows the picture of a
//           video file, following the controller's actions (play, stop, go to time) with its time
//           offset, and the controller's clock while it plays: picture and sound stay in step.
// Kind 1's operations follow the stand-in player's rules (times cut to its duration, nothing while
// inactive, volume in 1/100 dB); kinds 0 and 2 pass transport to the controller.
// Kinds 1 and 2 also play the video file's own sound through the program's sound output
// (platform/audio/CMoviePlayback.h) at the window's volume; while it sounds, the file player's clock
// is the sound's (the frames the output has taken), so the picture stays in step with what is heard.
// Pictures are decoded ahead on a worker thread (platform/movie/CVideoDecodeAhead.h).
// The widget (media/ui/WVideoWnd.h) draws the picture of PictureTime, forwards input and calls
// Idle on its timer. Times are samples at 44100 per second. User-interface thread only.
#pragma once

#include "media/SMovieActionNotify.h"
#include "platform/movie/CVideoDecodeAhead.h"

#include <cstdint>
#include <memory>
#include <string>

class CMovie;
class SMovieController;
class SMovieWrapper;

class SVideoWindow : public SMovieActionNotify
{
public:
    enum Kind : int { kMovieController = 0, kFilePlayer = 1, kHybrid = 2 };
    static constexpr int32_t kBarHeight = 17;       // the controller's bar below the picture
    static constexpr int32_t kSilentVolume = -3500; // 1/100 dB

    /** `layout`: how the pictures' pixels are laid out. */
    explicit SVideoWindow(Kind kind, CPixelLayout layout = CPixelLayout::kRGBA);
    SVideoWindow(const SVideoWindow&) = delete;
    SVideoWindow& operator=(const SVideoWindow&) = delete;
    ~SVideoWindow() override;

    Kind GetKind() const { return m_kind; }
    /** 0 for kind 0, 4 for the kinds that play a file. */
    int GetKindCode() const { return m_kind == kMovieController ? 0 : 4; }
    bool UsesDirectShow() const { return m_kind != kMovieController; }

    /** The controller that plays the document movie (kinds 0 and 2; not owned). */
    void SetController(SMovieController* controller) { m_controller = controller; }
    SMovieController* GetController() const { return m_kind == kFilePlayer ? nullptr : m_controller; }

    /** Kinds 0 and 2: the controller stops, lets go of its movie and takes this one (none: shows
        nothing) without owning it; kind 0 shows the picture of the movie's first video track. False
        without a controller; true for kind 1 (nothing to do). */
    bool SetMovie(SMovieWrapper* movie);
    /** Kinds 1 and 2: opens the video file's picture, and its sound when it has any. False for a
        missing file, a folder or a file without a picture (the picture is then hidden). Kind 2 then
        follows the controller: it goes to the controller's time and becomes the controller's notify
        receiver. True for kind 0. */
    bool OpenFile(const std::string& path);

    // Transport.
    bool SetTime(int32_t samples);
    int32_t GetDuration() const;
    bool Stop();
    bool SetPlayRange(int32_t from, int32_t to);
    bool Play(int32_t from, int32_t to);
    bool TogglePlay();
    /** Moves n samples on (to the end of a file). */
    bool Step(int32_t n);
    bool SetLooping(bool on);
    /** 16.16 fixed point. */
    int32_t GetRate() const;
    bool IsPlaying() const;
    bool Close();
    /** Kind 1 and 2: hiding goes to time 0 first; answers whether the picture was shown before. */
    bool SetVisible(bool shown);
    bool IsVisible() const { return m_shown; }
    bool SetSoundOn(bool on);
    /** Percent 0..100 becomes -(3500 - p x 0.01 x 3500) in 1/100 dB, cut toward zero; stored for
        SetSoundOn. */
    bool SetVolume(int32_t percent);
    int32_t GetVolume() const { return m_volume; }
    /** The volume the file player plays at now: -3500 with the sound off. */
    int32_t GetPlayerVolume() const { return m_playerVolume; }
    /** A volume in 1/100 dB as a movie volume (1/256 units): -3500 and below are silent. */
    static int16_t MovieVolume(int32_t hundredthsOfADecibel);
    /** Whether the window's timer has work: a movie plays, or the file's sound is still running. */
    bool NeedsService() const;
    /** True when the open file's sound plays with the picture. */
    bool HasSound() const { return m_sound != nullptr; }
    /** Services the file's sound (ends it at the end of play); the widget calls it on its timer. */
    void Idle();
    void SetControllerVisible(bool shown) { m_controllerBar = shown; }
    bool IsControllerVisible() const { return m_controllerBar; }

    /** A new client size: true (and stored) when both are at least 1 and differ from the stored
        size; the window then lays out its content. */
    bool OnSize(int width, int height);
    /** The picture's area in a client area of the size: the whole of it, less the controller's bar
        for kind 0 with the bar shown (kind 2: the frame rectangle's). */
    void PictureArea(int width, int height, int& pictureHeight) const;

    // What the controller tells the window (when enabled): play at t, stop, go to t.
    void OnPlay(int32_t time) override;
    void OnStop(int32_t time) override;
    void OnGoToTime(int32_t time) override;

    /** The time (samples) whose picture is shown now. */
    int32_t PictureTime() const;
    /** The picture of PictureTime; false when there is none. `changed` is false when it is the
        picture given last time. */
    bool CurrentPicture(CVideoDecodeAhead::Picture& picture, bool* changed = nullptr);
    /** The size pictures are drawn at (none: their own size); they are decoded at that size. */
    void SetPictureSize(int width, int height) { m_frames.SetOutputSize(width, height); }
    const CVideoDecodeAhead& Frames() const { return m_frames; }
    bool HasPicture() const { return m_frames.IsOpen(); }

private:
    /** The file player's own clock: where it is now. */
    int32_t PlayerTime() const;
    bool FilePart() const { return m_kind != kMovieController; }
    void OpenSound(const std::string& path);
    void CloseSound();
    /** Starts, moves or ends the sound as the player's state says. */
    void ServiceSound();

    Kind m_kind;
    SMovieController* m_controller = nullptr;  // not owned
    CVideoDecodeAhead m_frames;
    std::unique_ptr<CMovie> m_sound;  // the file's sound tracks, none without
    bool m_shown = true;
    // The file player.
    bool m_active = true;
    bool m_playing = false;
    bool m_looping = false;
    int32_t m_position = 0;        // where playing started, or where it stands
    uint32_t m_playStart = 0;      // clock milliseconds when playing started
    int32_t m_rangeFirst = 0;
    int32_t m_rangeLast = -1;      // -1: to the end
    int32_t m_volume = 0;          // 1/100 dB; 0 = full
    int32_t m_playerVolume = 0;
    bool m_controllerBar = false;
    int m_width = 0;
    int m_height = 0;
};
