/*
 * Paints small icons with QPainter onto transparent pixmaps instead of loading image files. A
 * location number goes from CueLocationIcon to DrawLocation on its first request and is answered
 * from a cache afterwards, while the two button icons are painted anew at each call. QPixmap needs
 * a QGuiApplication, so these functions may be called only once it exists.
 */
#include "library/ui/WLibraryPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <map>

namespace {

QPixmap Canvas(int size = 16)
{
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined until filled, so without this the unpainted corners
    // would show garbage.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap DrawLocation(int image)
{
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (image) {
    case 1:  // on this computer: a filled green disc
        p.setPen(QPen(QColor(20, 110, 40), 1));
        p.setBrush(QColor(60, 180, 80));
        // The one pixel pen is centred on the rectangle's edge: 2.5 to 13.5 paints from 2 to 14,
        // whole pixels.
        p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        break;
    case 2:  // on a mounted disc: a green ring
        p.setPen(QPen(QColor(40, 150, 60), 2.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3, 3, 10, 10));
        break;
    case 3:  // on a disc to insert: a disc with its hole
        p.setPen(QPen(QColor(40, 70, 140), 1));
        p.setBrush(QColor(120, 160, 230));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6, 6, 4, 4));
        break;
    case 5: {  // on the internet: a globe
        p.setPen(QPen(QColor(180, 100, 20), 1.2));
        p.setBrush(QColor(250, 200, 120));
        p.drawEllipse(QRectF(2, 2, 12, 12));
        p.drawLine(QPointF(2, 8), QPointF(14, 8));
        p.drawEllipse(QRectF(5.5, 2, 5, 12));
        break;
    }
    default:  // nowhere: a grey dash
        p.setPen(QPen(QColor(150, 150, 150), 2));
        p.drawLine(QPointF(4, 8), QPointF(12, 8));
        break;
    }
    return pixmap;
}

} // namespace

QIcon CueLocationIcon(int image)
{
    // Zero and negative numbers give a null icon and never enter the cache.
    if (image <= 0)
        return QIcon();
    // Lives until the program ends. Numbers without a case of their own, such as 6, each get an
    // entry holding the grey dash.
    static std::map<int, QIcon> icons;
    auto found = icons.find(image);
    if (found == icons.end())
        found = icons.emplace(image, QIcon(DrawLocation(image))).first;
    return found->second;
}

QIcon DropDownArrowIcon()
{
    QPixmap pixmap = Canvas(10);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 50, 50));
    QPainterPath arrow;
    arrow.moveTo(1, 3);
    arrow.lineTo(9, 3);
    arrow.lineTo(5, 8);
    arrow.closeSubpath();
    p.drawPath(arrow);
    return QIcon(pixmap);
}

QIcon ClearSearchIcon()
{
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(140, 140, 140));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(5, 5), QPointF(11, 11));
    p.drawLine(QPointF(11, 5), QPointF(5, 11));
    return QIcon(pixmap);
}
