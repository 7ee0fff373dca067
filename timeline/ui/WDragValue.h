// Drags of one 32-bit value (a token that names a live clip or source) in a private format of the
// timeline, inside this process only. The data object is our own class: data of another program,
// or a plain copy of it, never reads as a value.
#pragma once

#include <QMimeData>

#include <cstdint>

class QWidget;

class WDragValueData : public QMimeData
{
public:
    WDragValueData(uint32_t value, uint32_t format);

    uint32_t GetValue() const { return m_value; }
    uint32_t GetFormat() const { return m_format; }
    /** The MIME type that stands for a format number. */
    static QString MimeType(uint32_t format);

private:
    uint32_t m_value;
    uint32_t m_format;
};

/** Runs a modal drag of the value from the widget, allowing copy and move; the effect it ended
    with: 0 none, 1 copy, 2 move. */
int32_t RunValueDrag(QWidget* source, uint32_t value, uint32_t format);

/** The value of data dragged in this process in the format; false for anything else. */
bool ReadDragValue(const QMimeData* data, uint32_t format, uint32_t& value);
