// A strip pane: a vertical stack of strips over one time scale, with the mouse-action dispatcher
// that passes presses, moves, context clicks and drops to the strip under the pointer. It fits the
// strips' heights to the window, lays them out (neighbours share one line), finds the strip at a
// point, and draws strips inside the window's paint pass. A redraw asked for outside painting only
// tells the window which part of the pane to paint again (the drawing pass).
//
// GUI-free: the window is an interface (SStripWindow); drawing goes through the drawing helpers.
#pragma once

#include "foundation/SRect.h"
#include "timeline/SMouseActionsDispatch.h"
#include "timeline/SScale.h"
#include "timeline/SStrip.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/** One entry of a pop-up menu a strip opens. */
struct SStripMenuItem
{
    std::string text;
    int32_t command = 0;
    bool enabled = true;
};

/** What a pane needs of the window that shows it. */
class SStripWindow
{
public:
    virtual ~SStripWindow() = default;
    /** The window's client area in pane coordinates (moved by the scroll position). */
    virtual SRect GetVisibleRect() const = 0;
    /** Asks for the part of the pane to be painted again. */
    virtual void InvalidatePaneRect(const SRect& rect) = 0;
    /** 1 the program's own cursor, 2 west-east sizing, anything else the arrow. */
    virtual void SetCursorKind(int32_t kind) = 0;
    /** Runs a pop-up menu at the pane point; the chosen command, 0 for none. */
    virtual int32_t TrackPopupMenu(const std::vector<SStripMenuItem>& items, SPoint point) = 0;
    /** Opens the first submenu of a menu resource at the pane point; its commands go to the frame. */
    virtual void OpenContextMenu(int32_t menuResource, SPoint point) = 0;
    /** The pane's zoom changed by itself (the ruler): scroll sizes and zoom controls follow. */
    virtual void OnPaneZoomed() = 0;
};

/** The window a pane draws for, or none. Without a window the visible rectangle is empty and
    nothing is drawn or asked for. */
class SDrawPass
{
public:
    SStripWindow* GetWindow() const { return m_window; }
    void SetWindow(SStripWindow* window) { m_window = window; }
    SRect GetVisibleRect() const { return m_window ? m_window->GetVisibleRect() : SRect{}; }
    void Invalidate(const SRect& rect) const
    {
        if (m_window && !rect.IsEmpty())
            m_window->InvalidatePaneRect(rect);
    }

private:
    SStripWindow* m_window = nullptr;  // not owned
};

class SStripPane : public SScale, public SMouseActionsDispatch
{
public:
    /** owns: the pane deletes its strips (a plain pane); a container owns them itself. */
    explicit SStripPane(bool owns = true);
    ~SStripPane() override;

    // --- SScale --------------------------------------------------------------------------------
    /** The width of the visible rectangle; 1000 when below 1. */
    int32_t GetWidthPixels() override;

    // --- strips --------------------------------------------------------------------------------
    /** The pane becomes the strip's owner; appended at the bottom. */
    void AddStrip(SStrip* strip);
    /** Takes every strip off the pane (deleting them when the pane owns them). */
    void RemoveAllStrips();
    const std::vector<SStrip*>& GetStrips() const { return m_strips; }
    void ResetHeights();
    /** Over the visible strips: 0 heights, 1 minimum heights, 2 and 3 maximum heights. */
    int32_t SumHeights(int kind) const;
    /** Heights fitted to total pixels as far as the strips allow; the sum reached. */
    int32_t FitHeights(int32_t total);
    /** Visible strips from y 0 down, each sharing its last line with the next; hidden ones at
        100000. */
    void LayoutStrips();
    void FitAndLayout(int32_t total)
    {
        FitHeights(total);
        LayoutStrips();
    }
    /** The first visible strip whose lines hold point.y; none. */
    SStrip* StripAtPoint(SPoint point) const;

    // --- drawing ---------------------------------------------------------------------------------
    void RedrawAll() { RedrawRect(GetVisibleRect()); }
    void RedrawRect(const SRect& rect) const { m_pass.Invalidate(rect); }
    void RedrawMask(int32_t mask);
    void RedrawStrip(const SStrip* strip);
    /** Inside the window's paint pass, with a drawing context current: every strip that meets
        the rectangle between its left and right, then the strips' overlays and the outline. */
    void Paint(const SRect& rect);
    /** One strip between x0 and x1: nothing when hidden, not drawable or x0 > x1. */
    void DrawStrip(SStrip& strip, int32_t x0, int32_t x1);

    SDrawPass& GetDrawPass() { return m_pass; }
    SRect GetVisibleRect() const { return m_pass.GetVisibleRect(); }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }

    // --- mouse ---------------------------------------------------------------------------------
    /** Left press: the strip under the point becomes the target and tracking begins. */
    bool MouseDown(SPoint point, int32_t modifiers, int32_t ticks);
    /** Pointer moved: a tracking step while the button is held, else hover. */
    void MouseMove(SPoint point, int32_t modifiers);
    void MouseUp(SPoint point, int32_t modifiers);
    /** The strip under the point becomes the target and hears the hover. */
    bool MouseHover(SPoint point, int32_t modifiers);
    /** The pointer left the window: the target hears its hover end. */
    void MouseLeave();
    /** Right press: a single click with the right button, the strip redrawn, its context menu. */
    void ContextClick(SPoint point, int32_t modifiers, int32_t ticks);

    // --- status text -----------------------------------------------------------------------------
    virtual void SetStatus(const std::string&) {}
    virtual void ClearStatus() {}

    void SetCursorKind(int32_t kind) override;

protected:
    void OnOutlineChanged(const SRect& before, const SRect& now) override;

private:
    SDrawPass m_pass;
    std::vector<SStrip*> m_strips;                // top to bottom
    std::vector<std::unique_ptr<SStrip>> m_owned;  // when the pane owns its strips
    bool m_owns;
    bool m_enabled = true;
};
