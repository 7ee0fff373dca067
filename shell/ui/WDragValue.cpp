/*
 * Offers the value's bytes through a QDrag and translates the resulting drop action into a number.
 */
#include "shell/ui/WDragValue.h"

#include <QApplication>
#include <QByteArray>
#include <QDrag>
#include <QMimeData>
#include <QWidget>

int32_t DoDragValue(uint32_t value, uint32_t clipboardFormat)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return 0;
    QObject* source = QApplication::activeWindow();
    // A drag needs a source object; the application stands in when no window is active.
    auto* drag = new QDrag(source ? source : app);
    auto* data = new QMimeData;
    data->setData(DragValueMimeType(clipboardFormat),
                  QByteArray(reinterpret_cast<const char*>(&value), sizeof value));
    drag->setMimeData(data);
    // Blocks until the drop or its cancellation; `value` was already copied into the byte array.
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
    drag->deleteLater();
    switch (action) {
    case Qt::CopyAction:
        return 1;
    case Qt::MoveAction:
        return 2;
    default:
        return 0;
    }
}
