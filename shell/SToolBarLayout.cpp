/*
 * Adds up button widths from left to right, 16 for a separator and 32 for a button; ButtonLefts
 * and ButtonsEnd run the same sum, so a change to one must be made in the other.
 */
#include "shell/SToolBarLayout.h"

#include <algorithm>

std::vector<int> SToolBarLayout::ButtonLefts(int insideLeft, const std::vector<Button>& buttons)
{
    std::vector<int> lefts;
    int x = insideLeft;
    for (const Button& button : buttons) {
        lefts.push_back(x);
        x += button.separator ? kSeparatorWidth : kButtonWidth;
    }
    return lefts;
}

int SToolBarLayout::ButtonsEnd(int insideLeft, const std::vector<Button>& buttons)
{
    int x = insideLeft;
    for (const Button& button : buttons)
        x += button.separator ? kSeparatorWidth : kButtonWidth;
    return x;
}

SToolBarLayout::Strip SToolBarLayout::StripFor(const Button& button, bool hasDisabledStrip)
{
    // Without a disabled strip, a disabled button that is checked still shows its pressed image.
    if (hasDisabledStrip && !button.enabled)
        return Strip::Disabled;
    if (button.checked || button.pressed)
        return Strip::Pressed;
    return Strip::Normal;
}

int SToolBarLayout::EndPieceLeft(int left, int right, int endPieceWidth)
{
    return std::max(right - endPieceWidth, left);
}
