// The program's pictures, built into the program from resources/art by number ("223" the splash
// picture, "1136" the application icon), and the two picture classes that draw them: WOrvBitmap, a
// picture copied as it is, and WOrvTranspBitmap, which leaves the target visible where the picture
// is pure white. Pictures are true-colour: no palette is needed on any screen Qt drives.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

class QPainter;

/** The picture of that number; a null image when the program has none. */
QImage LoadPicture(int id);
/** The application icon (picture 1136). */
QIcon GetAppIcon();

class WOrvBitmap
{
public:
    virtual ~WOrvBitmap() = default;

    /** Loads the picture; false (the object left empty) when there is none. */
    virtual bool Load(int id);
    /** Copies from (sourceX, sourceY) to (x, y); a width or height below 1 means the picture's own.
        Nothing when the picture is empty. */
    void Draw(QPainter& painter, int x, int y, int width = 0, int height = 0, int sourceX = 0, int sourceY = 0) const;
    /** Makes a black picture of the size with a white one-pixel frame (outlines drawn by DrawAt);
        nothing when the size is unchanged. */
    bool SetSize(int width, int height);
    /** Draws the whole picture with exclusive-or: drawing it twice restores the target. */
    void DrawAt(QPainter& painter, int x, int y) const;

    bool IsEmpty() const { return m_image.isNull(); }
    int GetResourceId() const { return m_id; }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    const QImage& Image() const { return m_image; }

protected:
    int m_id = 0;
    QImage m_image;
};

class WOrvTranspBitmap : public WOrvBitmap
{
public:
    /** Loads the picture and makes its mask: pure white pixels become transparent. */
    bool Load(int id) override;
    /** Draws the picture leaving the target unchanged under its pure white pixels; a width or height
        below 1 means the picture's own. False when the picture is empty. */
    bool DrawTransparent(QPainter& painter, int x, int y, int width = 0, int height = 0, int sourceX = 0,
                         int sourceY = 0) const;

private:
    QImage m_masked;  // the picture with white made transparent
};
