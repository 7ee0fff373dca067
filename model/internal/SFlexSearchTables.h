// Flat tables of one adaptive layer for the variation search: lengths, flags and follow sets as
// bit sets, and, made on demand, the shortest lengths still needed from each block to a block that
// can close a path. The search uses the distances to skip candidates under which no path can be
// accepted, which leaves the order in which paths are found, and so the path found, unchanged.
// Made once per search, or once for a whole set of versions; read only by one thread.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

class SFlexLayer;

/** Ticks of 17 ms from `then` to `now`, across a wrap of the tick counter (milliseconds / 17 of a
    32-bit millisecond clock runs from 0 to 252645135 and starts again at 0). */
inline uint32_t FlexTicksSince(uint32_t then, uint32_t now)
{
    constexpr uint64_t kTickPeriod = (uint64_t(1) << 32) / 17 + 1;
    if (now >= then)
        return now - then;
    return static_cast<uint32_t>(uint64_t(now) + kTickPeriod - then);
}

/** A set of block numbers 1..224, block k at bit k - 1. */
struct SBlockSet
{
    std::array<uint64_t, 4> words{};

    bool Has(int32_t k) const { return (words[static_cast<size_t>((k - 1) >> 6)] >> ((k - 1) & 63)) & 1u; }
    void Add(int32_t k) { words[static_cast<size_t>((k - 1) >> 6)] |= uint64_t(1) << ((k - 1) & 63); }
    /** The first member in from..to (1-based, from <= to), 0 when none. */
    int32_t FirstIn(int32_t from, int32_t to) const
    {
        int32_t bit = from - 1;
        const int32_t end = to - 1;
        while (bit <= end) {
            const size_t w = static_cast<size_t>(bit >> 6);
            const uint64_t word = words[w] >> (bit & 63);
            if (word) {
                const int32_t found = bit + std::countr_zero(word);
                return found <= end ? found + 1 : 0;
            }
            bit = static_cast<int32_t>((w + 1) << 6);
        }
        return 0;
    }
    /** Calls f(k) for every member k in increasing order. */
    template <class F>
    void ForEach(F f) const
    {
        for (size_t w = 0; w < words.size(); ++w)
            for (uint64_t bits = words[w]; bits; bits &= bits - 1)
                f(static_cast<int32_t>(w * 64) + std::countr_zero(bits) + 1);
    }
};

class SFlexSearchTables
{
public:
    static constexpr int64_t kUnreachable = INT64_MAX / 4;
    static constexpr int32_t kShortestTrim = 88200;

    /** Distances for paths whose first block is f in loop mode (a block closes when f may follow it). */
    struct LoopTables
    {
        std::vector<int64_t> toEnd;     // from block k (counted after k) to a closing block, inclusive
        std::vector<int64_t> beforeEnd; // from k through at least one step, lengths before the closing block
    };

    explicit SFlexSearchTables(const SFlexLayer& layer);

    int32_t count = 0;                   // blocks in the layer (at most 224)
    int32_t maxLength = 0;               // the longest block
    int32_t slop = 0;
    std::vector<int32_t> length;         // [k], k = 1..count
    std::vector<uint32_t> flags;         // [k]
    std::vector<SBlockSet> follow;       // [k]: the blocks that may follow k
    SBlockSet starts;                    // blocks with bit 30
    SBlockSet loopStarts;                // bit 30 and at least two blocks lead to it

    /** True once the distances below are made. */
    bool HasDistances() const { return m_distances; }
    /** Makes the distances (a few hundred microseconds on 224 blocks). */
    void MakeDistances() const;

    // Outside loop mode (after MakeDistances):
    mutable std::vector<int64_t> toEnd;       // from k to a block with bit 31: lengths after k, inclusive
    mutable std::vector<int64_t> beforeTrim;  // from k through at least one step to a trimmable block of
                                              // 2 seconds or more: lengths before that block
    mutable std::vector<int64_t> beforeClose; // the same to any block with bit 31 or bit 2

    /** Loop-mode distances for first block f, made on first use. */
    const LoopTables& ForLoopFirst(int32_t f) const;

private:
    mutable bool m_distances = false;
    mutable std::vector<SBlockSet> m_leaders;                  // [k]: the blocks that k may follow
    mutable std::vector<std::unique_ptr<LoopTables>> m_loop;  // [f]
};
