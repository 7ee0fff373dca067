/*
 * Ties queued rebuild messages to the element's lifetime; without a core, nothing is withdrawn.
 */
#include "foundation/SRebuildable.h"

#include "foundation/SCore.h"

SRebuildable::~SRebuildable()
{
    if (SCore* core = GetCore())
        core->RemoveQueued(MSG_ELEMENT_NEEDS_REBUILD, RebuildParameter());
}
