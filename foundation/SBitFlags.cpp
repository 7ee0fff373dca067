#include "foundation/SBitFlags.h"

bool SBitFlags::SetBits(uint32_t mask, bool on)
{
    // Nothing to do when every bit is already set, or (clearing) none of them is.
    if (on ? HasBits(mask) : (m_flags & mask) == 0)
        return false;
    if (on)
        m_flags |= mask;
    else
        m_flags &= ~mask;
    return true;
}

bool SBitFlags::ToggleBits(uint32_t mask)
{
    if (HasBits(mask))
        m_flags &= ~mask;
    else
        m_flags |= mask;
    return true;
}
