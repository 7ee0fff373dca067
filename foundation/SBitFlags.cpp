#include "foundation/SBitFlags.h"

bool SBitFlags::SetBits(uint32_t mask, bool on)
{
    if (HasBits(mask) == on)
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
