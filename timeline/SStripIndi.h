// Indicator strips: items at times along a strip, each a small shape (at its value's height where
// the strip has values) with an optional label. A press on an item makes its shape the dispatcher's
// hot rectangle, so a drag moves it as an outline; the strip reports item actions with the click and
// drag codes. The locate strip (playhead and locator) and the insert-location strips are the plain
// kinds; the markers, volume, sequence and waveform strips build on it.
//
// Moving the indicator asks the pane to paint its old and its new place again; it is drawn in the
// paint pass with everything else.
#pragma once

#include "foundation/SRange.h"
#include "timeline/STimelineDocument.h"
#include "timeline/SStrip.h"

#include <cstdint>
#include <string>

/** Shape kinds of items. */
enum : int32_t
{
    kShapePoint = 1,       // 7 x 7 hollow rounded square (volume points)
    kShapePlayhead = 2,    // picture cell 64
    kShapeLocator = 3,     // picture cell 65
    kShapeMarker = 4,      // picture cell 62
    kShapeInsert = 5,      // picture cell 66
};

/** Strip flag bits of indicator strips. */
enum : uint32_t
{
    kIndiLabelsAlways = 16,
    kIndiLabelsWhileDragging = 32,
};

/** Size, hot point and picture of a shape kind. */
struct SShapeInfo
{
    int32_t width;
    int32_t height;
    int32_t hotX;
    int32_t hotY;
    int32_t cell;  // picture cell, -1 for drawn shapes
};
SShapeInfo GetShapeInfo(int32_t kind);

/** The current item: its shape kind, time range (first = time, -1 none) and value. */
struct SIndicatorStruct
{
    virtual ~SIndicatorStruct() = default;
    virtual int32_t GetIndicatorTime() const { return indicatorRange.first; }
    virtual float GetIndicatorValue() const { return indicatorValue; }

    int32_t indicatorKind = 0;
    SRange indicatorRange{-1, -1};
    float indicatorValue = 0.0f;
};

class SStripIndi : public SStripScale, public SIndicatorStruct
{
public:
    /** Far right edge of the drag rectangles: beyond every pane pixel a time can have. */
    static constexpr int32_t kFarRight = 1 << 30;

    SStripIndi() = default;

    virtual bool ClickSetsIndicator() { return false; }
    /** True: shapes stand with their hot point at their value's height; false: at the inner top. */
    virtual bool ShapesFollowValue() { return false; }
    virtual int32_t GetItemCount() { return 1; }
    /** Loads item i (1-based) into the indicator; the indicator is the one item here. */
    virtual bool SelectItem(int32_t) { return true; }
    /** The first item at or after the time (items are in time order); 1 here. */
    virtual int32_t FindItemFrom(int32_t) { return 1; }
    virtual bool DrawsConnectingLines() { return false; }
    virtual void DrawItem(int32_t time, float value);
    /** The shape of the indicator's kind with its hot point at (x, y), cut at the strip's bottom. */
    virtual SRect PlaceShape(int32_t x, int32_t y);
    /** Click codes (1, 2, 4, 8) and drag codes (0x80, 0x40, 0x100, 0x200) for item i. */
    virtual void OnItemAction(int32_t, int32_t, int32_t, float) {}
    virtual std::string FormatValue(int32_t, float) { return std::string(); }
    /** Nothing for the present time; else the indicator moves (and its old and new places are
        painted again). */
    virtual void SetIndicator(int32_t time, float value);
    /** Asks for the indicator's place (with its label) to be painted again. */
    virtual void EraseIndicator();

    /** The first item whose shape holds the point; 0. */
    int32_t HitItem(SPoint point);
    int32_t GetLabelColour() const { return m_labelColour; }
    void SetLabelColour(int32_t colour) { m_labelColour = colour; }
    bool IsDragging() const { return m_dragging; }

    // --- SStrip, SMouseActions -------------------------------------------------------------------
    void Draw(int32_t x0, int32_t x1, const SRect& innerRect) override;
    /** Double clicks, drags, point flags; sets the drag limit and cancel rectangles. */
    int32_t GetFlags() override;
    int32_t GetFlagsAt(SPoint) override;
    bool Click(SPoint point, int32_t code) override;
    bool DragRect(const SRect& rect, int32_t code) override;

protected:
    /** The shape (and label) extent of the indicator, over the strip's full height. */
    SRect IndicatorExtent();
    /** The label is shown now. */
    bool ShowsLabel() const;
    /** The item at (x, y) is drawn at all in x0..x1 (shape and label). */
    static bool Reaches(int32_t x, int32_t x0, int32_t x1) { return x + 100 >= x0 && x - 20 <= x1; }

private:
    int32_t m_labelColour = 1;
    bool m_dragging = false;
};

/** The playhead (and the locator mark) under the ruler. */
class SStripLocate : public SStripIndi, public SSeqDocWrapper
{
public:
    SStripLocate();

    bool ClickSetsIndicator() override { return true; }
    /** Sets the playhead with restart, snapped for a double click. */
    void OnItemAction(int32_t i, int32_t code, int32_t time, float value) override;
    /** The time as time text. */
    std::string FormatValue(int32_t time, float value) override;
    /** The default background, then the locator mark. */
    void DrawBackground(int32_t x0, int32_t x1, const SRect& fullRect) override;
};

/** The thin strips above and below the sequence that mark where an insert goes. */
class SStripInsertLocation : public SStripIndi
{
public:
    SStripInsertLocation();
};
