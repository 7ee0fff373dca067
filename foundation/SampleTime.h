// Timecode text: a sample count at 44100 per second shown as hours, minutes, seconds and video
// frames ("hh:mm:ss:ff", or "mm:ss:ff" below one hour), the frames counted at the display frame
// rate the user chose. A frame rate that is not usable (0 from a missing or damaged preference,
// negative, or above 44100) is taken as the default rate of 30: no text ever divides by zero.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t kSamplesPerSecond = 44100;
constexpr int32_t kSamplesPerMinute = 2646000;
constexpr int32_t kSamplesPerHour = 158760000;
constexpr int32_t kDefaultFrameRate = 30;

/** Frames per second of all timecode text; 30 until the User preferences set it. */
extern int32_t DisplayFrameRate;

/** A rate of -1 becomes DisplayFrameRate. */
void ResolveFrameRate(int32_t& rate);
/** True for a rate that can count frames: 1 to 44100 frames per second. */
constexpr bool IsUsableFrameRate(int32_t rate) { return rate >= 1 && rate <= kSamplesPerSecond; }
/** The rate timecode is counted at: the rate (-1: the display rate) when usable, else 30. */
int32_t UsableFrameRate(int32_t rate);
/** Samples per frame: 44100 / the usable rate (1470 at 30, 1764 at 25, 1837 at 24). */
int32_t SamplesPerFrame(int32_t rate);

/** A sample count split into hours, minutes, seconds and the samples below one second, each
    division cut toward zero. */
struct SampleTime
{
    explicit SampleTime(int32_t count);

    /** "%02d:%02d:%02d:%02d": hours, minutes, seconds, frames; then the sub-frame part. */
    std::string FormatLong(int decimals, int32_t rate = -1) const;
    /** "%02d:%02d:%02d": minutes, seconds, frames (no hours); then the sub-frame part. */
    std::string FormatShort(int decimals, int32_t rate = -1) const;
    /** Empty for 0 decimals; otherwise the fraction of a frame the remaining samples leave,
        times 10 once per decimal (at most 9), cut to an integer, as "." and that many digits. */
    std::string FormatSubFrames(int decimals, int32_t rate = -1) const;

    int32_t samples = 0;
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;
    int32_t remaining = 0;  // the samples below one second
};

/** The time text of a sample count: the long form from one hour on or when forced, else the short
    form; -1 (none) gives "--:--:--:--" or "--:--:--"; with the minus flag the text is put into
    "-%s". Frames count at `frameRate` (-1: the display frame rate). The second argument is the
    number of sub-frame digits, not a frame rate: FormatSampleTime (t) is the usual form,
    FormatSampleTime (t, 0, true) the long one. */
std::string FormatSampleTime(int32_t samples, int decimals = 0, bool forceLong = false,
                             bool withMinus = false, int32_t frameRate = -1);
