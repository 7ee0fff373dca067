// Draws the program's pictures and writes them as PNG files named by their picture number
// ("223.png"). Run by hand after changing a drawing (target tunara_make_art, argument: the folder
// to write); the files it wrote are kept in resources/art and built into the program.
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>

#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>

namespace {

// This format has no transparency, so a picture made here can mark see-through parts only by an
// agreed colour such as white; the icons make their own image with an alpha channel.
QImage Canvas(int width, int height, QColor fill)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

/** The program's emblem: a disc with a wave through it, in a square of `size`. */
void DrawEmblem(QPainter& p, QRectF box)
{
    p.setRenderHint(QPainter::Antialiasing);
    // The last argument is the focal point, where the light colour starts; set off towards the
    // upper left, it makes the disc look lit from there. A box of 60 at (2, 2) has its centre at
    // (32, 32), radius 30 and focal point (20, 20).
    QRadialGradient disc(box.center(), box.width() / 2, box.topLeft() + QPointF(box.width() * 0.3, box.height() * 0.3));
    disc.setColorAt(0, QColor(255, 196, 80));
    disc.setColorAt(1, QColor(214, 96, 24));
    // The outline scales with the box but never gets thinner than one pixel: a box of 60 gives
    // 1.875, while one of 28 would give 0.875 and is raised to 1.
    p.setPen(QPen(QColor(120, 50, 10), std::max(1.0, box.width() / 32)));
    p.setBrush(disc);
    p.drawEllipse(box.adjusted(1, 1, -1, -1));
    QPainterPath wave;
    const double y = box.center().y();
    wave.moveTo(box.left() + box.width() * 0.12, y);
    // The first sine makes one and a half periods; the second is 0 at both ends, so the wave runs
    // out into the centre line. At t = 0.5 they are -1 and 1, which puts the point 0.22 of the
    // height below the centre.
    for (int i = 0; i <= 40; ++i) {
        const double t = i / 40.0;
        const double x = box.left() + box.width() * (0.12 + 0.76 * t);
        wave.lineTo(x, y - std::sin(t * 3.14159 * 3) * box.height() * 0.22 * std::sin(t * 3.14159));
    }
    // drawPath also fills, so the disc's gradient would otherwise colour the areas between the
    // wave and its chord.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255), std::max(1.5, box.width() / 14), Qt::SolidLine, Qt::RoundCap));
    p.drawPath(wave);
}

QImage Splash()
{
    QImage image = Canvas(450, 391, Qt::black);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 391);
    sky.setColorAt(0, QColor(16, 32, 72));
    sky.setColorAt(0.62, QColor(40, 78, 140));
    // This stop lies about 4 pixels below the one before (242 to 246 of 391), so blue turns to
    // pale grey at an edge instead of blending.
    sky.setColorAt(0.63, QColor(232, 232, 226));
    sky.setColorAt(1, QColor(210, 210, 204));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    // A film strip across the middle with sound waves running out of it.
    p.fillRect(QRect(0, 160, 450, 70), QColor(20, 20, 24));
    // Holes of 12 pixels every 22 leave gaps of 10, and both rows keep 6 pixels from the strip's
    // edges at 160 and 230. The last hole, at 446, is cut by the right edge.
    for (int x = 6; x < 450; x += 22) {
        p.fillRect(QRect(x, 166, 12, 8), QColor(200, 200, 190));
        p.fillRect(QRect(x, 216, 12, 8), QColor(200, 200, 190));
    }
    // Each wave is longer and taller than the one before: divisors 18, 24, 30 and heights 10, 14,
    // 18. The factor sin(x / 143) is 0 at the left, peaks near 225 and is almost 0 again at 450,
    // as 450 / 143 is close to pi. With at most 18 pixels either side of 195, the waves stay
    // between the rows of holes.
    for (int k = 0; k < 3; ++k) {
        QPainterPath wave;
        wave.moveTo(0, 195);
        for (int x = 0; x <= 450; x += 3)
            wave.lineTo(x, 195 + std::sin(x / (18.0 + 6 * k) + k) * (10 + 4 * k) * std::sin(x / 143.0));
        p.setPen(QPen(QColor(255, 170 - 40 * k, 40 + 30 * k, 220), 2.0));
        p.drawPath(wave);
    }
    DrawEmblem(p, QRectF(398, 6, 44, 44));
    return image;
}

QImage About()
{
    QImage image = Canvas(96, 120, Qt::white);  // white shows the dialog through
    QPainter p(&image);
    DrawEmblem(p, QRectF(4, 8, 88, 88));
    p.setPen(QPen(QColor(120, 50, 10), 3));
    p.drawLine(20, 108, 76, 108);
    return image;
}

QImage ToolBarBackground()
{
    QImage image = Canvas(104, 34, QColor(58, 64, 80));
    QPainter p(&image);
    QLinearGradient shade(0, 0, 104, 0);
    shade.setColorAt(0, QColor(36, 40, 54));
    // The same colour ToolBarEnd starts with on its left, so the two pictures meet without a
    // visible step; change both together.
    shade.setColorAt(1, QColor(78, 86, 106));
    p.fillRect(image.rect(), shade);
    DrawEmblem(p, QRectF(6, 3, 28, 28));
    p.setPen(QColor(230, 230, 220));
    QFont font("Sans", 9, QFont::Bold);
    p.setFont(font);
    p.drawText(QRect(38, 0, 66, 34), Qt::AlignVCenter | Qt::AlignLeft, "Tunara");
    return image;
}

QImage ToolBarEnd()
{
    QImage image = Canvas(80, 34, QColor(78, 86, 106));
    QPainter p(&image);
    QLinearGradient shade(0, 0, 80, 0);
    shade.setColorAt(0, QColor(78, 86, 106));
    shade.setColorAt(1, QColor(30, 34, 46));
    p.fillRect(image.rect(), shade);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 180, 60), 2));
    // The arcs share the centre (46, 19), since each step moves the corner by 6 and widens the box
    // by 12; the radii are 2, 8, 14 and 20. Qt counts angles in sixteenths of a degree from three
    // o'clock, so -60 with a span of 120 opens to the right.
    for (int i = 0; i < 4; ++i)
        p.drawArc(QRectF(44 - 6 * i, 17 - 6 * i, 12 * i + 4, 12 * i + 4), -60 * 16, 120 * 16);
    return image;
}

/** The 16 button images of the timeline's tool bar, 32 x 26 each. kind 0 normal, 1 pressed, 2 disabled. */
QImage ToolStrip(int kind)
{
    const QColor face = kind == 1 ? QColor(44, 48, 62) : QColor(68, 74, 92);
    const QColor ink = kind == 2 ? QColor(120, 124, 136) : QColor(240, 236, 220);
    // A disabled button has the same grey for ink and accent, so its glyph loses all colour
    // contrast within itself.
    const QColor accent = kind == 2 ? QColor(120, 124, 136) : QColor(255, 170, 50);
    // 13 cells, one for each entry of glyphs; a further glyph needs a wider canvas, or it falls
    // outside the picture.
    QImage image = Canvas(32 * 13, 26, face);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    using Draw = std::function<void(QPainter&)>;
    // Uses the pen and brush set at the time: a glyph that sets no brush first, such as extend,
    // gets an outline only.
    const auto tri = [](QPainter& q, QPointF a, QPointF b, QPointF c) { q.drawPolygon(QPolygonF({a, b, c})); };
    // In the order of the Timeline window's buttons.
    const Draw glyphs[] = {
        [&](QPainter& q) { q.setBrush(accent); q.drawRect(QRectF(10, 7, 12, 12)); },                  // stop
        [&](QPainter& q) { q.setBrush(accent); q.drawRect(QRectF(8, 6, 3, 14)); tri(q, {13, 6}, {24, 13}, {13, 20}); },  // play from start
        [&](QPainter& q) { q.setBrush(accent); tri(q, {11, 5}, {23, 13}, {11, 21}); },                // play
        [&](QPainter& q) { q.setBrush(accent); tri(q, {16, 6}, {8, 13}, {16, 20}); tri(q, {24, 6}, {16, 13}, {24, 20}); },  // back
        [&](QPainter& q) { q.setBrush(accent); tri(q, {8, 6}, {16, 13}, {8, 20}); tri(q, {16, 6}, {24, 13}, {16, 20}); },   // forward
        [&](QPainter& q) { q.drawEllipse(QRectF(8, 5, 12, 12)); q.drawLine(18, 15, 24, 21); q.drawLine(11, 11, 17, 11); },  // zoom out
        [&](QPainter& q) { q.drawEllipse(QRectF(8, 5, 12, 12)); q.drawLine(18, 15, 24, 21);
                           q.drawLine(11, 11, 17, 11); q.drawLine(14, 8, 14, 14); },                  // zoom in
        [&](QPainter& q) { q.drawLine(12, 5, 12, 21); q.setBrush(accent); tri(q, {12, 5}, {23, 9}, {12, 13}); },  // marker
        [&](QPainter& q) { q.drawRect(QRectF(7, 8, 8, 10)); tri(q, {17, 9}, {25, 13}, {17, 17}); q.drawLine(15, 13, 20, 13); },  // extend
        [&](QPainter& q) { q.drawRect(QRectF(6, 9, 20, 8)); q.setPen(QPen(accent, 2)); q.drawLine(16, 4, 16, 22); },  // razor
        [&](QPainter& q) { q.drawLine(6, 20, 14, 7); q.drawLine(14, 7, 18, 7); q.drawLine(18, 7, 26, 20); },  // fades
        [&](QPainter& q) { q.drawEllipse(QRectF(8, 5, 11, 11)); q.drawLine(17, 14, 24, 21);
                           q.setBrush(accent); q.drawEllipse(QPointF(13.5, 10.5), 2, 2); },           // assistant
        [&](QPainter& q) { q.setBrush(ink); q.drawEllipse(QRectF(9, 15, 6, 5)); q.drawLine(15, 17, 15, 5);
                           q.drawLine(15, 5, 22, 8); },                                               // music finder
    };
    const int count = int(std::size(glyphs));
    for (int i = 0; i < count; ++i) {
        // Undoes each cell's shift, pen and brush. Without it the shifts would add up, and the
        // razor's accent pen would carry over into the next cell.
        p.save();
        p.translate(32 * i, 0);
        p.setPen(kind == 1 ? QColor(20, 22, 30) : QColor(96, 104, 124));
        p.setBrush(Qt::NoBrush);
        // The half-pixel offset centres the one-pixel line on whole pixels, so antialiasing does
        // not blur it: the sides fall on columns 0 and 31, the top and bottom on rows 0 and 25.
        p.drawRect(QRectF(0.5, 0.5, 31, 25));
        p.setPen(QPen(ink, 1.6));
        // Comes after the frame is drawn, so only the glyph moves and the button looks pushed in.
        if (kind == 1)
            p.translate(1, 1);
        glyphs[i](p);
        p.restore();
    }
    return image;
}

/** The header's sort arrows, 9 x 5, black on white (white is transparent). */
QImage Arrow(bool ascending)
{
    QImage image = Canvas(9, 5, Qt::white);
    for (int row = 0; row < 5; ++row) {
        // Each row is centred on column 4 and 2 * half + 1 pixels wide: ascending gives 1, 3, 5,
        // 7, 9 with the tip on top, descending the reverse.
        const int half = ascending ? row : 4 - row;
        for (int x = 4 - half; x <= 4 + half; ++x)
            image.setPixel(x, row, qRgb(0, 0, 0));
    }
    return image;
}

QImage AppIcon()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the area around the disc must be cleared explicitly.
    image.fill(Qt::transparent);
    QPainter p(&image);
    DrawEmblem(p, QRectF(2, 2, 60, 60));
    return image;
}

/** A file type's icon: a page with a folded corner, a band of the type's colour and its mark. */
QImage FileTypeIcon(QColor band, const char* mark, bool emblem)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    page.moveTo(10, 3);
    page.lineTo(42, 3);
    page.lineTo(54, 15);
    page.lineTo(54, 61);
    page.lineTo(10, 61);
    page.closeSubpath();
    p.setPen(QPen(QColor(90, 90, 96), 1.5));
    p.setBrush(QColor(250, 250, 246));
    p.drawPath(page);
    p.setBrush(QColor(214, 214, 208));
    // The flap is the triangle on the page's side of the slanted cut from (42, 3) to (54, 15).
    p.drawPolygon(QPolygonF({QPointF(42, 3), QPointF(42, 15), QPointF(54, 15)}));
    // Keeps the page's grey outline from framing the band, which spans 11 to 53 and so stays
    // within the page's edges at 10 and 54.
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRect(QRectF(11, 42, 42, 15));
    if (emblem)
        DrawEmblem(p, QRectF(17, 12, 30, 30));
    QFont font;
    // A size in pixels, not points, keeps the mark within the 15-pixel band whatever the screen's
    // resolution.
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    // Text is drawn with the pen, which was switched off for the band and may have been changed by
    // DrawEmblem.
    p.setPen(Qt::white);
    p.drawText(QRectF(11, 42, 42, 15), Qt::AlignCenter, QString::fromLatin1(mark));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Drawing text needs the application object, so it exists before any picture is made, although
    // no event loop runs.
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // All pictures are drawn before the first is saved. The number becomes the file name, so it
    // must be unique or a later picture replaces an earlier one.
    const struct { int id; QImage image; } pictures[] = {
        {223, Splash()},          {442, About()},          {445, ToolBarBackground()}, {195, ToolBarEnd()},
        {301, ToolStrip(0)},      {354, ToolStrip(1)},     {429, ToolStrip(2)},        {394, Arrow(false)},
        {395, Arrow(true)},       {1136, AppIcon()},
        // The file types' icons: projects, sound files, library enablers, encodings, catalogues
        // and update packages.
        {438, FileTypeIcon(QColor(214, 96, 24), "SEQ", true)},
        {358, FileTypeIcon(QColor(40, 110, 60), "OVS", true)},
        {356, FileTypeIcon(QColor(40, 78, 140), "OVI", false)},
        {201, FileTypeIcon(QColor(110, 60, 130), "BLX", false)},
        {360, FileTypeIcon(QColor(90, 90, 96), "TXL", false)},
        {470, FileTypeIcon(QColor(16, 32, 72), "TVUP", false)},
    };
    for (const auto& picture : pictures) {
        const QString path = folder + "/" + QString::number(picture.id) + ".png";
        // The folder is not created here, so a missing one ends the run at the first picture;
        // after a later failure, the files already written stay.
        if (!picture.image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
