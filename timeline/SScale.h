// The time scale of a strip pane: sample time (44100 per second) to horizontal pixels and back,
// the zoom as samples per pixel within two limits, the zoom as a percentage for the slider, and the
// minor and major tick spacings the ruler and the grid draw. Pixel 0 is time 0: scrolling is the
// view's business. GUI-free.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

class SScale
{
public:
    static constexpr int kMaxTicks = 20;
    static constexpr int32_t kPixelsPerTick = 80;

    /** 100 samples per pixel (a visible range of 0..50000 over 1000 pixels, clamped), limits 100
        and 99000, ticks (7350, 22050). */
    SScale();
    virtual ~SScale() = default;

    /** Empties the tick table and adds the twelve spacings from 1/300 s to one hour. */
    virtual void BuildTickTable();
    /** The width in pixels of the area the scale serves; 1000 here. */
    virtual int32_t GetWidthPixels();
    /** The length in samples of what the scale shows; ten minutes here. */
    virtual double GetTotalLength();
    /** Zooms so that the total length (in whole pixels at the present zoom) fills the pixels. */
    virtual bool FitTotalIn(int32_t pixels);
    /** FitTotalIn when the total is wider than the pixels; it only ever zooms out. */
    virtual bool ShrinkToFit(int32_t pixels);

    /** Adds a spacing at the end; nothing when the table is full. */
    void AddTick(double spacing);
    /** Clamps to [minimum, maximum]; true (and new ticks) when the zoom changed. */
    bool SetSamplesPerPixel(double value);
    /** Samples per pixel so that first..last spans the width; nothing for a width of 0. */
    void SetVisibleRange(double first, double last);
    /** 100 at the minimum samples per pixel, 0 at the maximum. */
    int32_t GetZoomPercent() const;
    /** p clamped to 0..100; the inverse of GetZoomPercent. */
    bool SetZoomPercent(int32_t percent);
    bool ZoomBy(int32_t delta) { return SetZoomPercent(GetZoomPercent() + delta); }
    /** minor := the spacing before the first one (from the second on) of at least 80 pixels. */
    void UpdateTicks();

    /** t down to a minor tick, tolerating a thousandth of a tick below one. */
    double SnapDown(double t) const;
    double NextTick(double t) const { return SnapDown(t) + m_minorTick; }
    bool IsMajorTick(double t) const;

    /** x times samples per pixel, cut toward zero (held within 32 bits). */
    int32_t XToTime(int32_t x) const;
    /** t divided by samples per pixel, cut toward zero (held within 32 bits). */
    int32_t TimeToX(int32_t t) const;
    /** Seconds of a sample count through the single-precision factor 1/44100. */
    static float SamplesToSeconds(int32_t samples);

    double GetSamplesPerPixel() const { return m_samplesPerPixel; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }
    void SetLimits(double minimum, double maximum);
    double GetMinorTick() const { return m_minorTick; }
    double GetMajorTick() const { return m_majorTick; }
    int GetTickCount() const { return m_tickCount; }
    double GetTick(int i) const { return m_ticks[size_t(i)]; }

private:
    std::array<double, kMaxTicks> m_ticks{};  // ascending spacings; the first m_tickCount count
    int32_t m_pixelsPerTick = kPixelsPerTick;
    int m_tickCount = 0;
    double m_samplesPerPixel = 500.0;
    double m_minimum = 100.0;
    double m_maximum = 99000.0;
    double m_minorTick = 0.0;
    double m_majorTick = 0.0;
};
