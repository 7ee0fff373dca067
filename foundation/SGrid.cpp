/*
 * Computes where grid lines fall around a sample position and reshapes the grid. PrevLine holds
 * the line arithmetic; NextLine, GetCell and NearestLine build on it, and AlignTo turns the
 * nearest line into a new spacing.
 */
#include "foundation/SGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

int32_t SGrid::GetPhase() const
{
    const int32_t spacing = GetSpacing();
    return spacing == 0 ? 0 : first % spacing;
}

int32_t SGrid::PrevLine(int32_t t) const
{
    const int32_t spacing = GetSpacing();
    if (spacing == 0)
        return -1;
    const int32_t phase = GetPhase();
    if (t < phase)
        return -1;
    // With origin 250 and spacing 100 the phase is 50, so t = 230 gives 180 / 100 * 100 + 50 =
    // 150.
    return static_cast<int32_t>((int64_t(t) - phase) / spacing * spacing + phase);
}

int32_t SGrid::NextLine(int32_t t) const
{
    const int64_t ahead = int64_t(t) + GetSpacing();
    if (GetSpacing() == 0 || ahead > std::numeric_limits<int32_t>::max())
        return -1;
    // A t just before the phase still gets the first line here, although PrevLine(t) is -1.
    return PrevLine(static_cast<int32_t>(ahead));
}

SRange SGrid::GetCell(int32_t t) const
{
    if (GetSpacing() == 0)
        return SRange();
    return SRange(PrevLine(t), NextLine(t) - 1);
}

int32_t SGrid::NearestLine(int32_t t) const
{
    if (GetSpacing() == 0)
        return -1;
    const SRange cell = GetCell(t);
    return t < cell.GetCentre() ? cell.first : NextLine(t);
}

int32_t SGrid::GetLineIndex(int32_t t) const
{
    const int32_t spacing = GetSpacing();
    return spacing == 0 ? 0 : static_cast<int32_t>((int64_t(t) - first) / spacing);
}

void SGrid::SetSpacingSeconds(float seconds, int32_t origin)
{
    first = origin;
    // A spacing that would carry the last line past the sample range is cut to fit.
    const double limit = double(std::numeric_limits<int32_t>::max()) - std::max(origin, 1) + 1;
    // Clamped while still a double, because converting an out-of-range value to int32_t is
    // undefined.
    const double samples = std::clamp(std::trunc(double(seconds) * 44100.0), 0.0, limit);
    SetLength(static_cast<int32_t>(samples));
}

void SGrid::AlignTo(int32_t t)
{
    if (GetSpacing() == 0)
        return;
    const int32_t index = GetLineIndex(NearestLine(t));
    if (index == 0)
        return;
    const int64_t spacing = (int64_t(t) - first) / index;
    if (spacing <= 0 || spacing > std::numeric_limits<int32_t>::max())
        return;
    SetLength(static_cast<int32_t>(spacing));
}

float SGrid::GetBeatsPerMinute(int32_t beatsPerCell) const
{
    const int32_t spacing = GetSpacing();
    if (spacing == 0 || beatsPerCell == 0)
        return 0.0f;
    // 88200 samples holding 4 beats give 22050 per beat, so 120.
    return static_cast<float>(2646000.0 / (double(spacing) / double(beatsPerCell)));
}
