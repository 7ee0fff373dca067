// A sequence: the elements of one time line, owned, numbered from 1 and kept in order of their
// first positions, with a name and a selection that snaps to whole elements. The same list serves a
// source (the blocks of one sound file) and a soundtrack (elements pointing at sources). Every edit
// of the timeline ends in one of these operations: insert, split, join, delete and close up, move a
// boundary, paste, crop. The edits keep the content free of overlaps; gaps are allowed.
//
// SChanges is the first base: a message naming the sequence by its change part names the sequence.
// Lookups answer null or 0 outside their range; nothing throws. User-interface thread only.
#pragma once

#include "foundation/SArray.h"
#include "foundation/SChanges.h"
#include "foundation/SComparator.h"
#include "foundation/SSelectionRange.h"
#include "model/SElementBasic.h"

#include <cstdint>
#include <memory>
#include <string>

class SSequence;

class SSequenceBasic : public SChanges,
                       public SArray<SElementBasic>,
                       public SComparator<SElementBasic*>,
                       public SSelectionRange
{
public:
    static constexpr int32_t kGapAfterLast = 661500;    // the gap reported after the last element
    static constexpr int32_t kNoNextElement = 10000000; // GapBetween when element j is missing

    SSequenceBasic();
    /** Deletes every element, then withdraws its queued messages. */
    ~SSequenceBasic() override;

    // --- SChanges, SComparator, SSelectionRange ------------------------------------------------
    /** 10003. */
    int32_t GetChangeMessage() override;
    /** a.first - b.first. */
    int Compare(SElementBasic* a, SElementBasic* b) override;
    int32_t SnapStart(int32_t t) override;
    int32_t SnapEnd(int32_t t) override;
    /** The duration. */
    int32_t GetEnd() override { return GetDuration(); }

    /** Asks every element in order to lay itself into the movie at its first + offset; the first
        non-zero code ends it. */
    virtual int16_t InsertIntoMovie(SMovieBuild& movie, int32_t offset);

    // --- lookups ---------------------------------------------------------------------------------
    SElementBasic* GetElement(int32_t i) const { return GetAt(i); }
    SElementBasic* GetFirstElement() const { return GetAt(1); }
    int32_t CountElements() const { return GetCount(); }
    /** The last element's last + 1; 0 when empty. */
    int32_t GetDuration() const;
    /** The last element's last; 0 when empty. */
    int32_t GetLastTime() const;
    /** Index of the first element that holds t; 0 when none. */
    int32_t IndexOfElementAt(int32_t t) const;
    SElementBasic* GetElementAt(int32_t t) const { return GetAt(IndexOfElementAt(t)); }
    bool IsGapAt(int32_t t) const { return IndexOfElementAt(t) == 0; }
    /** Index of the first element whose last is >= t; count + 1 when none. */
    int32_t IndexAtTime(int32_t t) const;
    /** IndexOfElementAt (e.first). */
    int32_t IndexOfElement(const SElementBasic* e) const;
    SElementBasic* GetPrevElement(const SElementBasic* e) const;
    SElementBasic* GetNextElement(const SElementBasic* e) const;
    /** The element that holds the selection's first position. */
    SElementBasic* GetElementAtCursor() const;
    /** None when the selection's last is below 1, else the element that holds it. */
    SElementBasic* GetSelectedElement() const;
    /** The indexes of the elements the range touches (first > last when none); (0, -1) for an
        empty range. */
    void GetIndexRange(const SRange& range, int32_t& first, int32_t& last) const;
    int32_t CountInRange(const SRange& range) const;
    int32_t GetNextBoundary(int32_t t) const;
    int32_t GetPrevBoundary(int32_t t) const;
    int32_t GetNearestBoundary(int32_t t) const;
    /** out := (t, t); false when an element holds t; else the gap around t and true. */
    bool GetGapAt(int32_t t, SRange& out) const;
    int32_t GapBetween(int32_t i, int32_t j) const;
    int32_t GapBefore(int32_t i) const { return GapBetween(i - 1, i); }
    int32_t GapAfter(int32_t i) const { return GapBetween(i, i + 1); }
    int32_t FirstOfRun(int32_t i) const;
    int32_t LastOfRun(int32_t i) const;
    void GetRunRange(SRange& out, int32_t i, int32_t j) const;
    void ExpandToRuns(SRange& range) const;
    bool AnyElementUsesSource(const SSequence* source) const;

    // --- edits -----------------------------------------------------------------------------------
    /** Takes the element (owned from now on), places it at t and pushes later ones right; then
        moves every element that overlaps the one before it. With overlapFree the caller knows
        the elements were free of overlaps (as an insert leaves them, when nothing moved them
        since), and only the new element and those it pushes are looked at. */
    void InsertElement(SElementBasic* e, int32_t t, bool overlapFree = false);
    /** The same for an element its maker hands over; answers the element, owned here now. */
    SElementBasic* InsertElement(std::unique_ptr<SElementBasic> e, int32_t t, bool overlapFree = false);
    /** Takes the element out without deleting it and hands it back; none when not owned here. */
    SElementBasic* Detach(SElementBasic* e);
    /** Deletes every element and marks the sequence changed. */
    void RemoveAll();
    void RemoveRange(const SRange& range);
    void DeleteRange(const SRange& range);
    int32_t ShiftRange(const SRange& range, int32_t delta);
    void ShiftFrom(int32_t t, int32_t delta);
    void RemoveLeadingGap();
    void FixOverlaps(int32_t from);
    int32_t CloseGaps(const SRange& range);
    bool RefitElement(SElementBasic* e);
    void SplitAt(int32_t t);
    void JoinRange(const SRange& range);
    void MoveBoundary(SElementBasic* e, int32_t delta);
    void CropTo(const SRange& range);
    /** Inserts src's elements (those of range, or all) at t, relative to src's first element;
        copies them, or with move takes them out of src. */
    void PasteSequence(SSequenceBasic& src, int32_t t, const SRange* range, bool move);
    /** A new sequence holding the elements of the range (or all). */
    std::unique_ptr<SSequenceBasic> CopyRange(const SRange* range, bool move);
    std::unique_ptr<SSequenceBasic> Duplicate(bool move);
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    /** Names the parts after the element (or the sequence) before them: "%s %d". */
    void NumberParts();

private:
    std::string m_name;
};
