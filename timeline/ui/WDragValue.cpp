/*
 * Names a private MIME type after a clipboard format number and copies the four-byte value stored
 * under it out of dragged data.
 */
#include "timeline/ui/WDragValue.h"

#include <QMimeData>

#include <cstring>

QString DragValueMimeType(uint32_t clipboardFormat)
{
    // Lower-case hex padded to four digits: format 0x2A ends in 002a.
    return QStringLiteral("application/x-tunara-drag-%1").arg(clipboardFormat, 4, 16, QLatin1Char('0'));
}

bool ReadDragValue(const QMimeData* data, bool fromThisProcess, uint32_t clipboardFormat, uint32_t& value)
{
    // Another program's bytes never name our objects.
    if (!fromThisProcess || data == nullptr)
        return false;
    const QByteArray bytes = data->data(DragValueMimeType(clipboardFormat));
    if (bytes.size() != int(sizeof value))
        return false;
    // The bytes need not be aligned for a uint32_t, hence the copy; a failed read leaves value
    // untouched.
    std::memcpy(&value, bytes.constData(), sizeof value);
    return true;
}
