/*
 * Splits a sample count into clock parts and prints them as timecode. FormatSampleTime picks the
 * long or short form, both turn the samples below one second into a frame number through
 * SamplesPerFrame, and FormatSubFrames appends what is left over. Rates pass through
 * UsableFrameRate before any division, so the divisor is at least 1.
 */
#include "foundation/SampleTime.h"

#include <algorithm>
#include <cstdio>

int32_t DisplayFrameRate = kDefaultFrameRate;

void ResolveFrameRate(int32_t& rate)
{
    if (rate == -1)
        rate = DisplayFrameRate;
}

int32_t UsableFrameRate(int32_t rate)
{
    ResolveFrameRate(rate);
    return IsUsableFrameRate(rate) ? rate : kDefaultFrameRate;
}

int32_t SamplesPerFrame(int32_t rate)
{
    return kSamplesPerSecond / UsableFrameRate(rate);
}

SampleTime::SampleTime(int32_t count) : samples(count)
{
    hours = count / kSamplesPerHour;
    int32_t rest = count % kSamplesPerHour;
    minutes = rest / kSamplesPerMinute;
    rest %= kSamplesPerMinute;
    seconds = rest / kSamplesPerSecond;
    remaining = rest % kSamplesPerSecond;
}

std::string SampleTime::FormatLong(int decimals, int32_t rate) const
{
    char text[64];
    // At 30 frames per second a frame is 1470 samples, so 22050 remaining samples print as frame
    // 15.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", hours, minutes, seconds,
                  remaining / SamplesPerFrame(rate));
    return text + FormatSubFrames(decimals, rate);
}

std::string SampleTime::FormatShort(int decimals, int32_t rate) const
{
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", minutes, seconds, remaining / SamplesPerFrame(rate));
    return text + FormatSubFrames(decimals, rate);
}

std::string SampleTime::FormatSubFrames(int decimals, int32_t rate) const
{
    if (decimals <= 0)
        return std::string();
    decimals = std::min(decimals, 9);  // more digits than an int holds say nothing more
    const int32_t perFrame = SamplesPerFrame(rate);
    // With 735 samples left of a 1470-sample frame the fraction is 0.5; two decimals scale it to
    // 50 and print ".50".
    float fraction = static_cast<float>(remaining % perFrame) / static_cast<float>(perFrame);
    for (int i = 0; i < decimals; ++i)
        fraction *= 10;
    char text[32];
    std::snprintf(text, sizeof text, ".%0*d", decimals, static_cast<int>(fraction));
    return text;
}

std::string FormatSampleTime(int32_t samples, int decimals, bool forceLong, bool withMinus, int32_t frameRate)
{
    const bool longForm = samples >= kSamplesPerHour || forceLong;
    // -1 means no time, so it is answered before the count is split; forceLong still chooses how
    // many dashes appear.
    if (samples == -1)
        return longForm ? "--:--:--:--" : "--:--:--";
    const SampleTime time(samples);
    const std::string text = longForm ? time.FormatLong(decimals, frameRate) : time.FormatShort(decimals, frameRate);
    return withMinus ? "-" + text : text;
}
