// What the core needs of a soundtrack element to serve message 10015: its rebuild operation. The
// element base implements it. An element asks for a rebuild by broadcasting 10015 with the address
// of this part of itself (RebuildParameter), and the core calls RebuildWaveDisplay when the message
// is dispatched. Destroying the element withdraws its queued 10015, so the core never reaches a
// destroyed element.
#pragma once

#include "foundation/SBroadcastMessage.h"

class SRebuildable
{
public:
    SRebuildable() = default;
    SRebuildable(const SRebuildable&) {}
    SRebuildable& operator=(const SRebuildable&) { return *this; }
    virtual ~SRebuildable();

    /** Rebuilds the element's media and overview; reached through message 10015. */
    virtual void RebuildWaveDisplay() = 0;

    /** The parameter of this element's 10015. */
    intptr_t RebuildParameter() const { return MessageParam(this); }
};
