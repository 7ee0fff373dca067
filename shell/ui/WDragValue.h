// The drag source of the timeline's drag and drop: one 4-byte value offered in a private format.
// The value is a token the dropping side looks up among live objects; a drop target accepts it
// only from a drag of this process (QDropEvent::source() is set).
#pragma once

#include "timeline/ui/WDragValue.h"  // the MIME type the timeline's drop target reads

#include <cstdint>

/** Runs a modal drag of the value (4 bytes, the machine's byte order) with copy and move allowed.
    The drop effect: 1 copy, 2 move, 0 none (also without a running application). */
int32_t DoDragValue(uint32_t value, uint32_t clipboardFormat);
