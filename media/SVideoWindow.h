// What the Movie window's video windows do, apart from drawing. A video window shows a movie in one
// of three ways, each its own class:
//   kind 0, SQTMovieWindow: a movie controller plays the document movie (sound and the reference
//           video's tracks); the picture shown is the one at the controller's time;
//   kind 1, SDirectShowWindow: the window plays a video file by itself, on its own clock (the file
//           player);
//   kind 2, SHybridMovieWindow (a kind-0 window): a movie controller plays the document movie while
//           its file-player part shows the picture of a video file, following the controller's
//           actions (play, stop, go to time) with its time offset, and the controller's clock while
//           it plays: picture and sound stay in step.
// SVideoWindow is what the three share: the playback operations with their defaults (false, 0, or
// nothing), the repetition of a controller's actions, the layout rule and the picture of the time.
// The file player follows the stand-in player's rules (times cut to its duration, nothing while
// inactive, volume in 1/100 dB); the controller kinds pass transport to the controller.
// The file player also plays the video file's own sound through the program's sound output
// (platform/audio/CMoviePlayback.h) at the window's volume; while it sounds, its clock is the
// sound's (the frames the output has taken), so the picture stays in step with what is heard.
// Pictures are decoded ahead on a worker thread (platform/movie/CVideoDecodeAhead.h).
// The widgets (media/ui/WVideoWnd.h) draw the picture of PictureTime, forward input and call Idle
// on their timer. Times are samples at 44100 per second. User-interface thread only.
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

    SVideoWindow(const SVideoWindow&) = delete;
    SVideoWindow& operator=(const SVideoWindow&) = delete;
    ~SVideoWindow() override = default;

    virtual Kind GetKind() const = 0;
    /** 0 for kind 0, 4 for the kinds that play a file. */
    int GetKindCode() const { return UsesDirectShow() ? 4 : 0; }
    virtual bool UsesDirectShow() const { return false; }
    /** The controller that plays the document movie (the controller kinds; not owned). */
    virtual SMovieController* GetController() const { return nullptr; }

    /** The controller kinds: the controller stops, lets go of its movie and takes this one (none:
        shows nothing) without owning it. True elsewhere (nothing to do). */
    virtual bool SetMovie(SMovieWrapper* movie);
    /** The kinds that play a file: opens the video file's picture, and its sound when it has any.
        True elsewhere. */
    virtual bool OpenFile(const std::string& path);

    // Transport (false, 0 or nothing by default).
    virtual bool SetTime(int32_t samples);
    virtual int32_t GetDuration() const;
    virtual bool Stop();
    virtual bool SetPlayRange(int32_t from, int32_t to);
    virtual bool Play(int32_t from, int32_t to);
    virtual bool TogglePlay();
    /** Moves n samples on from the window's time (to the end of a file). */
    bool Step(int32_t n);
    virtual bool SetLooping(bool on);
    /** 16.16 fixed point. */
    virtual int32_t GetRate() const;
    virtual bool IsPlaying() const;
    virtual bool Close();
    virtual bool SetVisible(bool shown);
    bool IsVisible() const { return m_shown; }
    virtual bool SetSoundOn(bool on);
    /** Percent 0..100 becomes -(3500 - p x 0.01 x 3500) in 1/100 dB, cut toward zero. */
    virtual bool SetVolume(int32_t percent);
    /** A volume in 1/100 dB as a movie volume (1/256 units): -3500 and below are silent. */
    static int16_t MovieVolume(int32_t hundredthsOfADecibel);
    /** Services what plays by itself (the file's sound); the widget calls it on its timer. */
    virtual void Idle() {}
    /** Whether the window's timer has work: a movie plays, or a sound still runs. */
    virtual bool NeedsService() const { return IsPlaying(); }
    virtual void SetControllerVisible(bool shown) { (void)shown; }
    virtual bool IsControllerVisible() const { return false; }

    /** A new client size: true (and stored) when both are at least 1 and differ from the stored
        size; the window then lays out its content. */
    bool OnSize(int width, int height);
    /** The picture's area in a client area of the size: the whole of it by default. */
    virtual void PictureArea(int width, int height, int& pictureHeight) const;

    // What a controller tells the window (when enabled): play at t, stop, go to t (plus the
    // offset), repeated on the window itself.
    void OnPlay(int32_t time) override;
    void OnStop(int32_t time) override;
    void OnGoToTime(int32_t time) override;

    /** The time (samples) whose picture is shown now. */
    virtual int32_t PictureTime() const = 0;
    /** The picture of PictureTime; false when there is none. `changed` is false when it is the
        picture given last time. */
    bool CurrentPicture(CVideoDecodeAhead::Picture& picture, bool* changed = nullptr);
    /** The size pictures are drawn at (none: their own size); they are decoded at that size. */
    void SetPictureSize(int width, int height) { PictureFrames().SetOutputSize(width, height); }
    const CVideoDecodeAhead& Frames() const { return const_cast<SVideoWindow*>(this)->PictureFrames(); }
    bool HasPicture() const { return Frames().IsOpen(); }
    /** Where the window's pictures come from. */
    virtual CVideoDecodeAhead& PictureFrames() = 0;

protected:
    SVideoWindow() = default;
    /** Whether a picture is shown at all (a movie or file is there and the window is not hidden). */
    virtual bool ShowsPicture() const { return m_shown; }

    bool m_shown = true;
    int m_width = 0;
    int m_height = 0;
};

/** Kind 0: a movie controller plays the document movie and the picture of its first video track
    is shown at the controller's time, above the controller's 17-pixel bar when that is shown. */
class SQTMovieWindow : public SVideoWindow
{
public:
    /** `layout`: how the pictures' pixels are laid out. */
    explicit SQTMovieWindow(CPixelLayout layout = CPixelLayout::kRGBA) : m_frames(layout) {}

    Kind GetKind() const override { return kMovieController; }
    /** The controller (not owned; none: every operation says no). */
    void SetController(SMovieController* controller) { m_controller = controller; }
    SMovieController* GetController() const override { return m_controller; }

    /** False without a controller. Stops, lets go of the old movie, takes this one; shows the
        picture of the movie's first video track. */
    bool SetMovie(SMovieWrapper* movie) override;

    bool SetTime(int32_t samples) override;
    /** The controller's duration. */
    int32_t GetDuration() const override;
    bool Stop() override;
    bool SetPlayRange(int32_t from, int32_t to) override;
    bool Play(int32_t from, int32_t to) override;
    bool TogglePlay() override;
    bool SetLooping(bool on) override;
    int32_t GetRate() const override;
    bool IsPlaying() const override;
    /** The controller lets go of its movie. */
    bool Close() override;
    bool SetVisible(bool shown) override;
    void SetControllerVisible(bool shown) override { m_controllerBar = shown; }
    bool IsControllerVisible() const override { return m_controllerBar; }
    /** Less the controller's bar while it is shown. */
    void PictureArea(int width, int height, int& pictureHeight) const override;
    int32_t PictureTime() const override;

    CVideoDecodeAhead& PictureFrames() override { return m_frames; }

protected:
    SMovieController* m_controller = nullptr;  // not owned
    bool m_controllerBar = false;

private:
    CVideoDecodeAhead m_frames;
};

/** Kind 1: the file player. It plays a video file on its own clock (the file's sound's while that
    sounds); times are cut to the file, and nothing moves while it is inactive (hidden). */
class SDirectShowWindow : public SVideoWindow
{
public:
    explicit SDirectShowWindow(CPixelLayout layout = CPixelLayout::kRGBA);
    ~SDirectShowWindow() override;

    Kind GetKind() const override { return kFilePlayer; }
    bool UsesDirectShow() const override { return true; }

    /** False for a missing file, a folder or a file without a picture (the picture is then
        hidden). */
    bool OpenFile(const std::string& path) override;

    bool SetTime(int32_t samples) override;
    int32_t GetDuration() const override;
    bool Stop() override;
    bool SetPlayRange(int32_t from, int32_t to) override;
    bool Play(int32_t from, int32_t to) override;
    bool TogglePlay() override;
    bool SetLooping(bool on) override;
    /** The file plays at rate 1.0. */
    int32_t GetRate() const override { return 1; }
    bool IsPlaying() const override;
    /** Stops and hides the picture. */
    bool Close() override;
    /** Hiding goes to time 0 first; answers whether the picture was shown before. */
    bool SetVisible(bool shown) override;
    bool SetSoundOn(bool on) override;
    bool SetVolume(int32_t percent) override;
    int32_t GetVolume() const { return m_volume; }
    /** The volume the file plays at now: -3500 with the sound off. */
    int32_t GetPlayerVolume() const { return m_playerVolume; }
    /** True when the open file's sound plays with the picture. */
    bool HasSound() const { return m_sound != nullptr; }
    /** Services the file's sound (ends it at the end of play). */
    void Idle() override;
    bool NeedsService() const override;
    int32_t PictureTime() const override;

    /** As the part of a hybrid window: while the controller plays and this part follows it, the
        picture goes by the controller's clock (plus the offset). None: by its own clock. */
    void FollowClockOf(SMovieController* controller) { m_clock = controller; }

    CVideoDecodeAhead& PictureFrames() override { return m_frames; }

private:
    /** The file player's own clock: where it is now. */
    int32_t PlayerTime() const;
    void OpenSound(const std::string& path);
    void CloseSound();
    /** Starts, moves or ends the sound as the player's state says. */
    void ServiceSound();

    CVideoDecodeAhead m_frames;
    std::unique_ptr<CMovie> m_sound;  // the file's sound tracks, none without
    SMovieController* m_clock = nullptr;  // not owned
    bool m_active = true;
    bool m_playing = false;
    bool m_looping = false;
    int32_t m_position = 0;        // where playing started, or where it stands
    uint32_t m_playStart = 0;      // clock milliseconds when playing started
    int32_t m_rangeFirst = 0;
    int32_t m_rangeLast = -1;      // -1: to the end
    int32_t m_volume = 0;          // 1/100 dB; 0 = full
    int32_t m_playerVolume = 0;
};

/** Kind 2: a kind-0 window whose controller plays the document movie (its sound only) while its
    file-player part shows the video file's picture. Opening a file gives the controller the
    part's notify part as its action receiver; transport, volume and closing go to the part; the
    rate and the playing state are the controller's. The bar stays visible below the picture. */
class SHybridMovieWindow : public SQTMovieWindow
{
public:
    explicit SHybridMovieWindow(CPixelLayout layout = CPixelLayout::kRGBA);
    /** The controller no longer tells the part anything. */
    ~SHybridMovieWindow() override;

    Kind GetKind() const override { return kHybrid; }
    bool UsesDirectShow() const override { return true; }
    SDirectShowWindow& Part() { return m_part; }
    const SDirectShowWindow& Part() const { return m_part; }

    /** As kind 0, without showing the movie's own picture. */
    bool SetMovie(SMovieWrapper* movie) override;
    /** The part opens the file; it goes to the controller's time and hears the controller's
        actions. The part's answer. */
    bool OpenFile(const std::string& path) override;

    bool SetTime(int32_t samples) override { return m_part.SetTime(samples); }
    int32_t GetDuration() const override { return m_part.GetDuration(); }
    bool Stop() override { return m_part.Stop(); }
    bool SetPlayRange(int32_t from, int32_t to) override { return m_part.SetPlayRange(from, to); }
    bool Play(int32_t from, int32_t to) override { return m_part.Play(from, to); }
    bool TogglePlay() override { return m_part.TogglePlay(); }
    bool SetLooping(bool on) override { return m_part.SetLooping(on); }
    bool Close() override { return m_part.Close(); }
    bool SetVisible(bool shown) override { return m_part.SetVisible(shown); }
    bool SetSoundOn(bool on) override { return m_part.SetSoundOn(on); }
    bool SetVolume(int32_t percent) override { return m_part.SetVolume(percent); }
    void Idle() override { m_part.Idle(); }
    bool NeedsService() const override { return IsPlaying() || m_part.NeedsService(); }
    /** The whole client area's picture less the bar (the part lies over the frame less 17). */
    void PictureArea(int width, int height, int& pictureHeight) const override;
    int32_t PictureTime() const override { return m_part.PictureTime(); }
    CVideoDecodeAhead& PictureFrames() override { return m_part.PictureFrames(); }

protected:
    /** The movie is there and the part shows the file's picture. */
    bool ShowsPicture() const override { return m_shown && m_part.IsVisible(); }

private:
    SDirectShowWindow m_part;
};
