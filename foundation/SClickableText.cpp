/*
 * Turns the clickable and hover state into a text colour, and fits a rectangle to a new text
 * extent. Mouse moves change nothing but the hover flag; the answer tells the caller when to
 * repaint.
 */
#include "foundation/SClickableText.h"

void SClickableText::SetClickable(bool on)
{
    // Overwrites an earlier SetUnderline, so a differing underline has to be set afterwards.
    m_clickable = on;
    m_underline = on;
}

bool SClickableText::OnMouseMove(bool inside)
{
    if (!m_hovering && inside) {
        m_hovering = true;
        return true;
    }
    if (m_hovering && !inside) {
        m_hovering = false;
        return true;
    }
    return false;
}

SClickableText::Colour SClickableText::TextColour() const
{
    // The plain colour set has the window-text colour for both states.
    if (!m_clickable)
        return Colour::WindowText;
    return m_hovering ? Colour::Highlight : Colour::Link;
}

SRect SClickableText::AdjustToText(SRect old, int textWidth, int textHeight, Align align, bool centreVertically)
{
    SRect r = old;
    if (centreVertically) {
        const int middle = (old.top + old.bottom) / 2;
        r.top = middle - textHeight / 2;
        r.bottom = r.top + textHeight;
    } else {
        r.bottom = r.top + textHeight;
    }
    switch (align) {
    case Align::Centre: {
        // With edges 0 and 100 and a width of 31 the middle is 50, giving 35 and 66: the half
        // width rounds down, but the full width is kept.
        const int middle = (old.left + old.right) / 2;
        r.left = middle - textWidth / 2;
        r.right = r.left + textWidth;
        break;
    }
    case Align::Right:
        r.left = old.right - textWidth;
        break;
    case Align::Left:
        r.right = old.left + textWidth;
        break;
    }
    return r;
}

std::string ResourcePageAddress(const std::string& programPath, const std::string& page)
{
    return "res://" + programPath + "/" + page;
}
