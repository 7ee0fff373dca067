// Adaptive layers for the tests and the benchmark: hand-written ones from a compact list, and
// generated ones shaped like real blocking (a chain through the cue, jumps between sections, some
// blocks that start, end or may be cut), reproducible from a seed.
#pragma once

#include "model/SFlexLayer.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

constexpr int32_t kSecond = 44100;
constexpr uint32_t kTrim = SFlexblock::kTrimmableEnd;
constexpr uint32_t kRepeats = SFlexblock::kRepeatsAllowed;
constexpr uint32_t kUnbounded = SFlexblock::kUnbounded;
constexpr uint32_t kStart = SFlexblock::kMayStart;
constexpr uint32_t kEnd = SFlexblock::kMayEnd;

struct TestBlock
{
    int32_t length;                 // samples
    uint32_t flags;
    std::vector<int32_t> follows;   // blocks that may follow this one
};

/** Follow words naming the given blocks. */
inline std::vector<uint32_t> FollowWords(const std::vector<int32_t>& follows)
{
    std::vector<uint32_t> words(SFlexblock::kFollowWords, 0);
    for (int32_t k : follows)
        if (k >= 1 && k <= SFlexblock::kMaxBlocks)
            words[size_t((k - 1) / 32)] |= 1u << ((k - 1) % 32);
    return words;
}

/** A layer of the given blocks laid end to end from 0, named "B1", "B2", ... */
inline std::unique_ptr<SFlexLayer> MakeLayer(int32_t slop, const std::vector<TestBlock>& blocks,
                                             const std::string& name = "Cue")
{
    std::vector<SFlexLayer::BlockData> data;
    double start = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        SFlexLayer::BlockData d;
        d.name = "B" + std::to_string(i + 1);
        d.start = start;
        d.length = blocks[i].length;
        d.flags = blocks[i].flags;
        d.followWords = FollowWords(blocks[i].follows);
        start += blocks[i].length;
        data.push_back(d);
    }
    return SFlexLayer::Build(name, slop, data);
}

struct LayerShape
{
    int32_t blocks = 40;
    bool trimmable = false;   // some blocks may be cut
    bool unbounded = false;   // some start blocks carry bit 29
    int startPercent = 16;    // blocks that may start (block 1 always)
    int endPercent = 16;      // blocks that may end (the last always)
    int maxJumps = 5;         // further followers of a block besides the next one
};

/** A generated layer: block k leads on to k + 1 and jumps to a few others; some blocks may start
    and some may end (the first and the last always); lengths from 0.5 to 12 seconds. */
inline std::unique_ptr<SFlexLayer> GenerateLayer(uint32_t seed, const LayerShape& shape)
{
    std::mt19937 rng(seed);
    const auto chance = [&](int percent) { return int(rng() % 100) < percent; };
    const auto pick = [&](int lo, int hi) { return lo + int(rng() % uint32_t(hi - lo + 1)); };
    const int32_t n = shape.blocks;
    std::vector<TestBlock> blocks(static_cast<size_t>(n));
    for (int32_t k = 1; k <= n; ++k) {
        TestBlock& b = blocks[size_t(k - 1)];
        b.length = chance(10) ? pick(kSecond / 2, 2 * kSecond) : pick(2 * kSecond, 12 * kSecond);
        b.flags = 0;
        if (k == 1 || chance(shape.startPercent))
            b.flags |= kStart;
        if (k == n || chance(shape.endPercent))
            b.flags |= kEnd;
        if (shape.trimmable && chance(20))
            b.flags |= kTrim;
        if ((b.flags & kStart) && chance(10))
            b.flags |= kRepeats;
        if (shape.unbounded && (b.flags & kStart) && chance(15))
            b.flags |= kUnbounded;
        if (k < n)
            b.follows.push_back(k + 1);
        const int jumps = pick(0, shape.maxJumps);
        for (int j = 0; j < jumps; ++j)
            b.follows.push_back(pick(1, n));
        if (chance(5))
            b.follows.push_back(k);
    }
    static const int32_t slops[] = {kSecond, 2 * kSecond, 3 * kSecond, 4 * kSecond};
    return MakeLayer(slops[rng() % 4], blocks, "Generated " + std::to_string(seed));
}
