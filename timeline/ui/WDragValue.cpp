#include "timeline/ui/WDragValue.h"

#include <QDrag>
#include <QWidget>

#include <cstring>

WDragValueData::WDragValueData(uint32_t value, uint32_t format) : m_value(value), m_format(format & 0xFFFF)
{
    QByteArray bytes(4, '\0');
    std::memcpy(bytes.data(), &m_value, 4);
    setData(MimeType(m_format), bytes);
}

QString WDragValueData::MimeType(uint32_t format)
{
    return QStringLiteral("application/x-tunara-drag-value-%1").arg(format & 0xFFFF, 4, 16, QLatin1Char('0'));
}

int32_t RunValueDrag(QWidget* source, uint32_t value, uint32_t format)
{
    if (!source)
        return 0;
    auto* drag = new QDrag(source);
    drag->setMimeData(new WDragValueData(value, format));
    switch (drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction)) {
    case Qt::CopyAction: return 1;
    case Qt::MoveAction: return 2;
    default: return 0;
    }
}

bool ReadDragValue(const QMimeData* data, uint32_t format, uint32_t& value)
{
    const auto* own = dynamic_cast<const WDragValueData*>(data);
    if (!own || own->GetFormat() != (format & 0xFFFF))
        return false;
    const QByteArray bytes = own->data(WDragValueData::MimeType(format));
    if (bytes.size() != 4)
        return false;
    std::memcpy(&value, bytes.constData(), 4);
    return value == own->GetValue();
}
