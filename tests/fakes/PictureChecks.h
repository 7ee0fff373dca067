// What a test asks of a grabbed window picture.
#pragma once

#include <QImage>

#include <cstdint>

/** The share (0..1) of the picture's pixels that are not (nearly) black; 0 for no picture. */
inline double LitShare(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return 0;
    int64_t lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += qGray(image.pixel(x, y)) > 24;
    return double(lit) / (double(image.width()) * image.height());
}
