// The time ruler at the top of both timeline sets (ticks from the scale's tick table, time labels at
// the major ticks, a darker band up to the end of the document's stored length; a press sets the
// playhead, a Control-drag zooms out) and the grid strip of the blocking set (the lines of the
// document's snapping grid; Control and a click aligns the grid to the clicked time).
#pragma once

#include "timeline/STimelineDocument.h"
#include "timeline/SStrip.h"

#include <cstdint>
#include <string>

class SGrid;

class SStripTimeline : public SStrip, public SSeqDocWrapper
{
public:
    SStripTimeline();

    void Draw(int32_t x0, int32_t x1, const SRect& innerRect) override;
    /** Grey while the pane is disabled; else the ruler colour and the band to the end mark. */
    void DrawBackground(int32_t x0, int32_t x1, const SRect& fullRect) override;
    virtual void DrawTick(int32_t x, bool major);
    virtual void DrawLabel(int32_t x, const std::string& text);

    /** Drags only: no hover, no multiple clicks. */
    int32_t GetFlags() override { return kMouseDrags; }
    /** Sets the playhead with restart. */
    bool Click(SPoint point, int32_t code) override;
    /** The drag start: Control zooms the pane out by ten percent; the tracking always stops. */
    bool Drag(SPoint point, int32_t code) override;

    int32_t GetEndMark() const { return m_endMark; }
    void SetEndMark(int32_t t) { m_endMark = t; }
    int32_t GetBandColour() const { return m_bandColour; }
    void SetBandColour(int32_t colour) { m_bandColour = colour; }

private:
    int32_t m_bandColour = 15;  // -1: no band
    int32_t m_endMark = -1;     // time; -1 none
};

class SStripGrid : public SStrip
{
public:
    SStripGrid();

    /** The tiled background (on or off), then the grid's lines. */
    void DrawBackground(int32_t x0, int32_t x1, const SRect& fullRect) override;
    /** Control and a click aligns the grid to the time; false without a usable grid. */
    bool Click(SPoint point, int32_t code) override;

    SGrid* GetGrid() const { return m_grid; }
    void SetGrid(SGrid* grid) { m_grid = grid; }

private:
    SGrid* m_grid = nullptr;  // the document's; not owned
};
