// What a Blocks-window table shows: the number of cells, their size, how a cell draws, what a drag
// from a cell carries and whether one cell or a range may be selected. The blocks table shows the
// blocks of one source (STableDataSequence), the file table the listed sources (STableDataFiles).
// Cells are numbered from 1. Drawing goes through the drawing helpers' current context.
#pragma once

#include "foundation/SArray.h"
#include "foundation/SRect.h"
#include "model/SSeqWrapper.h"

#include <cstdint>

class SFlexLayer;

class STableData
{
public:
    /** Selection modes; any other value keeps no selection. */
    static constexpr int32_t kSelectNone = 0;
    static constexpr int32_t kSelectRange = 1356;   // a contiguous range of numbers
    static constexpr int32_t kSelectSingle = 1357;  // one number

    virtual ~STableData() = default;

    virtual int32_t GetCellWidth() const { return 100; }
    virtual int32_t GetCellHeight() const { return 50; }
    virtual int32_t GetCount() const { return 0; }
    /** Draws cell n into the rectangle. */
    virtual void DrawCell(int32_t n, const SRect& rect, bool selected)
    {
        (void)n;
        (void)rect;
        (void)selected;
    }
    /** A drag left the press box of cell n: drags what the cell stands for (the selection of
        blocks, or the file). The drop effect, 0 for none. */
    virtual int32_t StartDrag(int32_t n)
    {
        (void)n;
        return 0;
    }
    virtual int32_t GetSelectionMode() const { return kSelectNone; }
    /** The sequence whose selection the table shows (the blocks table's source); none. */
    virtual SSequence* GetShownSequence() const { return nullptr; }
};

/** The blocks of one source: cell n is element n of the wrapped sequence. */
class STableDataSequence : public STableData, public SSeqWrapper
{
public:
    int32_t GetCellWidth() const override { return 90; }
    int32_t GetCellHeight() const override { return 30; }
    /** The element count; 0 without a sequence. */
    int32_t GetCount() const override;
    /** The element draws itself 2 pixels inside the rectangle; a block that may follow the block
        to mark gets the follow marker (icon 37) in a 4-pixel strip at the left edge. */
    void DrawCell(int32_t n, const SRect& rect, bool selected) override;
    /** Drags a clip of the source's selection (format 0x5343). */
    int32_t StartDrag(int32_t n) override;
    int32_t GetSelectionMode() const override { return kSelectRange; }
    SSequence* GetShownSequence() const override { return GetSequence(); }
    SElementBasic* GetItem(int32_t n) const;

    /** Remembers the block of the sequence's selected element as the block to mark (cleared
        first). False without a sequence, when the selected element is not a segment block or has no
        source; else whether that source is the wrapped sequence. */
    bool TrackCurrentBlock(const SSequence* sequence) const;
    /** True when cell n carries the follow marker: a block to mark is set, the wrapped sequence is
        a source of the marked layer, the marked block and n are blocks of that layer, and n may
        follow the marked block. Numbers past the layer's blocks (a source split further than its
        blocking, beyond 224) never do. */
    bool MayFollowMarked(int32_t n) const;

    /** The process-wide block to mark (layer, 1-based block), none and 0 when there is none. */
    static SFlexLayer* GetMarkedLayer();
    static int32_t GetMarkedBlock();
    static void ClearMarkedBlock();
};

/** The listed sources of a list of sequences (the sequence manager's), in order. */
class STableDataFiles : public STableData
{
public:
    /** The list is not owned and must outlive the table data; none shows no files. */
    explicit STableDataFiles(const SArray<SSequence>* sources = nullptr) : m_sources(sources) {}
    void SetSources(const SArray<SSequence>* sources) { m_sources = sources; }

    int32_t GetCellWidth() const override { return 150; }
    int32_t GetCellHeight() const override { return 30; }
    int32_t GetCount() const override;
    /** The source's frame in its colour, labelled with its adaptive layer's name (else its own). */
    void DrawCell(int32_t n, const SRect& rect, bool selected) override;
    /** Drags the source (format 0x5351). */
    int32_t StartDrag(int32_t n) override;
    int32_t GetSelectionMode() const override { return kSelectSingle; }
    /** The n-th listed source (1-based), or none. */
    SSequence* GetItem(int32_t n) const;
    /** The number of a listed source, 0 when it is not listed here. */
    int32_t NumberOf(const SSequence* source) const;

private:
    const SArray<SSequence>* m_sources;
};
