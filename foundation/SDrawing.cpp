/*
 * Free drawing helpers turn colour indexes, shades and icon cell numbers into calls on one current
 * context, which a guard swaps in and later puts back. The drawing helpers return at once while no
 * context is set. The chosen pen is remembered process-wide, not per context, so that frame
 * drawing can use other pens and then restore it. DrawHeader builds on DrawFillRect, which builds
 * on DrawFrame3D.
 */
#include "foundation/SDrawing.h"

#include <algorithm>

namespace {

SDrawContext* g_context = nullptr;
// The pen DrawSetPen chose last, selected again after helpers that draw with pens of their own.
SColor g_penColour{1, 1, 1};
bool g_penInverting = false;

// Index 0, the gaps at 12, 22 and 23 and whatever lies outside 1 to 25 give white. kDrawInvert
// would land there too, so callers test for it first.
SColor TableColor(int index)
{
    switch (index) {
    case 1: return {1, 1, 1};
    case 2: return {128, 128, 128};
    case 3:
    case 25: return {160, 160, 160};
    case 4: return {192, 192, 192};
    case 5: return {223, 223, 223};
    case 6: return {0, 0, 255};
    case 7: return {136, 164, 210};
    case 8: return {49, 106, 197};
    case 9: return {0, 150, 200};
    case 10: return {255, 0, 0};
    case 11: return {48, 255, 0};
    case 13: return {80, 100, 175};
    case 14: return {142, 157, 202};
    case 15: return {33, 63, 151};
    case 16:
    case 24: return {241, 223, 148};
    case 17: return {120, 120, 200};
    case 18: return {140, 180, 180};
    case 19: return {120, 180, 120};
    case 20: return {220, 120, 120};
    case 21: return {170, 120, 180};
    default: return {255, 255, 255};
    }
}

// The sum is clamped as an int before it narrows, or it would wrap: 250 with shade 0 makes 260 and
// becomes 255, not 4. Shade -10 gives the table value unchanged.
uint8_t Shaded(uint8_t channel, int shade)
{
    return uint8_t(std::clamp(int(channel) + shade + 10, 0, 255));
}

}  // namespace

// The context is not owned and must outlive the guard. Guards have to end in reverse order of
// their making; a null context switches drawing off meanwhile.
SCrossDrawingMagic::SCrossDrawingMagic(SDrawContext* context) : m_previous(g_context)
{
    g_context = context;
}

SCrossDrawingMagic::~SCrossDrawingMagic()
{
    g_context = m_previous;
}

SDrawContext* GetDrawContext()
{
    return g_context;
}

SColor DrawColor(int index, int shade)
{
    const SColor base = TableColor(index);
    return {Shaded(base.red, shade), Shaded(base.green, shade), Shaded(base.blue, shade)};
}

void DrawSetPen(int index, int shade)
{
    if (g_context == nullptr)
        return;
    const bool inverting = index == kDrawInvert;
    // Index 1 stands in for the inverting index. The text colour follows the pen, so a different
    // text colour must be set after this call.
    const SColor colour = DrawColor(inverting ? 1 : index, shade);
    g_context->SetTextColor(colour);
    g_context->SetPen(colour, inverting);
    g_penColour = colour;
    g_penInverting = inverting;
}

void DrawMoveTo(int x, int y)
{
    if (g_context)
        g_context->MoveTo(x, y);
}

void DrawLineTo(int x, int y)
{
    if (g_context)
        g_context->LineTo(x, y);
}

void DrawSetFont(int pixelHeight)
{
    if (g_context)
        g_context->SetFont(pixelHeight < 11 ? "Small Fonts" : "MS Sans Serif", pixelHeight);
}

void DrawSingleLineText(const std::string& text, const SRect& rect, int alignment)
{
    if (g_context == nullptr)
        return;
    std::string line = text;
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\n', ' ');
    const SDrawContext::Align align = alignment == kDrawAlignLeft    ? SDrawContext::Align::Left
                                      : alignment == kDrawAlignRight ? SDrawContext::Align::Right
                                                                     : SDrawContext::Align::Centre;
    g_context->DrawText(line, rect, align);
}

void DrawHeader(const std::string& text, const SRect& rect, int colourIndex, int alignment)
{
    if (g_context == nullptr)
        return;
    DrawFillRect(rect, colourIndex, true, 0);
    DrawSetFont(9);
    g_context->SetTextColor(DrawColor(1, 0));
    DrawSingleLineText(text, SRect{rect.left + 3, rect.top + 1, rect.right - 3, rect.bottom - 1}, alignment);
}

// Outer ring: bottom and right edges with one pen, top and left with another; the inner ring one
// pixel inside with the two middle shades.
void DrawFrame3D(const SRect& r, int width, bool raised, int colourOverride)
{
    if (g_context == nullptr)
        return;
    // Goes straight to the context, so the remembered pen and the text colour stay untouched. A
    // nonzero override paints every edge alike.
    auto pen = [&](int index) { g_context->SetPen(DrawColor(colourOverride != 0 ? colourOverride : index, 0), false); };
    const int darkest = 1, light = 4, medium = 3, dark = 2;
    const int outerBottomRight = raised ? darkest : light;
    // As a line leaves out its end point, this closed path paints each corner once. It runs on the
    // right and bottom coordinates themselves: a rectangle 0..10 is filled to 9 but framed at 10.
    g_context->MoveTo(r.left, r.bottom);
    pen(outerBottomRight);
    g_context->LineTo(r.right, r.bottom);
    g_context->LineTo(r.right, r.top);
    pen(raised ? medium : dark);
    g_context->LineTo(r.left, r.top);
    g_context->LineTo(r.left, r.bottom);
    if (width > 1) {
        g_context->MoveTo(r.left + 1, r.bottom - 1);
        pen(raised ? dark : medium);
        g_context->LineTo(r.right - 1, r.bottom - 1);
        g_context->LineTo(r.right - 1, r.top + 1);
        pen(outerBottomRight);
        g_context->LineTo(r.left + 1, r.top + 1);
        g_context->LineTo(r.left + 1, r.bottom - 1);
    }
    g_context->SetPen(g_penColour, g_penInverting);
}

void DrawRoundRect(const SRect& rect, int colourIndex, int penWidth, int shade)
{
    if (g_context == nullptr || colourIndex == 0)
        return;
    // A negative width counts as 0, which fills the shape.
    g_context->RoundRect(rect, 8, DrawColor(colourIndex, shade), std::max(penWidth, 0));
}

void DrawFillRect(const SRect& rect, int colourIndex, bool withFrame, int frameOverride)
{
    if (g_context == nullptr)
        return;
    g_context->FillRect(rect, DrawColor(colourIndex, 0));
    if (withFrame)
        DrawFrame3D(rect, 2, false, frameOverride);
}

void DrawPanel(const SRect& rect)
{
    DrawFillRect(rect, 12, false, 0);
}

void DrawFrameRect(const SRect& rect, int colourIndex)
{
    if (g_context == nullptr)
        return;
    if (colourIndex == kDrawInvert)
        g_context->InvertFrame(rect);
    else
        g_context->FrameRect(rect, DrawColor(colourIndex, 0));
}

void DrawBitmapCell(int sx, int sy, const SRect& rect, bool transparent)
{
    if (g_context)
        g_context->DrawStripCell(sx, sy, rect, transparent);
}

void DrawIcon(int cell, const SRect& rect, bool transparent)
{
    if (g_context == nullptr || rect.IsEmpty() || cell < 0)
        return;
    // Twenty cells make a row: cell 23 is column 3 of row 1, at (30, 50).
    DrawBitmapCell((cell % 20) * 10, (cell / 20) * 50, rect, transparent);
}

void DrawTiledIcon(int cell, const SRect& rect)
{
    if (g_context == nullptr || cell < 0)
        return;
    // From 0 to 20 the columns are 0..8, 8..16 and 16..20. A start on the right edge itself has no
    // width and is skipped.
    for (int x = rect.left; x <= rect.right; x += 8) {
        const SRect column{x, rect.top, std::min(x + 8, rect.right), rect.bottom};
        if (!column.IsEmpty())
            DrawBitmapCell((cell % 20) * 10, (cell / 20) * 50, column, false);
    }
}

void DrawVerticalLines(const SRect& rect, int spacing, int colourIndex)
{
    if (g_context == nullptr)
        return;
    DrawSetPen(colourIndex, 0);
    // The pen is already changed at this point, even if no line follows. The test also keeps the
    // loop finite for a spacing of 0 or less.
    if (spacing <= 4)
        return;
    for (int x = rect.left; x <= rect.right; x += spacing) {
        g_context->MoveTo(x, rect.top);
        g_context->LineTo(x, rect.bottom);
    }
}
