// The variation search written out step by step, without tables or pruning: every candidate is
// tried in turn, every dead end walked to its bottom. The tests hold the fast search to the very
// path this one finds. A step limit lets a test give up on searches that would take too long here;
// `gaveUp` then says the answer means nothing.
#pragma once

#include "foundation/SClockService.h"
#include "model/SFlexLayer.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

// Builds a path of layer blocks by depth-first search: a block that fits its slot opens the next
// slot, and a slot with no candidates left sends the search back one. Start turns the wanted and
// maximum lengths into a window for Search, which leaves its result in `slots`, `found` and
// `trimmed` for Path and TotalLength to read. These fields stay between calls, so a later version
// resumes from the path before it. `loop` must be set before Start, because it changes which
// starts, ends and repeats are allowed.
class IgorOracle
{
public:
    // `block` is the candidate now in this position and `mark` the one tried first; coming round
    // to `mark` again means the position is exhausted.
    struct Slot
    {
        int32_t block = 0;
        int32_t mark = 0;
    };

    explicit IgorOracle(const SFlexLayer* flexLayer) : layer(flexLayer), slots(2000) {}

    const SFlexLayer* layer;
    std::vector<Slot> slots;
    int32_t depth = 0;
    int32_t found = 0;
    // Played length of a shortened last block, 0 when it plays whole.
    int32_t trimmed = 0;
    bool loop = false;
    int32_t budget = 0;
    int64_t stepLimit = INT64_MAX;  // candidate tests before giving up
    int64_t steps = 0;
    bool gaveUp = false;

    /** The copy a version set makes of the version before. */
    IgorOracle CopyForNext() const
    {
        // `loop` is not carried over, so the caller sets it again; `steps` restarts at 0, giving
        // the copy a full allowance.
        IgorOracle copy(layer);
        copy.slots = slots;
        copy.depth = depth;
        copy.found = found;
        copy.trimmed = trimmed;
        copy.stepLimit = stepLimit;
        return copy;
    }

    std::vector<int32_t> Path() const
    {
        std::vector<int32_t> path;
        for (int32_t d = 1; d <= found; ++d)
            path.push_back(slots[d].block);
        return path;
    }

    int32_t TotalLength() const
    {
        if (found == 0)
            return 0;
        int64_t total = 0;
        for (int32_t d = 1; d < found; ++d)
            total += Len(slots[d].block);
        total += trimmed != 0 ? trimmed : Len(slots[found].block);
        return static_cast<int32_t>(total);
    }

    bool Start(int32_t mode, int32_t wanted, int32_t maximum)
    {
        if (!layer)
            return false;
        budget = 300;
        int32_t remembered = 0;
        if (mode == 1) {
            found = 0;
        } else if (mode == 2) {
            // The next version must begin with a later block, so only slot 1 is kept and moved on
            // by one.
            depth = 1;
            remembered = slots[1].block;
            Advance(1);
            found = 1;
        }
        const int32_t slop = layer->GetSlop();
        const int32_t half = slop / 2;
        // With slop 88200, wanted 1323000 and maximum 0, the window is 1278900 to 1367100.
        const uint32_t lower = uint32_t(wanted) - uint32_t(half);
        uint32_t upper = uint32_t(maximum);
        if (uint32_t(maximum) < uint32_t(wanted))
            upper = lower + uint32_t(slop);
        bool result = Search(lower, upper);
        if (mode == 2) {
            depth = 1;
            // A first block not above the remembered one means the numbering wrapped round, so no
            // later start is left.
            if (remembered >= slots[1].block)
                result = false;
        }
        return result;
    }

    bool Search(uint32_t lower, uint32_t upper)
    {
        const int32_t slop = layer->GetSlop();
        const int32_t half = slop / 2;
        uint32_t T = 0;
        uint32_t now = GetTicks17();
        uint32_t tc = now;
        uint32_t t0 = now;
        int32_t b = 0;
        if (lower == 0 || Count() == 0)
            return Fail();
        trimmed = 0;
        if (found == 0) {
            depth = 1;
            slots[1] = {1, 1};
            T = 0;
        } else {
            depth = found;
            for (int32_t d = 1; d <= found; ++d) {
                if (slots[d].block < 1 || slots[d].block > Count())
                    return Fail();
                slots[d].mark = slots[d].block;
            }
            int64_t total = 0;
            // The last block is left out of T because step 5 tests and adds it again.
            for (int32_t d = 1; d < found; ++d)
                total += Len(slots[d].block);
            if (total > INT32_MAX)
                return Fail();
            T = uint32_t(total);
        }
    step4:
        now = GetTicks17();
        if (Elapsed(tc, now) > 60) {
            if (IsModifierDown(256))
                return Fail();
            budget -= int32_t(Elapsed(tc, now));
            tc = now;
            // After more than 120 ticks on one stretch, the search drops its path and moves to the
            // next first block.
            if (Elapsed(t0, now) > 120) {
                depth = 1;
                Advance(1);
                T = 0;
                t0 = now;
            }
            if (budget <= 0)
                return Fail();
        }
    step5:
        if (depth >= 2000)
            goto step9;
        if (++steps > stepLimit) {
            gaveUp = true;
            return Fail();
        }
        b = slots[depth].block;
        if (!Place(b, T)) {
            Advance(depth);
            if (slots[depth].block == slots[depth].mark)
                goto step9;
            goto step5;
        }
        // step 6
        T += uint32_t(Len(b));
        ++depth;
        if (depth < 2000) {
            // Candidates start after the block just placed and end with it: after 3 of 5 blocks
            // the order is 4, 5, 1, 2, 3.
            slots[depth].block = b;
            Advance(depth);
            slots[depth].mark = slots[depth].block;
        }
        // step 7
        if (T < lower && !HasBit(First(), 0x20000000))
            goto step5;
        // step 8
        --depth;
        {
            bool accept = false;
            if (End(b) && (T <= upper || HasBit(First(), 0x20000000))) {
                accept = true;
            } else if (!loop && HasBit(b, 0x4)) {
                if (HasBit(First(), 0x20000000)) {
                    trimmed = Len(b);
                    accept = true;
                } else {
                    // `need` is the part of b that brings the path up to `lower`; adding `half`
                    // aims at the wanted length. With the window above, 1200000 already placed and
                    // b 200000 long, need is 78900 and x is 123000, for a total of 1323000.
                    const int64_t need = int64_t(int32_t(lower)) - (int64_t(T) - Len(b));
                    int64_t x = need + half;
                    if (x < 88200)
                        x = 88200;
                    if (x > need + slop)
                        x = need + slop;
                    if (x > Len(b))
                        x = Len(b);
                    if (x >= 88200) {
                        trimmed = int32_t(x);
                        accept = true;
                    }
                }
            }
            if (accept) {
                found = depth;
                // A refusal here happens only in loop mode; the search then goes on and a later
                // accept overwrites `found`.
                if (LoopRule())
                    return true;
            }
        }
        ++depth;
        if (T <= upper)
            goto step5;
        // Past `upper` only a non-loop path whose first block has 0x20000000 may still grow, and
        // only up to 4410000.
        if (T > 4410000 || !HasBit(First(), 0x20000000) || loop)
            goto step9;
        goto step5;
    step9:
        if (depth <= 1)
            return Fail();
        --depth;
        // T must lose the block before Advance replaces it, or the wrong length would be taken
        // off.
        T -= uint32_t(Len(slots[depth].block));
        Advance(depth);
        if (slots[depth].block == slots[depth].mark)
            goto step9;
        goto step4;
    }

private:
    int32_t Count() const { return std::min(layer->GetBlockCount(), 224); }
    int32_t Len(int32_t k) const { return layer->GetBlockLength(k); }
    bool HasBit(int32_t k, uint32_t bit) const { return (layer->GetBlock(k)->GetFlags() & bit) != 0; }
    int32_t First() const { return slots[1].block; }
    static uint32_t Elapsed(uint32_t then, uint32_t now)
    {
        // Tick values run from 0 to 252645135 and then restart, so from 252645130 to 4 is 10
        // ticks.
        const uint64_t period = (uint64_t(1) << 32) / 17 + 1;
        return now >= then ? now - then : uint32_t(now + period - then);
    }
    void Advance(int32_t d)
    {
        int32_t& block = slots[d].block;
        block += 1;
        while (block > Count())
            block -= Count();
    }
    bool Fail()
    {
        found = 0;
        return false;
    }
    bool StartTest(int32_t b) const
    {
        if (!HasBit(b, 0x40000000))
            return false;
        if (!loop)
            return true;
        // A loop's start needs two blocks that can lead to it; b itself counts if it can follow
        // itself.
        int leaders = 0;
        for (int32_t k = 1; k <= Count(); ++k)
            if (layer->GetBlock(k)->CanFollow(b))
                ++leaders;
        return leaders >= 2;
    }
    bool ThreeTest(int32_t b) const
    {
        if (loop || HasBit(First(), 0x10000000) || depth <= 2)
            return true;
        return !(slots[depth - 1].block == b && slots[depth - 2].block == b);
    }
    bool Place(int32_t b, uint32_t T) const
    {
        // Summed in 64 bits so that an oversized path is refused instead of overflowing.
        if (int64_t(T) + Len(b) > INT32_MAX)
            return false;
        const bool may = depth == 1 ? StartTest(b) : layer->GetBlock(slots[depth - 1].block)->CanFollow(b);
        return may && ThreeTest(b);
    }
    bool End(int32_t b) const
    {
        return loop ? layer->GetBlock(b)->CanFollow(First()) : HasBit(b, 0x80000000);
    }
    bool LoopRule() const
    {
        if (HasBit(First(), 0x10000000) || !loop)
            return true;
        std::vector<unsigned char> seen(size_t(Count()) + 1, 0);
        int32_t repeats = 0;
        for (int32_t d = 1; d <= found; ++d) {
            if (seen[slots[d].block])
                ++repeats;
            seen[slots[d].block] = 1;
        }
        // Up to five slots allow no repeat; a path of seven allows two.
        return repeats <= std::max(0, found - 5);
    }
};
