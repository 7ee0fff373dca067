// The drawing helpers: free functions that draw into the current drawing context, so strips,
// element bodies, the Blocks grid and the tool bars need not pass a context around. A guard,
// SCrossDrawingMagic, makes one context current for a drawing pass (guards nest); without one every
// helper except DrawColor does nothing. Colours come from one fixed table by index, brightened by a
// shade; index 10000 asks the pen and frame helpers for inverting drawing (drawing the same thing
// twice restores the picture). Coordinates follow the old device-context rules: a line leaves out its
// end point, a filled rectangle leaves out its right and bottom edges.
//
// This file is GUI-free: the context is an interface, and foundation/ui implements it over a
// QPainter (WPainterDrawContext), so GUI-free code such as an element's drawing can use the helpers.
// User-interface thread only: the current context is process-wide.
#pragma once

#include "foundation/SRect.h"

#include <cstdint>
#include <string>

struct SColor
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const SColor&) const = default;
};

/** The colour index that asks for inverting drawing instead of a colour. */
constexpr int kDrawInvert = 10000;
/** Alignments of DrawSingleLineText: 0 left, 65535 right, any other value centred. */
constexpr int kDrawAlignLeft = 0;
constexpr int kDrawAlignRight = 65535;
constexpr int kDrawAlignCentre = 1;

/** What the helpers draw with; a device of the window system implements it. */
class SDrawContext
{
public:
    enum class Align { Left, Centre, Right };

    virtual ~SDrawContext() = default;
    /** The pen for lines: 1 pixel of the colour, or inverting whatever the colour. */
    virtual void SetPen(SColor colour, bool inverting) = 0;
    virtual void SetTextColor(SColor colour) = 0;
    virtual void MoveTo(int x, int y) = 0;
    /** A line with the pen from the current position, the end point left out; it becomes current. */
    virtual void LineTo(int x, int y) = 0;
    /** A font of that character height in pixels, other attributes default. */
    virtual void SetFont(const std::string& face, int pixelHeight) = 0;
    /** One line of text, transparent background, clipped to the rectangle, top-aligned. */
    virtual void DrawText(const std::string& text, const SRect& rect, Align align) = 0;
    /** Fills left..right-1, top..bottom-1. */
    virtual void FillRect(const SRect& rect, SColor colour) = 0;
    /** A rectangle with rounded corners (corner x corner ellipses): penWidth 0 filled and outlined in
        the colour, otherwise only outlined with a pen that wide. */
    virtual void RoundRect(const SRect& rect, int corner, SColor colour, int penWidth) = 0;
    /** A 1-pixel frame just inside the rectangle. */
    virtual void FrameRect(const SRect& rect, SColor colour) = 0;
    /** Inverts the pixels of a 1-pixel frame just inside the rectangle, each once. */
    virtual void InvertFrame(const SRect& rect) = 0;
    /** Copies the rectangle's size from the shared icon strip at (sx, sy) to the rectangle, through
        the strip's transparency or as a plain copy. */
    virtual void DrawStripCell(int sx, int sy, const SRect& rect, bool transparent) = 0;
};

/** Makes a context current for its lifetime and restores the one before. Not copyable. */
class SCrossDrawingMagic
{
public:
    explicit SCrossDrawingMagic(SDrawContext* context);
    virtual ~SCrossDrawingMagic();
    SCrossDrawingMagic(const SCrossDrawingMagic&) = delete;
    SCrossDrawingMagic& operator=(const SCrossDrawingMagic&) = delete;

private:
    SDrawContext* m_previous;
};

/** The current drawing context, none outside a guard. */
SDrawContext* GetDrawContext();

/** The table colour of the index with (shade + 10) added to each channel, kept within 0..255. */
SColor DrawColor(int index, int shade);
/** The same colour under the name the windows use. */
inline SColor GetColour(int index, int shade) { return DrawColor(index, shade); }

void DrawSetPen(int index, int shade);
void DrawMoveTo(int x, int y);
void DrawLineTo(int x, int y);
/** "Small Fonts" below 11 pixels, else "MS Sans Serif". */
void DrawSetFont(int pixelHeight);
/** Carriage returns and line feeds become blanks; one line in the current font and text colour. */
void DrawSingleLineText(const std::string& text, const SRect& rect, int alignment);
/** A sunken-framed fill of the colour, the text in a 9-pixel font and colour 1 inset 3 and 1. */
void DrawHeader(const std::string& text, const SRect& rect, int colourIndex, int alignment);
/** A raised or sunken frame of width 1 or 2 in four shades (or one override colour index). */
void DrawFrame3D(const SRect& rect, int width, bool raised, int colourOverride);
/** 8 x 8 corners; nothing for colour index 0. */
void DrawRoundRect(const SRect& rect, int colourIndex, int penWidth, int shade);
void DrawFillRect(const SRect& rect, int colourIndex, bool withFrame, int frameOverride);
/** A white panel (colour 12). */
void DrawPanel(const SRect& rect);
/** A 1-pixel frame of the colour; kDrawInvert: an inverted outline. */
void DrawFrameRect(const SRect& rect, int colourIndex);
void DrawBitmapCell(int sx, int sy, const SRect& rect, bool transparent);
/** Cell i of the icon strip, the 10 x 50 area at ((i mod 20) x 10, (i div 20) x 50). */
void DrawIcon(int cell, const SRect& rect, bool transparent);
/** The cell repeated (opaque) in 8-pixel columns across the rectangle, the last one cut. */
void DrawTiledIcon(int cell, const SRect& rect);
/** Vertical lines every spacing pixels from the left edge; none for a spacing of 4 or less. */
void DrawVerticalLines(const SRect& rect, int spacing, int colourIndex);
