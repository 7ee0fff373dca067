// One block of an adaptive layer: a range of the cue's sound, its 1-based place in the layer, a
// flag word and the set of blocks that may follow it. The follow set is 7 words of 32 bits, so
// blocks 1 to 224 can be named; asking about any other number answers false and never reads
// outside the words. Plain data: the layer builder and the variation search read it.
#pragma once

#include "foundation/SRange.h"

#include <array>
#include <cstdint>
#include <string>

class SFlexLayer;

class SFlexblock : public SRange
{
public:
    static constexpr int kFollowWords = 7;                    // words of the follow set
    static constexpr int32_t kMaxBlocks = 32 * kFollowWords;  // 224: the highest nameable block

    // Flag bits the variation search reads.
    static constexpr uint32_t kTrimmableEnd = 0x00000004;     // bit 2: the end may be cut
    static constexpr uint32_t kRepeatsAllowed = 0x10000000;   // bit 28, on a first block
    static constexpr uint32_t kUnbounded = 0x20000000;        // bit 29, on a first block
    static constexpr uint32_t kMayStart = 0x40000000;         // bit 30
    static constexpr uint32_t kMayEnd = 0x80000000;           // bit 31

    SFlexblock() = default;
    ~SFlexblock() override = default;

    /** True when block n (1-based) may follow this block: bit (n - 1) mod 32 of word
        (n - 1) div 32. False for n outside 1..224. */
    bool CanFollow(int32_t n) const
    {
        if (n < 1 || n > kMaxBlocks)
            return false;
        const uint32_t k = static_cast<uint32_t>(n - 1);
        return (m_follow[k / 32] >> (k % 32)) & 1u;
    }
    /** Follow word i (0..6); other words are ignored. */
    void SetFollowWord(int i, uint32_t word)
    {
        if (i >= 0 && i < kFollowWords)
            m_follow[static_cast<size_t>(i)] = word;
    }
    /** Follow word i, 0 outside 0..6. */
    uint32_t GetFollowWord(int i) const
    {
        return i >= 0 && i < kFollowWords ? m_follow[static_cast<size_t>(i)] : 0;
    }
    /** Adds or removes block n (1..224) from the follow set. */
    void SetCanFollow(int32_t n, bool on);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int32_t GetIndex() const { return m_index; }
    void SetIndex(int32_t index) { m_index = index; }
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    bool HasFlag(uint32_t bits) const { return (m_flags & bits) == bits; }
    SFlexLayer* GetLayer() const { return m_layer; }
    void SetLayer(SFlexLayer* layer) { m_layer = layer; }

private:
    std::string m_name;                              // attribute "n"
    int32_t m_index = 0;                             // 1-based place in the layer
    std::array<uint32_t, kFollowWords> m_follow{};   // the follow set
    uint32_t m_flags = 0;                            // child "F"
    SFlexLayer* m_layer = nullptr;                   // the layer that holds the block; not owned
};
