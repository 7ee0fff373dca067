/*
 * Loads the numbered pictures as images and copies them to a painter: as they are, as an
 * exclusive-or outline, or with white left out. A failed load leaves an empty picture that draws
 * nothing, so callers need no check before drawing.
 */
#include "shell/ui/WPictures.h"

#include <QImageReader>
#include <QPainter>
#include <QString>

QImage LoadPicture(int id)
{
    // Our pictures are all PNG, which Qt reads itself: naming the format and not guessing it spares
    // loading every image format plug-in (and the libraries behind them) to ask each about the file.
    QImageReader reader(QStringLiteral(":/art/%1.png").arg(id), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon GetAppIcon()
{
    // Built on the first call and then shared. QPixmap needs the application object, so that call
    // must come after it exists.
    static const QIcon icon(QPixmap::fromImage(LoadPicture(1136)));
    return icon;
}

bool WOrvBitmap::Load(int id)
{
    m_id = id;
    m_image = LoadPicture(id);
    if (m_image.isNull())
        return false;
    // RGB32 carries no alpha, so Draw normally replaces the target's pixels outright.
    m_image = m_image.convertToFormat(QImage::Format_RGB32);
    return true;
}

void WOrvBitmap::Draw(QPainter& painter, int x, int y, int width, int height, int sourceX, int sourceY) const
{
    if (m_image.isNull())
        return;
    painter.drawImage(QPoint(x, y), m_image,
                      QRect(sourceX, sourceY, width < 1 ? m_image.width() : width, height < 1 ? m_image.height() : height));
}

bool WOrvBitmap::SetSize(int width, int height)
{
    if (!m_image.isNull() && m_image.width() == width && m_image.height() == height)
        return true;
    if (width < 1 || height < 1) {
        m_image = QImage();
        return false;
    }
    m_image = QImage(width, height, QImage::Format_RGB32);
    m_image.fill(Qt::black);
    QPainter p(&m_image);
    p.setPen(Qt::white);
    // The one-pixel outline reaches one column and row past the given size, hence the - 1: for 10
    // by 6 it covers columns 0 to 9 and rows 0 to 5.
    p.drawRect(0, 0, width - 1, height - 1);
    return true;
}

void WOrvBitmap::DrawAt(QPainter& painter, int x, int y) const
{
    if (m_image.isNull())
        return;
    const QPainter::CompositionMode mode = painter.compositionMode();
    // White inverts the target and black leaves it: a channel of 0x30 becomes 0xCF, and a second
    // draw gives 0x30 again.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.drawImage(x, y, m_image);
    painter.setCompositionMode(mode);
}

bool WOrvTranspBitmap::Load(int id)
{
    // Cleared first, so a failed load can't leave an earlier picture's mask behind.
    m_masked = QImage();
    if (!WOrvBitmap::Load(id))
        return false;
    m_masked = m_image.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < m_masked.height(); ++row) {
        // The test ignores alpha and takes exact white alone: 0xFFFFFE stays opaque.
        auto* line = reinterpret_cast<QRgb*>(m_masked.scanLine(row));
        for (int column = 0; column < m_masked.width(); ++column)
            if ((line[column] & 0xFFFFFFu) == 0xFFFFFFu)
                line[column] = 0;
    }
    return true;
}

bool WOrvTranspBitmap::DrawTransparent(QPainter& painter, int x, int y, int width, int height, int sourceX,
                                       int sourceY) const
{
    if (m_masked.isNull())
        return false;
    painter.drawImage(QPoint(x, y), m_masked,
                      QRect(sourceX, sourceY, width < 1 ? m_masked.width() : width, height < 1 ? m_masked.height() : height));
    return true;
}
