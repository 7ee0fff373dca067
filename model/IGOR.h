// The variation search: fits an adaptive layer to a wanted length by chaining its blocks, one per
// depth, each allowed to follow the one before, from a block that may start to one that may end (or
// whose end is cut), into a path whose total length lies between a lower and an upper bound made of
// the wanted length and the layer's slop. Depth first, in a fixed candidate order, so a search
// always finds the same path; time-boxed in ticks of 17 ms read from the clock service, and
// cancelled by Escape (both read through foundation/SClockService.h).
//
// The search runs on flat tables of the layer (SFlexSearchTables) and skips every candidate under
// which no path can be accepted, which changes how long a search takes but not which path it finds.
// Runs on the calling thread and blocks it for at most its budget; allocates only its tables.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SElementBasic;
class SFlexLayer;
class SFlexSearchTables;
class SMovieBuild;
class SSequenceBasic;
struct SSegmentClip;

class IGOR
{
public:
    static constexpr int32_t kSlotCount = 2000;          // entry 0 unused: a path holds at most 1999 blocks
    static constexpr int32_t kBudgetTicks = 300;         // one search, about 5.1 seconds
    static constexpr uint32_t kClockCheckTicks = 60;     // the clock is charged after more than this
    static constexpr uint32_t kRestartTicks = 120;       // a later first block after more than this
    static constexpr uint32_t kUnboundedLimit = 4410000; // 100 seconds: where an unbounded path gives up
    static constexpr int32_t kShortestTrim = 88200;      // a cut block keeps at least 2 seconds
    static constexpr uint16_t kEscapeKey = 256;          // IsModifierDown code of Escape

    enum Mode : int32_t {
        kModeNew = 1,      // a new search
        kModeNext = 2,     // the same search moved on to a later first block
        kModeContinue = 3, // continue from the path the object holds
    };

    IGOR() = default;
    /** Copies the path (slots, current and found depth, trimmed length) and the layer; the copy's
        loop mode is off and its budget 0. */
    IGOR(const IGOR& other);
    IGOR& operator=(const IGOR& other);
    virtual ~IGOR() = default;

    void SetLayer(SFlexLayer* layer) { m_layer = layer; }
    SFlexLayer* GetLayer() const { return m_layer; }
    /** Loop mode: the path must lead back to its first block. */
    void SetLoopMode(bool on) { m_loop = on; }
    bool GetLoopMode() const { return m_loop; }
    /** Ticks left to the last search. */
    int32_t GetBudget() const { return m_budget; }

    /** Prepares and runs one search (a mode of the enum); true when a path was found. */
    bool Start(int32_t mode, int32_t wanted, int32_t maximum);
    /** The search itself between the bounds (compared unsigned); true when a path was found. */
    bool Search(int32_t lower, int32_t upper);

    /** The number of blocks of the path; 0 when there is none. */
    int32_t GetFoundDepth() const { return m_found; }
    /** The depth the slot accessors work on. */
    int32_t GetCurrentDepth() const { return m_depth; }
    /** The block index at depth d (1..1999), 0 outside. */
    int32_t GetBlockAt(int32_t d) const { return d >= 1 && d < kSlotCount ? m_slots[static_cast<size_t>(d)].block : 0; }
    /** The path's block indexes, depth 1 first. */
    std::vector<int32_t> GetPath() const;
    /** The length of the path: every block, the last one cut to the trimmed length when it is
        not 0; 0 when there is no path. */
    int32_t GetTotalLength() const;
    /** The first block's name; the current depth becomes 1. Empty without a path. */
    std::string GetFirstBlockName();
    /** The names of the path's blocks in order, joined by " - ", a block repeated in a row named
        once with its count ("Theme x3"). Empty without a path. */
    std::string GetPathText() const;
    /** True when the trimmed length is not 0 and d is the found depth. */
    bool IsTrimmedDepth(int32_t d) const { return m_trimmed != 0 && d == m_found; }
    /** The length the last block is cut to; 0 when it is not cut. */
    int32_t GetTrimmedLength() const { return m_trimmed; }
    /** Cuts the path's last block to n samples (0: not cut), as a search may leave it; false,
        nothing changed, without a path or for a length outside 2 seconds to the block's length. */
    bool SetTrimmedLength(int32_t n);

    /** The clip of the block at depth d (1..found depth): its range of the source's movie, the
        last block cut to the trimmed length. Its length; an empty clip and 0 outside the path. */
    int32_t GetPathClip(int32_t d, SSegmentClip& clip) const;
    /** Replaces the sequence's elements by the path's block elements, laid end to end; a cut last
        block gets its trimmed length and a fade out. False (nothing changed) without a path. */
    bool WriteToSequence(SSequenceBasic& sequence) const;
    /** Inserts the path's sound into the movie from time t, clip after clip on one sound track;
        with fade, a cut last block fades out over its whole length. The code of the last insert or
        ramp; 0 without a path. */
    int16_t InsertIntoMovie(SMovieBuild& movie, int32_t t, bool fade) const;
    /** A new object whose path is the run of block elements of the element's source that ends at
        the element (walking back over the elements before it while each is a block of the same
        source naming a block of its layer); `runFirst` receives the run's first element. None when
        the element is not such a block or its source has no layer. */
    static std::unique_ptr<IGOR> FromBlockElements(SElementBasic* element, SElementBasic** runFirst);

    /** A new object on the layer whose path is the given blocks (depth 1 first), ready to be
        continued in mode 3; none without a layer, for an empty path or one of more than 1999
        blocks, for an index that names no block of the layer, or for a path longer than the
        sample range. */
    static std::unique_ptr<IGOR> FromBlockIndexes(SFlexLayer* layer, const std::vector<int32_t>& blocks);

private:
    friend class IgorVersions;

    struct Slot
    {
        int32_t block = 0;  // the block index at this depth
        int32_t mark = 0;   // where the candidates of this depth began
    };

    class Walk;

    bool StartWith(const SFlexSearchTables& tables, int32_t mode, int32_t wanted, int32_t maximum);
    /** One search between the bounds from the path held (IGOR::Walk, in IGOR.cpp). */
    bool SearchWith(const SFlexSearchTables& tables, uint32_t lower, uint32_t upper);
    bool Fail();
    bool PassesLoopRule(const SFlexSearchTables& tables) const;

    std::array<Slot, kSlotCount> m_slots{};
    int32_t m_depth = 0;            // current depth
    int32_t m_found = 0;            // blocks of the found path; 0 = none
    int32_t m_trimmed = 0;          // the last block's cut length; 0 = not cut
    SFlexLayer* m_layer = nullptr;  // the layer searched; not owned
    bool m_loop = false;            // loop mode
    int32_t m_budget = 0;           // ticks left
};
