// The layout rules of a resizable dialog: a minimum size equal to the size it opened at, the
// directions the user may resize in, the size grip's visibility, and anchors that move or stretch
// controls when the dialog's size changes. An anchor gives each edge of a control a mode: 0 the edge
// stays, 1 it keeps its distance to the dialog's right (left and right edges) or bottom edge (top
// and bottom), 2 it keeps its proportional place. Proportions are the edge's place in client
// coordinates divided by the dialog window's width or height; the edge is later placed at
// proportion x the new window size, cut to an integer. No Qt here: foundation/ui/WResizeDialog.h.
#pragma once

#include "foundation/SRect.h"

#include <vector>

class SResizeAnchors
{
public:
    enum : int { kStay = 0, kFollow = 1, kProportional = 2 };
    enum : int { kGripId = 59936, kNeverExcludedId = 17733 };

    struct Anchor
    {
        int id = 0;
        int modes[4] = {kStay, kStay, kStay, kStay};  // left, top, right, bottom
        SRect rect;                                   // client coordinates, as last placed
        bool excludeFromErase = false;
        float proportions[4] = {0, 0, 0, 0};
    };
    struct Move
    {
        int id = 0;
        SRect rect;
        bool operator==(const Move&) const = default;
    };
    struct Size
    {
        int width = 0;
        int height = 0;
        bool operator==(const Size&) const = default;
    };

    /** The dialog was initialised at this window size: it becomes the minimum size. `hasSizingFrame`
        false hides the grip for good. */
    void Initialise(Size windowSize, bool hasSizingFrame = true);
    /** Which directions the user may resize in; one that is not allowed stays at the minimum. */
    void SetResizeDirections(bool horizontal, bool vertical);
    /** Records the control's rectangle and its edge modes; a second anchor for the same control
        replaces the first (the new record goes to the end). */
    void AddAnchor(int id, SRect rect, int left, int top, int right, int bottom, bool excludeFromErase = false);
    /** The dialog window's new size: the controls whose rectangle changes, with their new place. */
    std::vector<Move> OnSize(Size windowSize);

    /** The smallest size the user may drag to. */
    Size GetMinimumTrackSize() const { return m_minimum; }
    /** The largest: `screen` in an allowed direction, the minimum in one that is not. */
    Size GetMaximumTrackSize(Size screen) const;
    /** The grip shows unless it is hidden for good or the dialog is maximised. */
    bool IsGripVisible(bool maximised) const { return !m_gripHiddenForGood && !maximised; }
    /** The anchored controls cut out of the background erase: those with the flag, except 17733. */
    std::vector<int> ExcludedFromErase() const;

    const std::vector<Anchor>& GetAnchors() const { return m_anchors; }
    bool IsInitialised() const { return m_initialised; }

private:
    std::vector<Anchor> m_anchors;
    Size m_window;
    Size m_minimum;
    bool m_horizontal = true;
    bool m_vertical = true;
    bool m_initialised = false;
    bool m_gripHiddenForGood = false;
};
