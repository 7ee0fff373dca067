// The transport notification between players: one player tells another that it started, stopped,
// ended or moved, so that a video window can follow a movie controller (and a controller can follow
// a window). A receiver adds its time offset to every time it is told. Every operation but
// SetNotifyEnabled does nothing by default.
#pragma once

#include <cstdint>

class SMovieActionNotify
{
public:
    SMovieActionNotify() = default;
    virtual ~SMovieActionNotify() = default;

    /** Play started at `time` (samples). */
    virtual void OnPlay(int32_t time) { (void)time; }
    /** Play stopped at `time`. */
    virtual void OnStop(int32_t time) { (void)time; }
    /** Play stopped at (or within 0.3 seconds of) the end. */
    virtual void OnPlayEnded() {}
    /** The position moved to `time`. */
    virtual void OnGoToTime(int32_t time) { (void)time; }
    /** One 32-bit value; no receiver acts on it. */
    virtual void OnValueNotify(int32_t value) { (void)value; }
    /** The volume changed (1/256 units). */
    virtual void OnSetVolume(int32_t volume) { (void)volume; }
    /** No receiver acts on it. */
    virtual void OnPlainNotify() {}
    /** Stores whether this receiver acts on what it is told. */
    virtual void SetNotifyEnabled(bool enabled) { m_notifyEnabled = enabled; }

    bool IsNotifyEnabled() const { return m_notifyEnabled; }
    int32_t GetTimeOffset() const { return m_timeOffset; }
    void SetTimeOffset(int32_t offset) { m_timeOffset = offset; }

protected:
    bool m_notifyEnabled = false;  // false when made
    int32_t m_timeOffset = 0;      // added to the times this receiver is told
};
