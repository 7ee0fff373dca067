// An adaptive layer: one cue's blocking in memory, the cue's sound cut into numbered blocks that
// the variation search chains to a wanted length. Blocks are 1-based, in the order of the blocking.
//
// A layer is built from blocking data through Build, which keeps the data within what the search
// can represent: at most 224 blocks (no follow set can name a later one), follow bits only for
// blocks that exist, a slop between 0 and 100 seconds, and starts and lengths that fit the sample
// range. A block whose range holds no sound (a length of 0 or less, a start before 0, an end past
// the sample range) keeps its place, so the numbering of the others holds, but may neither start,
// end nor follow: the search never places it.
#pragma once

#include "foundation/SArray.h"
#include "model/SFlexblock.h"
#include "model/SModelMovie.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DUZOBase;
class SSequence;

class SFlexLayer : public SArray<SFlexblock>
{
public:
    static constexpr int32_t kMaxSlop = 4410000;  // 100 seconds

    /** One block as the blocking states it, before the layer's limits are applied. */
    struct BlockData
    {
        std::string name;                  // "n"
        double start = 0;                  // "S", a real number
        double length = 0;                 // "L", a real number
        uint32_t flags = 0;                // "F"
        std::vector<uint32_t> followWords; // the "C" words in order; words past the seventh are ignored
    };

    SFlexLayer() = default;
    ~SFlexLayer() override = default;

    /** Makes a layer from blocking data: starts and lengths are cut toward zero (a value that is
        not a number reads 0, one beyond the sample range is held at its edge), then the limits
        above are applied. None when there is no block. */
    static std::unique_ptr<SFlexLayer> Build(const std::string& name, int32_t slop,
                                             const std::vector<BlockData>& blocks,
                                             SSequence* source = nullptr);

    /** Reads the blocking under a cue element: the "slop" of its first "Blocking" child and every
        "B" of its "Blocking" children in document order ("n" name, "S" start and "L" length as real
        numbers, child "F" the flag word, the first seven "C" children the follow words), then Build.
        None when no "Blocking" holds a "B". */
    static std::unique_ptr<SFlexLayer> ReadBlocking(const DUZOBase& cue, const std::string& name,
                                                    SSequence* source = nullptr);

    /** Block i (1-based), none outside 1..count. */
    SFlexblock* GetBlock(int32_t i) const { return GetAt(i); }
    int32_t GetBlockCount() const { return GetCount(); }
    /** The length of block i's range in samples: 0 for an empty range or outside 1..count. */
    int32_t GetBlockLength(int32_t i) const;
    /** Block i's range of the source's movie; an empty range and no movie outside 1..count. */
    SSegmentClip GetBlockClip(int32_t i) const;
    /** Appends a block: its index becomes its place and its layer this layer. */
    void AddBlock(std::unique_ptr<SFlexblock> block);

    /** Keeps the layer within the limits above (Build does this; a layer assembled block by block
        calls it once it is complete). */
    void ApplyLimits();

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int32_t GetSlop() const { return m_slop; }
    void SetSlop(int32_t slop) { m_slop = slop; }
    SSequence* GetSource() const { return m_source; }
    void SetSource(SSequence* source) { m_source = source; }

    /** The integer text of blocking data: leading white space skipped, an optional sign and the
        leading digits read, the rest ignored; wraps modulo 2^32 (bit 31 may be written negative).
        0 for an empty or missing text. */
    static int32_t ReadIntegerText(const char* text);
    /** A real-number text ("S", "L"): the longest decimal prefix, with an optional exponent; 0
        when there is none. */
    static double ReadRealText(const char* text);
    /** A real number cut toward zero into a sample count: not a number gives 0, values beyond the
        32-bit range are held at its edge. */
    static int32_t CutToSamples(double value);

private:
    std::string m_name;               // the cue's name
    SSequence* m_source = nullptr;    // the source whose movie holds the sound; not owned
    int32_t m_slop = 0;               // how far a fitted length may lie from the wanted length
};
