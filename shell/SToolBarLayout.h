// The layout of the program's painted tool bars: fixed buttons of 32 by 25 pixels after the
// tool-bar background picture, separators 16 wide, images cut from picture strips at 32 x image
// index, and the end piece of the timeline's bar at the right end (or right after the last button
// when the bar is too narrow). No Qt here: shell/ui/WOrvToolBar.h paints what this computes.
#pragma once

#include <vector>

class SToolBarLayout
{
public:
    enum : int {
        kButtonWidth = 32,
        kButtonHeight = 25,
        kImageRows = 26,          // rows copied from a strip: the image height + 1
        kSeparatorWidth = 16,
        kLeftGap = 16,            // after the background picture
        kTopBorder = 0,
        kBottomBorder = 9,
        kBandHeight = 28,         // the tiled band right of the background picture
        kBandLineSpacing = 26,
        kBandCell = 12,
        kBelowBandCell = 72,
        kAfterButtonsGap = 16
    };
    /** Which strip a button's image comes from. */
    enum class Strip { Normal, Pressed, Disabled };

    struct Button
    {
        bool separator = false;
        int image = 0;
        bool enabled = true;
        bool checked = false;
        bool pressed = false;
    };

    /** The left border: the background picture's width + 16. */
    static int LeftBorder(int backgroundWidth) { return backgroundWidth + kLeftGap; }
    /** The left edge of every button, the first at `insideLeft`. */
    static std::vector<int> ButtonLefts(int insideLeft, const std::vector<Button>& buttons);
    /** Where the buttons end: the right edge of the last one (insideLeft without buttons). */
    static int ButtonsEnd(int insideLeft, const std::vector<Button>& buttons);
    /** The strip of a button's image: disabled buttons from the disabled strip when one is loaded,
        checked or pressed ones from the pressed strip, the rest from the normal strip. */
    static Strip StripFor(const Button& button, bool hasDisabledStrip);
    /** The x of an image in its strip. */
    static int ImageLeft(int image) { return kButtonWidth * image; }
    /** The end piece's left edge: at the bar's right end, never left of `left`. */
    static int EndPieceLeft(int left, int right, int endPieceWidth);
};
