/*
 * Maps a movie's time to slider steps and back, with Duration as the common gate: it gives 0
 * without a controller or movie, and the methods that use it then do nothing or return 0 or false.
 */
#include "timeline/SPreviewController.h"

#include "media/SMovieController.h"

#include <algorithm>

int32_t SPreviewController::Duration() const
{
    return m_controller && m_controller->GetMovie() ? m_controller->GetDuration() : 0;
}

bool SPreviewController::IsEnabled() const
{
    return Duration() > 0;
}

bool SPreviewController::IsPlaying() const
{
    return m_controller && m_controller->IsPlaying();
}

bool SPreviewController::TogglePlay()
{
    return IsEnabled() && m_controller->TogglePlay();
}

int32_t SPreviewController::GetPosition() const
{
    const int32_t duration = Duration();
    if (duration <= 0)
        return 0;
    // The product is taken in 64 bits, since a time above about 2.1 million samples times 1000
    // overflows 32.
    return int32_t(std::clamp<int64_t>(int64_t(m_controller->GetTime()) * kSteps / duration, 0, kSteps));
}

void SPreviewController::MoveTo(int32_t position)
{
    const int32_t duration = Duration();
    if (duration <= 0)
        return;
    m_controller->SetTime(int32_t(int64_t(std::clamp(position, 0, kSteps)) * duration / kSteps));
}
