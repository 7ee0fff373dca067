#include "model/internal/SFlexSearchTables.h"

#include "model/SFlexLayer.h"

#include <algorithm>

namespace {

/** Shortest walks over the follow graph. A walk leaves block k to a follower j and goes on until it
    enters a target block t; entering a target costs `targetCost(t)`, passing through any other
    block costs its length. Answers, for every k, the cheapest such walk of at least one step. */
template <class IsTarget, class TargetCost>
std::vector<int64_t> CheapestWalks(const SFlexSearchTables& t, const std::vector<SBlockSet>& leaders,
                                   IsTarget isTarget, TargetCost targetCost)
{
    const int32_t n = t.count;
    const int64_t kInf = SFlexSearchTables::kUnreachable;
    // entry[j]: the cheapest remainder of a walk that enters j; settled cheapest first.
    std::vector<int64_t> entry(static_cast<size_t>(n) + 1, kInf);
    std::vector<std::pair<int64_t, int32_t>> heap;
    const auto later = [](const auto& a, const auto& b) { return a.first > b.first; };
    for (int32_t j = 1; j <= n; ++j)
        if (isTarget(j)) {
            entry[j] = targetCost(j);
            heap.emplace_back(entry[j], j);
        }
    std::make_heap(heap.begin(), heap.end(), later);
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        const int64_t cost = heap.back().first;  // a plain variable: lambdas below capture it
        const int32_t best = heap.back().second;
        heap.pop_back();
        if (cost != entry[best])
            continue;  // settled already at a lower cost
        leaders[best].ForEach([&](int32_t p) {
            const int64_t through = t.length[p] + cost;
            if (!isTarget(p) && through < entry[p]) {
                entry[p] = through;
                heap.emplace_back(through, p);
                std::push_heap(heap.begin(), heap.end(), later);
            }
        });
    }
    std::vector<int64_t> walks(static_cast<size_t>(n) + 1, kInf);
    for (int32_t k = 1; k <= n; ++k)
        t.follow[k].ForEach([&](int32_t j) { walks[k] = std::min(walks[k], entry[j]); });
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
    m_leaders.assign(size, SBlockSet{});
    std::vector<int32_t> leaderCount(size, 0);
    // Only blocks of the layer may follow; words beyond them are masked off.
    SBlockSet inLayer;
    for (int32_t k = 1; k <= count; ++k)
        inLayer.Add(k);
    for (int32_t k = 1; k <= count; ++k) {
        const SFlexblock& block = *layer.GetBlock(k);
        length[k] = layer.GetBlockLength(k);
        maxLength = std::max(maxLength, length[k]);
        flags[k] = block.GetFlags();
        SBlockSet& set = follow[k];
        for (int w = 0; w < SFlexblock::kFollowWords; ++w)
            set.words[static_cast<size_t>(w / 2)] |= uint64_t(block.GetFollowWord(w)) << (32 * (w % 2));
        for (size_t w = 0; w < set.words.size(); ++w)
            set.words[w] &= inLayer.words[w];
        set.ForEach([&](int32_t j) {
            m_leaders[j].Add(k);
            ++leaderCount[j];
        });
    }
    for (int32_t k = 1; k <= count; ++k) {
        if (flags[k] & SFlexblock::kMayStart) {
            starts.Add(k);
            if (leaderCount[k] >= 2)
                loopStarts.Add(k);
        }
    }
    m_loop.resize(size);
}

void SFlexSearchTables::MakeDistances() const
{
    if (m_distances)
        return;
    const auto mayEnd = [&](int32_t k) { return (flags[k] & SFlexblock::kMayEnd) != 0; };
    const auto trimmable = [&](int32_t k) { return (flags[k] & SFlexblock::kTrimmableEnd) != 0; };
    toEnd = CheapestWalks(*this, m_leaders, mayEnd, [&](int32_t k) { return int64_t(length[k]); });
    for (int32_t k = 1; k <= count; ++k)
        if (mayEnd(k))
            toEnd[k] = 0;
    beforeTrim = CheapestWalks(
        *this, m_leaders, [&](int32_t k) { return trimmable(k) && length[k] >= kShortestTrim; },
        [](int32_t) { return int64_t(0); });
    beforeClose = CheapestWalks(
        *this, m_leaders, [&](int32_t k) { return mayEnd(k) || trimmable(k); }, [](int32_t) { return int64_t(0); });
    m_distances = true;
}

const SFlexSearchTables::LoopTables& SFlexSearchTables::ForLoopFirst(int32_t f) const
{
    std::unique_ptr<LoopTables>& slot = m_loop[static_cast<size_t>(f)];
    if (!slot) {
        slot = std::make_unique<LoopTables>();
        const auto closes = [&](int32_t k) { return follow[k].Has(f); };
        slot->toEnd = CheapestWalks(*this, m_leaders, closes, [&](int32_t k) { return int64_t(length[k]); });
        for (int32_t k = 1; k <= count; ++k)
            if (closes(k))
                slot->toEnd[k] = 0;
        slot->beforeEnd = CheapestWalks(*this, m_leaders, closes, [](int32_t) { return int64_t(0); });
    }
    return *slot;
}
