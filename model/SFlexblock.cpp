/*
 * Edits the follow set one bit at a time: block 33 is bit 0 of word 1.
 */
#include "model/SFlexblock.h"

void SFlexblock::SetCanFollow(int32_t n, bool on)
{
    if (n < 1 || n > kMaxBlocks)
        return;
    const uint32_t k = static_cast<uint32_t>(n - 1);
    const uint32_t bit = 1u << (k % 32);
    uint32_t& word = m_follow[k / 32];
    word = on ? (word | bit) : (word & ~bit);
}
