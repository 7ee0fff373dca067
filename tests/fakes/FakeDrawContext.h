// A drawing context that records every call as a line of text, for tests of the drawing helpers'
// decisions (fonts, text, alignments, what is drawn at all) without pixels.
#pragma once

#include "foundation/SDrawing.h"

#include <string>
#include <vector>

// Turns each drawing call into one line of text and appends it to a public list, which a test
// compares with the lines it expects. The private helpers give points, rectangles and colours one
// fixed spelling, so changing a helper changes the expected text of every test that uses it. Pen,
// font and text colour are not remembered: they appear just as lines of their own, and their order
// in the list shows what was set before a drawing.
class FakeDrawContext final : public SDrawContext
{
public:
    std::vector<std::string> calls;

    void SetPen(SColor c, bool inverting) override { Add("pen " + Colour(c) + (inverting ? " invert" : "")); }
    void SetTextColor(SColor c) override { Add("text colour " + Colour(c)); }
    void MoveTo(int x, int y) override { Add("move " + Point(x, y)); }
    void LineTo(int x, int y) override { Add("line " + Point(x, y)); }
    void SetFont(const std::string& face, int h) override { Add("font " + face + " " + std::to_string(h)); }
    void DrawText(const std::string& text, const SRect& r, Align a) override
    {
        // Any alignment other than left or right is written as centre.
        Add("text '" + text + "' " + Rect(r) + (a == Align::Left ? " left" : a == Align::Right ? " right" : " centre"));
    }
    void FillRect(const SRect& r, SColor c) override { Add("fill " + Rect(r) + " " + Colour(c)); }
    void RoundRect(const SRect& r, int corner, SColor c, int w) override
    {
        Add("round " + Rect(r) + " " + std::to_string(corner) + " " + Colour(c) + " " + std::to_string(w));
    }
    void FrameRect(const SRect& r, SColor c) override { Add("frame " + Rect(r) + " " + Colour(c)); }
    void InvertFrame(const SRect& r) override { Add("invert " + Rect(r)); }
    void DrawStripCell(int sx, int sy, const SRect& r, bool t) override
    {
        Add("cell " + Point(sx, sy) + " " + Rect(r) + (t ? " transparent" : " opaque"));
    }

private:
    void Add(std::string line) { calls.push_back(std::move(line)); }
    static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    // Filling left 0, top 0, right 10, bottom 5 in pure red (255, 0, 0) gives "fill (0,0-10,5)
    // 255/0/0". The dash is a separator, so a right edge of -1 reads "(0,0--1,5)".
    static std::string Rect(const SRect& r) { return "(" + Point(r.left, r.top) + "-" + Point(r.right, r.bottom) + ")"; }
    static std::string Colour(SColor c)
    {
        return std::to_string(c.red) + "/" + std::to_string(c.green) + "/" + std::to_string(c.blue);
    }
};
