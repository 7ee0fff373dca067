// The drawing helpers' context over a QPainter (a widget's paint event, or a QImage in tests), and
// the shared icon strip the helpers copy cells from. Make one for a paint pass and install it with
// SCrossDrawingMagic. The painter must paint on a raster device: inverting drawing uses the raster
// operations. Upright and level lines of one colour are drawn in batches: everything drawn is on
// the device once the context is destroyed (before its painter) or flushed. User-interface thread
// only.
#pragma once

#include "foundation/SDrawing.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QPoint>
#include <QString>

class QPainter;

class WPainterDrawContext : public SDrawContext
{
public:
    /** Draws through the painter (not owned), which must outlive the context. */
    explicit WPainterDrawContext(QPainter& painter);
    /** Draws what is still batched. */
    ~WPainterDrawContext() override;
    WPainterDrawContext(const WPainterDrawContext&) = delete;
    WPainterDrawContext& operator=(const WPainterDrawContext&) = delete;

    /** Draws the batched lines now. */
    void Flush();

    void SetPen(SColor colour, bool inverting) override;
    void SetTextColor(SColor colour) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void SetFont(const std::string& face, int pixelHeight) override;
    void DrawText(const std::string& text, const SRect& rect, Align align) override;
    void FillRect(const SRect& rect, SColor colour) override;
    void RoundRect(const SRect& rect, int corner, SColor colour, int penWidth) override;
    void FrameRect(const SRect& rect, SColor colour) override;
    void InvertFrame(const SRect& rect) override;
    void DrawStripCell(int sx, int sy, const SRect& rect, bool transparent) override;

    const QFont& GetFont() const { return m_font; }

private:
    QPainter& m_painter;
    QList<QRect> m_batch;     // upright and level lines of m_batchColour not drawn yet
    QColor m_batchColour;
    QPoint m_position;
    QColor m_penColour{1, 1, 1};
    bool m_inverting = false;
    QColor m_textColour{0, 0, 0};
    QFont m_font;
    QString m_fontKey;        // the font's key, for the laid-out texts
    bool m_fontSet = false;   // m_font is SetFont(m_fontFace, m_fontHeight)
    std::string m_fontFace;
    int m_fontHeight = 0;
};

/** Makes the icon strip (bitmap 136) when it is not made yet: 0, or -192 when it cannot be made. */
int LoadDrawBitmaps();
/** The icon strip: cells of 10 x 50 pixels, 20 to a row, with transparency (none before
    LoadDrawBitmaps). */
const QImage& GetIconStrip();
/** The strip as the opaque copy shows it: transparent pixels white. */
const QImage& GetOpaqueIconStrip();
