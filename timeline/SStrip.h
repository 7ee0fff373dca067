// A horizontal strip of a strip pane: a flag word, a mouse-action interface, its place and height
// in the pane, margins, and the drawing operations the pane calls inside its paint pass. The value
// scale (SStripScale) maps a range of values to the strip's inner height, for strips that show
// items at heights (volume points, waveforms). GUI-free: drawing goes through the drawing helpers.
#pragma once

#include "foundation/SBitFlags.h"
#include "foundation/SRange.h"
#include "foundation/SRect.h"
#include "timeline/SMouseActions.h"

#include <cstdint>
#include <string>

class SStripPane;

class SStrip : public SBitFlags, public SMouseActions
{
public:
    SStrip() = default;
    SStrip(const SStrip&) = delete;
    SStrip& operator=(const SStrip&) = delete;
    ~SStrip() override = default;

    /** Draws the strip's content between x0 and x1 (pane pixels) inside the inner rectangle. */
    virtual void Draw(int32_t x0, int32_t x1, const SRect& innerRect);
    /** White for background colour -1; otherwise the picture cell of that index tiled every 8
        pixels (tiled strips) or a fill of that colour. */
    virtual void DrawBackground(int32_t x0, int32_t x1, const SRect& fullRect);
    /** The part of the strip under the point; 0 here. */
    virtual int32_t HitPart(SPoint) { return 0; }
    /** -1 asks for the default; the result is kept within the minimum and maximum. */
    virtual int32_t SetHeight(int32_t height);
    /** The right button was pressed on the strip. */
    virtual void ContextMenu(SPoint) {}
    /** Drawn last in the paint pass, over every strip (playhead lines). */
    virtual void DrawOverlay(int32_t, int32_t) {}

    // --- geometry, given the pane's visible rectangle ---------------------------------------
    /** (V.left, top, V.right, top + height - 1). */
    SRect GetFullRect() const;
    /** The full rectangle without the margins. */
    SRect GetInnerRect() const;
    /** (TimeToX (first), inner top, TimeToX (last), inner bottom). */
    SRect GetRangeRect(const SRange& range) const;

    // --- helpers through the owner pane --------------------------------------------------------
    /** Asks the pane to draw the strip again. */
    void RedrawSelf();
    int32_t XToTime(int32_t x) const;
    int32_t TimeToX(int32_t t) const;
    void SetStatus(const std::string& text);
    void ClearStatus();

    // --- fields -------------------------------------------------------------------------------
    SStripPane* GetOwner() const { return m_owner; }
    void SetOwner(SStripPane* owner) { m_owner = owner; }
    int32_t GetTop() const { return m_top; }
    void SetTop(int32_t top) { m_top = top; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetMinHeight() const { return m_minHeight; }
    int32_t GetMaxHeight() const { return m_maxHeight; }
    int32_t GetDefaultHeight() const { return m_defaultHeight; }
    /** Sets default, minimum and maximum, and the height to the default (within them). */
    void SetHeights(int32_t defaultHeight, int32_t minimum, int32_t maximum);
    int32_t GetTopMargin() const { return m_topMargin; }
    int32_t GetBottomMargin() const { return m_bottomMargin; }
    void SetMargins(int32_t top, int32_t bottom) { m_topMargin = top; m_bottomMargin = bottom; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool on) { m_visible = on; }
    int32_t GetRedrawMask() const { return m_redrawMask; }
    void SetRedrawMask(int32_t mask) { m_redrawMask = mask; }
    bool IsDrawable() const { return m_drawable; }
    void SetDrawable(bool on) { m_drawable = on; }
    bool IsTiled() const { return m_tiled; }
    void SetTiled(bool on) { m_tiled = on; }
    int32_t GetBackgroundColour() const { return m_background; }
    void SetBackgroundColour(int32_t colour) { m_background = colour; }

protected:
    /** The pane's visible rectangle; empty without a pane. */
    SRect GetVisibleRect() const;

private:
    SStripPane* m_owner = nullptr;  // set when added to a pane; not owned
    int32_t m_top = 0;
    int32_t m_height = 20;
    int32_t m_maxHeight = 30;
    int32_t m_minHeight = 10;
    int32_t m_defaultHeight = 20;
    int32_t m_topMargin = 0;
    int32_t m_bottomMargin = 0;
    std::string m_name;
    bool m_visible = true;
    int32_t m_redrawMask = 0;
    bool m_drawable = true;
    bool m_tiled = true;
    int32_t m_background = -1;  // colour index, or picture cell when tiled; -1 the default white
};

/** A strip with a value range mapped onto its inner height. */
class SStripScale : public SStrip
{
public:
    SStripScale() = default;

    /** A hook answering 0. */
    virtual float GetValueHook() { return 0.0f; }
    /** The value the first connecting line starts from; 0 here. */
    virtual float GetBaseValue() { return 0.0f; }

    void SetValueRange(float first, float last);
    float GetValueFirst() const { return m_first; }
    float GetValueLast() const { return m_last; }
    /** (last - first) / (inner height - 1), or 1 when that height is below 1. */
    float GetUnitsPerPixel() const;
    /** The y at which a value is drawn. */
    int32_t ValueToY(float value) const;
    /** The value a y stands for, kept within the range. */
    float YToValue(int32_t y) const;
    /** top + height - bottom margin - 1. */
    int32_t GetBaseY() const { return GetTop() + GetHeight() - GetBottomMargin() - 1; }

private:
    float m_first = 0.0f;
    float m_last = 1.0f;
};
