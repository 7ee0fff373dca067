// What the strip view decides, without the window: which pane it shows (its own empty one while no
// other is set), its client size and scroll position in pane pixels, the scroll sizes from the
// scale and the strip heights, zooming that keeps the visible part in place, scrolling a time into
// view at a placement, and what a drag over the view may do. The Qt view forwards to it.
#pragma once

#include "foundation/SRect.h"
#include "timeline/SStripPane.h"

#include <cstdint>

class SStripViewport : public SStripWindow
{
public:
    /** Placements of ScrollToX. */
    static constexpr int32_t kCentreIfHidden = -3;
    static constexpr int32_t kNearRightEdge = -2;
    static constexpr int32_t kCentre = -1;

    /** Drop effects. */
    enum class DropEffect { None, Copy, Move };

    SStripViewport();
    ~SStripViewport() override;

    // --- SStripWindow: the shown pane's window ------------------------------------------------------
    SRect GetVisibleRect() const override;
    /** Nothing here; the widget repaints the rectangle. */
    void InvalidatePaneRect(const SRect&) override {}
    void SetCursorKind(int32_t) override {}
    int32_t TrackPopupMenu(const std::vector<SStripMenuItem>&, SPoint) override { return 0; }
    void OpenContextMenu(int32_t, SPoint) override {}
    /** The scroll sizes follow the pane's new zoom. */
    void OnPaneZoomed() override;

    /** Shows the pane (none: the own empty pane), lays it out, then sets whether drops count. */
    void SetStripPane(SStripPane* pane, bool acceptDrops);
    SStripPane& GetPane() { return m_shown ? *m_shown : m_ownPane; }
    bool ShowsOwnPane() const { return m_shown == nullptr; }
    bool AcceptsDrops() const { return m_acceptDrops; }

    /** The client area in pixels (without scroll bars). */
    void SetClientSize(int32_t width, int32_t height);
    int32_t GetClientWidth() const { return m_clientWidth; }
    int32_t GetClientHeight() const { return m_clientHeight; }

    /** Heights fitted to the client height, then the scroll sizes. */
    void RecalcLayout();
    /** Width: the total in pixels plus one client width; height: the visible strips. Page 80 %,
        line (100, 1). The scroll position is kept within the new range. */
    void UpdateScrollSizes();
    int32_t GetTotalWidth() const { return m_totalWidth; }
    int32_t GetTotalHeight() const { return m_totalHeight; }
    int32_t GetPageWidth() const { return m_pageWidth; }
    int32_t GetPageHeight() const { return m_pageHeight; }
    /** The largest scroll positions. */
    int32_t GetMaxScrollX() const;
    int32_t GetMaxScrollY() const;

    int32_t GetScrollX() const { return m_scrollX; }
    int32_t GetScrollY() const { return m_scrollY; }
    /** Moves the view (kept within the range); true when it moved. */
    bool ScrollTo(int32_t x, int32_t y);

    int32_t GetZoomPercent() { return GetPane().GetZoomPercent(); }
    /** Zooms keeping the start at the left edge when visible, else the end 10 pixels left of the
        right edge when visible, else the time at the centre at the centre. */
    void SetZoomPercent(int32_t percent);
    /** The whole length, one percent out. */
    void ZoomAll();
    /** The range fills the view, one percent out, its first pixel 2 pixels from the left edge. */
    void ZoomToRange(int32_t first, int32_t last);

    /** -3 centre only when x is hidden, -1 centre, -2 10 pixels left of the right edge, n that
        many pixels from the left edge. True when the view moved. */
    bool ScrollToX(int32_t x, int32_t placement);
    bool ScrollToTime(int32_t t, int32_t placement);
    /** The pane x of a placement in the visible part (-3 is the left edge). */
    int32_t PlacementX(int32_t placement) const;
    bool IsXVisible(int32_t x) const;
    bool IsTimeVisible(int32_t t) { return IsXVisible(GetPane().TimeToX(t)); }
    bool IsStartVisible() const { return IsXVisible(0); }
    bool IsEndVisible();
    /** trunc (total / samples per pixel). */
    int32_t GetEndX();

    /** What data dragged over the view may do: nothing unless drops count and it offers a clip or
        a source; then copy with Control, else move. */
    DropEffect DragOverEffect(bool offersClip, bool offersSource, bool ctrl) const;

protected:
    /** The view scrolled by (dx, dy) pixels; nothing else changed. */
    virtual void OnScrolled(int32_t /*dx*/, int32_t /*dy*/) {}
    /** The scroll range, the layout or the zoom changed: everything is painted again. */
    virtual void OnLayoutChanged() {}

private:

    SStripPane m_ownPane;
    SStripPane* m_shown = nullptr;  // not owned; none: the own pane
    bool m_acceptDrops = false;
    int32_t m_clientWidth = 0;
    int32_t m_clientHeight = 0;
    int32_t m_scrollX = 0;
    int32_t m_scrollY = 0;
    int32_t m_totalWidth = 0;
    int32_t m_totalHeight = 0;
    int32_t m_pageWidth = 0;
    int32_t m_pageHeight = 0;
};
