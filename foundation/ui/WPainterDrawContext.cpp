#include "foundation/ui/WPainterDrawContext.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPolygon>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

/** Laid-out texts by font and text: labels are drawn again at every repaint. They hold the
    application's fonts, so they go with the application: the cache is emptied as it is destroyed,
    and it is never destroyed itself at exit, when the application may be gone already. */
QHash<QString, QStaticText>& LaidOutTexts()
{
    static auto* texts = new QHash<QString, QStaticText>;
    return *texts;
}

bool EmptiedWithTheApplication = false;

void DropLaidOutTexts()
{
    LaidOutTexts().clear();
    EmptiedWithTheApplication = false;
}

const QStaticText& LaidOutText(const QString& text, const QFont& font, const QString& fontKey)
{
    constexpr qsizetype kMostTexts = 4096;
    QHash<QString, QStaticText>& texts = LaidOutTexts();
    if (!EmptiedWithTheApplication && QCoreApplication::instance()) {
        qAddPostRoutine(DropLaidOutTexts);  // called, and then forgotten, as the application goes
        EmptiedWithTheApplication = true;
    }
    const QString key = fontKey + QChar(0x1F) + text;
    if (const auto found = texts.constFind(key); found != texts.constEnd())
        return *found;
    if (texts.size() >= kMostTexts)
        texts.clear();
    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), font);
    return *texts.insert(key, laidOut);
}

QColor ToQt(SColor c)
{
    return QColor(c.red, c.green, c.blue);
}

QRect ToQt(const SRect& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The pixels of a line from a to b without b, as the old device contexts drew it.
QPolygon LinePixels(QPoint a, QPoint b)
{
    QPolygon points;
    int x = a.x(), y = a.y();
    const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
    const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
    int error = dx + dy;
    while (x != b.x() || y != b.y()) {
        points << QPoint(x, y);
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y += sy;
        }
    }
    return points;
}

// A filled rectangle with rounded corners (corner x corner ellipses, smaller in a smaller box) as
// rows of pixels: the rows of the corners one by one, the rows between them as one rectangle; with
// outline only the one-pixel rim of that area. Much cheaper than a path for the many small boxes of
// the timeline.
void FillRoundedRows(QPainter& painter, const QRect& box, int corner, const QColor& colour, bool outline = false)
{
    const int rx = std::min(corner / 2, box.width() / 2);
    const int ry = std::min(corner / 2, box.height() / 2);
    auto inset = [&](int row) {  // row: 0 is the outermost row of a corner
        if (row >= ry)
            return 0;
        const double dy = (ry - row - 0.5) / ry;
        return int(std::lround(rx * (1.0 - std::sqrt(std::max(0.0, 1.0 - dy * dy)))));
    };
    auto row = [&](int y, int in, int rim) {  // rim: the pixels kept at each end, or all
        const int width = box.width() - 2 * in;
        if (width <= 0)
            return;
        if (rim * 2 >= width) {
            painter.fillRect(QRect(box.left() + in, y, width, 1), colour);
            return;
        }
        painter.fillRect(QRect(box.left() + in, y, rim, 1), colour);
        painter.fillRect(QRect(box.right() - in - rim + 1, y, rim, 1), colour);
    };
    for (int r = 0; r < ry; ++r) {
        const int in = inset(r);
        // A rim row reaches inward to where the row outside it began, so the outline is closed.
        const int rim = !outline || r == 0 ? box.width() : std::max(1, inset(r - 1) - in);
        row(box.top() + r, in, rim);
        if (box.bottom() - r > box.top() + r)
            row(box.bottom() - r, in, rim);
    }
    if (box.height() <= 2 * ry)
        return;
    const QRect middle(box.left(), box.top() + ry, box.width(), box.height() - 2 * ry);
    if (!outline || box.width() <= 2) {
        painter.fillRect(middle, colour);
        return;
    }
    painter.fillRect(QRect(middle.left(), middle.top(), 1, middle.height()), colour);
    painter.fillRect(QRect(middle.right(), middle.top(), 1, middle.height()), colour);
}

// The four 1-pixel sides just inside a rectangle, each pixel in exactly one of them.
QList<QRect> FrameSides(const SRect& r)
{
    const QRect box = ToQt(r);
    if (box.width() <= 0 || box.height() <= 0)
        return {};
    QList<QRect> sides{QRect(box.left(), box.top(), box.width(), 1)};
    if (box.height() > 1)
        sides << QRect(box.left(), box.bottom(), box.width(), 1);
    if (box.height() > 2) {
        sides << QRect(box.left(), box.top() + 1, 1, box.height() - 2);
        if (box.width() > 1)
            sides << QRect(box.right(), box.top() + 1, 1, box.height() - 2);
    }
    return sides;
}

QImage g_strip;        // with transparency
QImage g_opaqueStrip;  // transparent pixels white

// Our own art for the strip: tiled backgrounds for the strips and the small marks of elements and
// markers. Cells not drawn here stay transparent.
QImage MakeIconStrip()
{
    QImage strip(200, 250, QImage::Format_ARGB32);
    if (strip.isNull())
        return strip;
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    auto cell = [](int i) { return QRect((i % 20) * 10, (i / 20) * 50, 10, 50); };
    auto band = [&](int i, QColor top, QColor bottom) {
        QLinearGradient g(cell(i).topLeft(), cell(i).bottomLeft());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.fillRect(cell(i), g);
    };
    band(12, QColor(236, 236, 236), QColor(200, 200, 200));   // timeline band
    band(43, QColor(250, 246, 226), QColor(232, 222, 180));   // markers strip
    band(47, QColor(214, 214, 214), QColor(214, 214, 214));   // grid strip, grid off
    band(48, QColor(196, 210, 232), QColor(176, 194, 224));   // grid strip, grid on
    p.setPen(Qt::NoPen);
    auto triangle = [&](int i, QPoint a, QPoint b, QPoint c, QColor colour) {
        const QPoint o = cell(i).topLeft();
        p.setBrush(colour);
        p.drawPolygon(QPolygon({o + a, o + b, o + c}));
    };
    triangle(60, {0, 0}, {9, 0}, {5, 5}, QColor(200, 40, 40));     // block end mark
    triangle(62, {0, 0}, {10, 0}, {5, 13}, QColor(40, 90, 200));   // video end marker
    triangle(64, {0, 0}, {9, 0}, {5, 12}, QColor(230, 150, 20));   // marker
    triangle(65, {0, 0}, {9, 0}, {5, 12}, QColor(250, 210, 60));   // selected marker
    triangle(66, {0, 0}, {7, 0}, {4, 5}, QColor(60, 160, 60));     // volume point
    p.setBrush(QColor(40, 40, 40));
    p.drawRect(QRect(cell(67).topLeft() + QPoint(1, 2), QSize(5, 12)));    // loop mark
    triangle(68, {0, 0}, {8, 6}, {0, 12}, QColor(40, 120, 40));            // follows
    triangle(73, {8, 0}, {0, 6}, {8, 12}, QColor(150, 40, 40));            // ends
    p.setBrush(QColor(49, 106, 197));
    p.drawEllipse(QRect(cell(70).topLeft() + QPoint(1, 4), QSize(8, 8)));  // marked block
    return strip;
}

}  // namespace

int LoadDrawBitmaps()
{
    if (!g_strip.isNull())
        return 0;
    QImage strip = MakeIconStrip();
    if (strip.isNull())
        return -192;
    QImage opaque(strip.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(0, 0, strip);
    g_strip = strip;
    g_opaqueStrip = opaque;
    return 0;
}

const QImage& GetIconStrip()
{
    return g_strip;
}

const QImage& GetOpaqueIconStrip()
{
    return g_opaqueStrip;
}

WPainterDrawContext::WPainterDrawContext(QPainter& painter)
    : m_painter(painter), m_font(painter.font()), m_fontKey(m_font.key())
{
    m_batch.reserve(2048);
}

void WPainterDrawContext::SetPen(SColor colour, bool inverting)
{
    m_penColour = ToQt(colour);
    m_inverting = inverting;
}

void WPainterDrawContext::SetTextColor(SColor colour)
{
    m_textColour = ToQt(colour);
}

WPainterDrawContext::~WPainterDrawContext()
{
    Flush();
}

void WPainterDrawContext::Flush()
{
    if (m_batch.size() < 4) {
        for (const QRect& line : m_batch)
            m_painter.fillRect(line, m_batchColour);
    } else {
        const QPen pen = m_painter.pen();
        const QBrush brush = m_painter.brush();
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(m_batchColour);
        m_painter.drawRects(m_batch.constData(), int(m_batch.size()));
        m_painter.setPen(pen);
        m_painter.setBrush(brush);
    }
    m_batch.clear();
}

void WPainterDrawContext::MoveTo(int x, int y)
{
    m_position = QPoint(x, y);
}

void WPainterDrawContext::LineTo(int x, int y)
{
    const QPoint from = m_position;
    m_position = QPoint(x, y);
    // Upright and level lines are rectangles one pixel wide, filled in batches (waveforms, grids).
    if (!m_inverting && (from.x() == x || from.y() == y)) {
        if (from != m_position) {
            if (m_penColour != m_batchColour)
                Flush();
            m_batchColour = m_penColour;
            m_batch.append(from.x() == x ? QRect(x, std::min(from.y(), y + 1), 1, std::abs(y - from.y()))
                                         : QRect(std::min(from.x(), x + 1), y, std::abs(x - from.x()), 1));
        }
        return;
    }
    Flush();
    const QPolygon pixels = LinePixels(from, QPoint(x, y));
    if (pixels.isEmpty())
        return;
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    if (m_inverting)
        m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    m_painter.setPen(QPen(m_penColour, 0));   // cosmetic: one pixel per point
    m_painter.drawPoints(pixels);
    m_painter.restore();
}

void WPainterDrawContext::SetFont(const std::string& face, int pixelHeight)
{
    // The strips set the same font for every label they draw: its key is worked out once.
    if (m_fontSet && face == m_fontFace && pixelHeight == m_fontHeight)
        return;
    m_fontSet = true;
    m_fontFace = face;
    m_fontHeight = pixelHeight;
    m_font = QFont(QString::fromStdString(face));
    if (pixelHeight > 0)
        m_font.setPixelSize(pixelHeight);
    m_fontKey = m_font.key();
}

void WPainterDrawContext::DrawText(const std::string& text, const SRect& rect, Align align)
{
    Flush();
    const QRect box = ToQt(rect);
    if (box.width() <= 0 || box.height() <= 0)
        return;
    const QString string = QString::fromStdString(text);
    const QStaticText& laidOut = LaidOutText(string, m_font, m_fontKey);
    const QSizeF size = laidOut.size();
    if (m_painter.transform().type() <= QTransform::TxTranslate && size.width() <= box.width() &&
        size.height() <= box.height()) {
        // It fits: drawn from its layout, with nothing to cut.
        const qreal x = align == Align::Left    ? box.left()
                        : align == Align::Right ? box.left() + box.width() - size.width()
                                                : box.left() + (box.width() - size.width()) / 2;
        m_painter.save();
        m_painter.setFont(m_font);
        m_painter.setPen(m_textColour);
        m_painter.drawStaticText(QPointF(x, box.top()), laidOut);
        m_painter.restore();
        return;
    }
    const int horizontal = align == Align::Left ? Qt::AlignLeft : align == Align::Right ? Qt::AlignRight : Qt::AlignHCenter;
    m_painter.save();
    m_painter.setClipRect(box, Qt::IntersectClip);
    m_painter.setFont(m_font);
    m_painter.setPen(m_textColour);
    m_painter.drawText(box, horizontal | Qt::AlignTop | Qt::TextSingleLine, string);
    m_painter.restore();
}

void WPainterDrawContext::FillRect(const SRect& rect, SColor colour)
{
    Flush();
    const QRect box = ToQt(rect);
    if (box.width() > 0 && box.height() > 0)
        m_painter.fillRect(box, ToQt(colour));
}

void WPainterDrawContext::RoundRect(const SRect& rect, int corner, SColor colour, int penWidth)
{
    Flush();
    const QRect box = ToQt(rect);
    if (box.width() <= 1 || box.height() <= 1)
        return;
    if (penWidth <= 1) {
        FillRoundedRows(m_painter, box, corner, ToQt(colour), penWidth == 1);
        return;
    }
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setPen(QPen(ToQt(colour), penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    m_painter.setBrush(Qt::NoBrush);
    // The outline's centre runs half a pen inside the box so that it covers left..right-1.
    const qreal inset = penWidth / 2.0;
    m_painter.drawRoundedRect(QRectF(box).adjusted(inset, inset, -inset, -inset), corner / 2.0, corner / 2.0);
    m_painter.restore();
}

void WPainterDrawContext::FrameRect(const SRect& rect, SColor colour)
{
    Flush();
    for (const QRect& side : FrameSides(rect))
        m_painter.fillRect(side, ToQt(colour));
}

void WPainterDrawContext::InvertFrame(const SRect& rect)
{
    Flush();
    m_painter.save();
    m_painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    for (const QRect& side : FrameSides(rect))
        m_painter.fillRect(side, Qt::black);
    m_painter.restore();
}

void WPainterDrawContext::DrawStripCell(int sx, int sy, const SRect& rect, bool transparent)
{
    Flush();
    if (LoadDrawBitmaps() != 0)
        return;
    const QRect box = ToQt(rect);
    if (box.width() <= 0 || box.height() <= 0)
        return;
    const QRect source(sx, sy, box.width(), box.height());
    m_painter.drawImage(box.topLeft(), transparent ? g_strip : g_opaqueStrip, source);
}
