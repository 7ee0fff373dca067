/*
 * Converts between sample time and pixels through one number, the samples per pixel, and derives
 * the ruler's two tick spacings from it. Zoom requests, be they a visible range, a percentage or a
 * fit to a width, end in SetSamplesPerPixel, which clamps, detects a change and refreshes the
 * ticks. The tick table has to be filled before that, as UpdateTicks picks from it.
 */
#include "timeline/SScale.h"

#include "foundation/STruncate.h"

#include <cmath>

SScale::SScale()
{
    BuildTickTable();
    // The constructor asks the base width: a derived pane has no window yet.
    if (const int32_t width = SScale::GetWidthPixels(); width != 0)
        SetSamplesPerPixel((50000.0 - 0.0) / width);
}

void SScale::BuildTickTable()
{
    m_tickCount = 0;
    for (double spacing : {147.0, 1470.0, 4410.0, 7350.0, 22050.0, 44100.0, 220500.0, 1323000.0, 2646000.0,
                           13230000.0, 79380000.0, 158760000.0})
        AddTick(spacing);
}

int32_t SScale::GetWidthPixels()
{
    return 1000;
}

double SScale::GetTotalLength()
{
    return 26460000.0;
}

bool SScale::FitTotalIn(int32_t pixels)
{
    if (pixels <= 0)
        return false;
    const double width = std::trunc(GetTotalLength() / m_samplesPerPixel);
    return SetSamplesPerPixel(width * m_samplesPerPixel / pixels);
}

bool SScale::ShrinkToFit(int32_t pixels)
{
    const double width = std::trunc(GetTotalLength() / m_samplesPerPixel);
    return width > pixels ? FitTotalIn(pixels) : false;
}

void SScale::AddTick(double spacing)
{
    if (m_tickCount >= kMaxTicks)
        return;
    m_ticks[size_t(m_tickCount++)] = spacing;
}

bool SScale::SetSamplesPerPixel(double value)
{
    // NaN would pass through std::clamp, compare unequal to the present zoom and be stored.
    if (std::isnan(value))
        return false;
    value = std::clamp(value, m_minimum, m_maximum);
    if (value == m_samplesPerPixel)
        return false;
    m_samplesPerPixel = value;
    UpdateTicks();
    return true;
}

void SScale::SetLimits(double minimum, double maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

void SScale::SetVisibleRange(double first, double last)
{
    if (const int32_t width = GetWidthPixels(); width != 0)
        SetSamplesPerPixel((last - first) / width);
}

int32_t SScale::GetZoomPercent() const
{
    const double span = (m_maximum - m_minimum) * 0.0001;
    if (span <= 0.0)
        return 100;
    // The small addition makes the percent round trip exact: without it sqrt answers a hair
    // below the whole number SetZoomPercent started from (for example 6.9999999 for 93 %).
    const double root = std::sqrt(std::max(0.0, m_samplesPerPixel - m_minimum) / span);
    return 100 - int32_t(root + 1e-7);
}

bool SScale::SetZoomPercent(int32_t percent)
{
    percent = std::clamp(percent, 0, 100);
    // Squaring makes the steps finer toward 100: with the default limits 50 gives 2500 * 9.89 +
    // 100 = 24825, 99 gives 109.89.
    const double d = 100 - percent;
    return SetSamplesPerPixel(d * d * (m_maximum - m_minimum) * 0.0001 + m_minimum);
}

void SScale::UpdateTicks()
{
    if (m_tickCount < 2)
        return;
    const double v = m_pixelsPerTick * m_samplesPerPixel;
    int i = 0;
    // Stopping at the last entry but one keeps i + 1 valid for the major tick. At 100 samples per
    // pixel v is 8000, so i ends on 7350.
    while (i + 1 < m_tickCount - 1 && m_ticks[size_t(i + 1)] < v)
        ++i;
    m_minorTick = m_ticks[size_t(i)];
    m_majorTick = m_ticks[size_t(i + 1)];
}

double SScale::SnapDown(double t) const
{
    if (m_minorTick <= 0.0)
        return t;
    // With a minor tick of 7350, 22049 gives 2.9999 + 0.001 and lands on 22050, while 22040 still
    // goes down to 14700.
    return std::floor(t / m_minorTick + 0.001) * m_minorTick;
}

bool SScale::IsMajorTick(double t) const
{
    if (m_majorTick <= 0.0)
        return false;
    return t == std::floor(t / m_majorTick) * m_majorTick;
}

int32_t SScale::XToTime(int32_t x) const
{
    return TruncateToInt32(double(x) * m_samplesPerPixel);
}

int32_t SScale::TimeToX(int32_t t) const
{
    return TruncateToInt32(double(t) / m_samplesPerPixel);
}

float SScale::SamplesToSeconds(int32_t samples)
{
    constexpr float kFactor = 1.0f / 44100.0f;
    return float(samples) * kFactor;
}
