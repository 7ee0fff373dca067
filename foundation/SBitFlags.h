// The 32-bit flag word that elements, sequences and strips carry. Owners override the three
// operations to announce changes (an element marks itself changed, a sequence broadcasts).
#pragma once

#include <cstdint>

class SBitFlags
{
public:
    explicit SBitFlags(uint32_t flags = 0) : m_flags(flags) {}
    virtual ~SBitFlags() = default;

    /** flags := flags AND NOT mask. */
    virtual void ClearBits(uint32_t mask) { m_flags &= ~mask; }
    /** Sets (on) or clears (off) the bits of mask; true when the word changed (false, changing
        nothing, when every bit is already set, or when clearing and none of them is). */
    virtual bool SetBits(uint32_t mask, bool on);
    /** Clears the bits of mask when all are set, otherwise sets them; always true. */
    virtual bool ToggleBits(uint32_t mask);

    uint32_t GetFlags() const { return m_flags; }
    /** True when every bit of mask is set. */
    bool HasBits(uint32_t mask) const { return (m_flags & mask) == mask; }

protected:
    uint32_t m_flags;  // the flag word
};
