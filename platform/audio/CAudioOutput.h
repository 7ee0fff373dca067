// The sound output that playback feeds: interleaved 16-bit stereo frames at 44100 Hz, pulled from a
// callback as the output consumes them. Its frame count since the start is the playback clock: a
// player's position follows what the output has taken, not the wall clock.
//
// One output is installed for the process (like the clock service): by default the SDL2 output;
// tests install a CVirtualAudioOutput and advance it by hand, so playback, stop and position are
// checked without a sound card and without waiting. The SDL2 output calls the pull callback on its
// own thread; the virtual one calls it inside Advance.
#pragma once

#include "platform/SPlatformErrors.h"
#include "platform/StInstalled.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

enum : int {
    kAudioNoErr = 0,
    kErrAudioInit = kErrAudioFirst,       // the audio system could not be started
    kErrAudioOpen = kErrAudioFirst - 1,   // no output device could be opened in the wanted format
};
static_assert(IsInErrorBlock(kErrAudioOpen, kErrAudioFirst));

/** Fills `count` interleaved stereo frames (2 x count values) at `out`. */
using CAudioPull = std::function<void(int16_t* out, int32_t count)>;

class CAudioOutput
{
public:
    static constexpr int32_t kRate = 44100;
    static constexpr int32_t kChannels = 2;

    virtual ~CAudioOutput() = default;

    /** Starts pulling sound through `pull`, replacing a running stream; the frame count restarts at 0.
        kAudioNoErr or a code of this header. */
    virtual int Start(CAudioPull pull) = 0;
    /** Stops pulling: once it returns, the callback is no longer called. Harmless when stopped. */
    virtual void Stop() = 0;
    virtual bool IsRunning() const = 0;
    /** Frames the output has taken since the last Start (they keep their value after Stop). */
    virtual int64_t FramesPlayed() const = 0;
};

/** The installed output (the SDL2 output when none is installed). */
CAudioOutput& GetAudioOutput();
/** Installs an output (not owned); none restores the SDL2 output. */
void SetAudioOutput(CAudioOutput* output);

/** The SDL2 audio device, opened on Start and closed on Stop. */
class CSdlAudioOutput final : public CAudioOutput
{
public:
    CSdlAudioOutput() = default;
    ~CSdlAudioOutput() override;
    CSdlAudioOutput(const CSdlAudioOutput&) = delete;
    CSdlAudioOutput& operator=(const CSdlAudioOutput&) = delete;

    int Start(CAudioPull pull) override;
    void Stop() override;
    bool IsRunning() const override { return m_device != 0; }
    int64_t FramesPlayed() const override { return m_frames.load(); }

private:
    static void Callback(void* self, uint8_t* stream, int bytes);

    uint32_t m_device = 0;             // SDL's device id, 0 while closed
    CAudioPull m_pull;                 // read by the device thread while open
    std::atomic<int64_t> m_frames{0};  // frames handed to the device
};

/** An output without a device: takes no sound, but its frame count follows the steady clock, so a
    movie plays on in time where no sound device can be opened. */
class CSilentAudioOutput final : public CAudioOutput
{
public:
    int Start(CAudioPull pull) override;
    void Stop() override;
    bool IsRunning() const override { return m_running; }
    int64_t FramesPlayed() const override;

private:
    bool m_running = false;
    int64_t m_startMicroseconds = 0;
    int64_t m_stoppedFrames = 0;
};

/** An output that takes sound only when told: Advance pulls that many frames at once. */
class CVirtualAudioOutput final : public CAudioOutput
{
public:
    int Start(CAudioPull pull) override;
    void Stop() override;
    bool IsRunning() const override { return bool(m_pull); }
    int64_t FramesPlayed() const override { return m_frames; }

    /** Consumes `frames` frames (pulled in blocks of `BlockFrames`) while running; the frames
        pulled are kept in `taken` when `keepTaken` is set. */
    void Advance(int32_t frames);

    static constexpr int32_t BlockFrames = 1024;
    bool keepTaken = false;
    std::vector<int16_t> taken;  // every frame pulled since Start, interleaved (with keepTaken)
    int starts = 0;              // Start calls so far

private:
    CAudioPull m_pull;
    int64_t m_frames = 0;
};

/** Installs an output for its lifetime and restores the previous one after. */
using StAudioOutput = StInstalled<CAudioOutput, GetAudioOutput, SetAudioOutput>;
