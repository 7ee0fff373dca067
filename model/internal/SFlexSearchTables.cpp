#include "model/internal/SFlexSearchTables.h"

#include "model/SFlexLayer.h"

#include <algorithm>

namespace {

/** Shortest walks over the follow graph. A walk leaves block k to a follower j and goes on until it
    enters a target block t; entering a target costs `targetCost(t)`, passing through any other
    block costs its length. Answers, for every k, the cheapest such walk of at least one step. */
template <class IsTarget, class TargetCost>
std::vector<int64_t> CheapestWalks(const SFlexSearchTables& t, IsTarget isTarget, TargetCost targetCost)
{
    const int32_t n = t.count;
    const int64_t kInf = SFlexSearchTables::kUnreachable;
    // entry[j]: the cheapest remainder of a walk that enters j.
    std::vector<int64_t> entry(static_cast<size_t>(n) + 1, kInf);
    std::vector<char> done(static_cast<size_t>(n) + 1, 0);
    for (int32_t j = 1; j <= n; ++j)
        if (isTarget(j))
            entry[j] = targetCost(j);
    for (;;) {
        int32_t best = 0;
        for (int32_t j = 1; j <= n; ++j)
            if (!done[j] && entry[j] < kInf && (best == 0 || entry[j] < entry[best]))
                best = j;
        if (best == 0)
            break;
        done[best] = 1;
        const SBlockSet& leaders = t.leaders[best];
        for (int32_t p = leaders.FirstIn(1, n); p != 0; p = p < n ? leaders.FirstIn(p + 1, n) : 0)
            if (!done[p] && !isTarget(p))
                entry[p] = std::min(entry[p], t.length[p] + entry[best]);
    }
    std::vector<int64_t> walks(static_cast<size_t>(n) + 1, kInf);
    for (int32_t k = 1; k <= n; ++k)
        for (int32_t j = t.follow[k].FirstIn(1, n); j != 0; j = j < n ? t.follow[k].FirstIn(j + 1, n) : 0)
            walks[k] = std::min(walks[k], entry[j]);
    return walks;
}

} // namespace

SFlexSearchTables::SFlexSearchTables(const SFlexLayer& layer)
{
    count = std::min(layer.GetBlockCount(), SFlexblock::kMaxBlocks);
    slop = layer.GetSlop();
    const size_t size = static_cast<size_t>(count) + 1;
    length.assign(size, 0);
    flags.assign(size, 0);
    follow.assign(size, SBlockSet{});
    leaders.assign(size, SBlockSet{});
    std::vector<int32_t> leaderCount(size, 0);
    for (int32_t k = 1; k <= count; ++k) {
        const SFlexblock& block = *layer.GetBlock(k);
        length[k] = layer.GetBlockLength(k);
        maxLength = std::max(maxLength, length[k]);
        flags[k] = block.GetFlags();
        for (int32_t j = 1; j <= count; ++j)
            if (block.CanFollow(j)) {
                follow[k].Add(j);
                leaders[j].Add(k);
                ++leaderCount[j];
            }
    }
    for (int32_t k = 1; k <= count; ++k) {
        if (flags[k] & SFlexblock::kMayStart) {
            starts.Add(k);
            if (leaderCount[k] >= 2)
                loopStarts.Add(k);
        }
    }
    const auto mayEnd = [&](int32_t k) { return (flags[k] & SFlexblock::kMayEnd) != 0; };
    const auto trimmable = [&](int32_t k) { return (flags[k] & SFlexblock::kTrimmableEnd) != 0; };
    toEnd = CheapestWalks(*this, mayEnd, [&](int32_t k) { return int64_t(length[k]); });
    for (int32_t k = 1; k <= count; ++k)
        if (mayEnd(k))
            toEnd[k] = 0;
    beforeTrim = CheapestWalks(
        *this, [&](int32_t k) { return trimmable(k) && length[k] >= kShortestTrim; },
        [](int32_t) { return int64_t(0); });
    beforeClose = CheapestWalks(
        *this, [&](int32_t k) { return mayEnd(k) || trimmable(k); }, [](int32_t) { return int64_t(0); });
    m_loop.resize(size);
}

const SFlexSearchTables::LoopTables& SFlexSearchTables::ForLoopFirst(int32_t f) const
{
    std::unique_ptr<LoopTables>& slot = m_loop[static_cast<size_t>(f)];
    if (!slot) {
        slot = std::make_unique<LoopTables>();
        const auto closes = [&](int32_t k) { return follow[k].Has(f); };
        slot->toEnd = CheapestWalks(*this, closes, [&](int32_t k) { return int64_t(length[k]); });
        for (int32_t k = 1; k <= count; ++k)
            if (closes(k))
                slot->toEnd[k] = 0;
        slot->beforeEnd = CheapestWalks(*this, closes, [](int32_t) { return int64_t(0); });
    }
    return *slot;
}
