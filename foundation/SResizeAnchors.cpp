/*
 * Turns window size changes into new control rectangles and leaves moving the controls to the
 * caller. Initialise has to come before AddAnchor and OnSize, which measure against the window
 * size it stores. Each OnSize makes the new size and rectangles the starting point of the next, so
 * every size change must be passed in and the returned moves applied.
 */
#include "foundation/SResizeAnchors.h"

#include <algorithm>

void SResizeAnchors::Initialise(Size windowSize, bool hasSizingFrame)
{
    m_window = windowSize;
    m_minimum = windowSize;
    m_gripHiddenForGood = !hasSizingFrame;
    m_initialised = true;
}

void SResizeAnchors::SetResizeDirections(bool horizontal, bool vertical)
{
    m_horizontal = horizontal;
    m_vertical = vertical;
}

void SResizeAnchors::AddAnchor(int id, SRect rect, int left, int top, int right, int bottom, bool excludeFromErase)
{
    m_anchors.erase(std::remove_if(m_anchors.begin(), m_anchors.end(), [id](const Anchor& a) { return a.id == id; }),
                    m_anchors.end());
    Anchor anchor;
    anchor.id = id;
    anchor.rect = rect;
    anchor.excludeFromErase = excludeFromErase;
    const int modes[4] = {left, top, right, bottom};
    const int edges[4] = {rect.left, rect.top, rect.right, rect.bottom};
    // Even indexes are left and right, measured against the width; odd ones are top and bottom,
    // measured against the height.
    for (int i = 0; i < 4; ++i) {
        anchor.modes[i] = modes[i];
        if (modes[i] == kProportional) {
            const int extent = i % 2 == 0 ? m_window.width : m_window.height;
            // A left edge at 100 in a window 400 wide stores 0.25, and a width of 600 later places
            // it at 150. The proportion is not recomputed on resizing, so cutting to integers does
            // not add up over many resizes. A window without extent stores 0.
            anchor.proportions[i] = extent > 0 ? static_cast<float>(edges[i]) / static_cast<float>(extent) : 0.0f;
        }
    }
    m_anchors.push_back(anchor);
}

std::vector<SResizeAnchors::Move> SResizeAnchors::OnSize(Size windowSize)
{
    const int dw = windowSize.width - m_window.width;
    const int dh = windowSize.height - m_window.height;
    std::vector<Move> moves;
    for (Anchor& anchor : m_anchors) {
        int32_t* edges[4] = {&anchor.rect.left, &anchor.rect.top, &anchor.rect.right, &anchor.rect.bottom};
        SRect placed = anchor.rect;
        int32_t* targets[4] = {&placed.left, &placed.top, &placed.right, &placed.bottom};
        for (int i = 0; i < 4; ++i) {
            const bool horizontal = i % 2 == 0;
            // The change counts from the last placed edge: when the width goes from 400 to 450, a
            // right edge at 380 moves to 430.
            if (anchor.modes[i] == kFollow)
                *targets[i] = *edges[i] + (horizontal ? dw : dh);
            else if (anchor.modes[i] == kProportional)
                *targets[i] = static_cast<int32_t>(anchor.proportions[i] *
                                                   static_cast<float>(horizontal ? windowSize.width : windowSize.height));
        }
        if (placed != anchor.rect) {
            anchor.rect = placed;
            moves.push_back({anchor.id, placed});
        }
    }
    // Without this the next call would add the same change to the following edges again.
    m_window = windowSize;
    return moves;
}

SResizeAnchors::Size SResizeAnchors::GetMaximumTrackSize(Size screen) const
{
    return {m_horizontal ? screen.width : m_minimum.width, m_vertical ? screen.height : m_minimum.height};
}

std::vector<int> SResizeAnchors::ExcludedFromErase() const
{
    std::vector<int> ids;
    for (const Anchor& anchor : m_anchors)
        if (anchor.excludeFromErase && anchor.id != kNeverExcludedId)
            ids.push_back(anchor.id);
    return ids;
}
