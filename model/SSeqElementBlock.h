// A block element ('eDBL', "Segment Block"): plays one range of a source's sound. The blocks of a
// source, the paths the variation search writes and the head and tail of a file element are block
// elements. The duration is the source range's length; setting it moves the range's last position,
// trimming the start moves its first. A range keeps at least 2 samples and never reaches past the
// source's material.
#pragma once

#include "model/SElementBasic.h"

#include <cstdint>
#include <memory>

class SFlexLayer;

class SSeqElementBlock : public SElementBasic
{
public:
    SSeqElementBlock() = default;

    uint32_t GetTypeCode() const override { return kTypeBlock; }
    SElementBasic* Clone() const override;
    /** first := source range first + n, held in [0, source range last - 1]. */
    void TrimStart(int32_t n) override;
    /** next is a block of the same source whose material starts where this one's ends. */
    bool CanJoin(const SElementBasic* next) const override;
    /** Takes in the next element's length; false when it cannot join. */
    bool Join(SElementBasic* next) override;
    /** The block index is not 0 and no element adjoins the end. */
    bool CanExtendEnd() const override;
    void Draw(const SRect& rect, bool selected) override;
    bool GetBoxLook(int& colour, int& shade) const override;
    /** The source range's length. */
    int32_t GetDuration() const override { return m_sourceRange.GetLength(); }
    bool SetDuration(int32_t n) override;
    int32_t GetSegmentCount() const override { return 1; }
    /** -1: the source material before the block; 1: the source range. */
    int32_t GetSegment(int32_t i, SSegmentClip& clip) const override;
    /** 'Esrn' (range), then 'Esmi' (int32 block index). */
    void WriteKindAtoms(SAtomParams& cursor) const override;
    /** Refuses a source range that is not a valid range within 32-bit sample counts, and a
        negative block index. */
    bool ReadKindAtoms(SAtomParams& cursor) override;

    /** A new block element of the source playing the range, as far as the source allows. */
    static std::unique_ptr<SSeqElementBlock> Create(SSequence* source, const SRange& range);
    /** The block element of the layer's block i; none outside 1..block count. */
    static std::unique_ptr<SSeqElementBlock> CreateFromLayer(const SFlexLayer& layer, int32_t i);

    int32_t GetBlockIndex() const { return m_blockIndex; }
    void SetBlockIndex(int32_t i) { m_blockIndex = i; }
    const SRange& GetSourceRange() const { return m_sourceRange; }
    void SetSourceRange(const SRange& range) { m_sourceRange.Assign(range); }

private:
    int32_t m_blockIndex = 0;  // 1-based block of the source's layer ('Esmi'); 0 for none
    SRange m_sourceRange;      // the range of the source's movie played ('Esrn')
};
