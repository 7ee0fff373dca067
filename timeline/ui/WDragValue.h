// Reading the timeline's drag and drop: one 4-byte value (a token that names a live clip or source)
// in a private format, dragged by the shell's drag source. A drop counts only when it comes from a
// drag of this process and carries exactly four bytes in the format's MIME type.
#pragma once

#include <QString>

#include <cstdint>

class QMimeData;

/** The MIME type that carries values of the private clipboard format. */
QString DragValueMimeType(uint32_t clipboardFormat);

/** The value dragged data carries in the format; false for data of a drag another program
    started (fromThisProcess false: QDropEvent::source() is none), another format or a payload that
    is not four bytes. */
bool ReadDragValue(const QMimeData* data, bool fromThisProcess, uint32_t clipboardFormat, uint32_t& value);
