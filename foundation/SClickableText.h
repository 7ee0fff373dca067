// The rules of a text that acts as a link: its colours (link blue, the highlight while the mouse is
// over it, the window-text colour when it is not clickable), its underline and hand cursor, and how
// it resizes itself to its text while keeping its anchor by its alignment. Also the address of a
// page the program carries inside itself. No Qt here: foundation/ui/WClickableText.h.
#pragma once

#include "foundation/SRect.h"

#include <string>

class SClickableText
{
public:
    /** Where the text's colour comes from. */
    enum class Colour { Link, Highlight, WindowText };
    /** The control's alignment style. */
    enum class Align { Left, Right, Centre };

    /** The link's own colour, RGB(0, 0, 238). */
    static constexpr int kLinkRed = 0, kLinkGreen = 0, kLinkBlue = 238;

    /** On: hand cursor, underline, link colours; off: standard cursor, no underline, plain colours. */
    void SetClickable(bool on);
    bool IsClickable() const { return m_clickable; }
    void SetUnderline(bool on) { m_underline = on; }
    bool IsUnderlined() const { return m_underline; }
    bool HasLinkCursor() const { return m_clickable; }

    /** The mouse moved, inside the control or not; true when the look changed (repaint now). */
    bool OnMouseMove(bool inside);
    bool IsHovering() const { return m_hovering; }
    /** The text's colour now: the hover colour while hovering, else the link colour. */
    Colour TextColour() const;

    /** The control's new rectangle for a text of the given extent: a centred text keeps its middle,
        a right-aligned one its right edge, a left-aligned one its left edge; with `centreVertically`
        the height is centred on the old middle, else the bottom follows the top. */
    static SRect AdjustToText(SRect old, int textWidth, int textHeight, Align align, bool centreVertically);

private:
    bool m_clickable = true;
    bool m_hovering = false;
    bool m_underline = true;
};

/** The address of a page inside the program file: "res://<program path>/<page>". */
std::string ResourcePageAddress(const std::string& programPath, const std::string& page);
