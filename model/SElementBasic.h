// The common base of soundtrack elements: one span of a sequence's time line that plays material of
// a source. Holds the fields every kind shares, the flag word, the virtual operations with their
// defaults, the element factory, laying an element into a movie (pre-roll crossfade, fades, volume
// envelope) and the element's atoms in a sequence's element list ('seqL').
//
// SChanges is the first base, so a message that names the element by its change part names it by
// the element's own address. The range (SRange) is the element's place on its owner's time line,
// empty until the element is inserted. User-interface thread only.
#pragma once

#include "foundation/SBitFlags.h"
#include "foundation/SChanges.h"
#include "foundation/SRange.h"
#include "foundation/SRebuildable.h"
#include "foundation/SRect.h"
#include "media/SWaveDisplayPackage.h"
#include "model/SModelMovie.h"

#include <cstdint>
#include <memory>
#include <string>

class SAtomParams;
class SSequence;
class SSequenceBasic;

/** Set by the block properties dialog while it holds one element's values: a commit then does not
    refit the element in its owner. */
extern bool BlockEditInProgress;

/** An element's box: a filled rounded rectangle of the colour (35 lighter when selected), a 3-pixel
    frame in colour 24 when selected and wider than 6 pixels, then a 1-pixel frame (colour 2 when
    selected, else 3); the frames only when wider than 3 pixels. */
void DrawElementFrame(const SRect& rect, int colour, bool selected, int shade);
/** An element's label: the marked icon, start and end icons from 71 pixels, the text when more than
    20 pixels remain for it, and the smooth icon. */
void DrawElementLabel(const SRect& rect, const std::string& text, bool marked, uint32_t flags);

class SElementBasic : public SChanges, public SRange, public SBitFlags, public SRebuildable
{
public:
    // Flag bits (the kinds give some their own meaning).
    static constexpr uint32_t kSecondColour = 0x02;  // base drawing only
    static constexpr uint32_t kPart = 0x08;          // cut by a track edit or split off
    static constexpr uint32_t kKeepsStart = 0x10;    // may start / start trim applies
    static constexpr uint32_t kKeepsEnd = 0x20;      // may end / end trim applies
    static constexpr uint32_t kLoop = 0x40;          // adaptive elements
    static constexpr uint32_t kFadeOut = 0x100;      // fades out at its end (right fade)
    static constexpr uint32_t kFadeIn = 0x200;       // fades in at its start (left fade)
    static constexpr uint32_t kSmooth = 0x400;       // the next element crossfades into the fade-out

    static constexpr int32_t kDefaultFade = 88200;   // 2 seconds
    static constexpr int16_t kFullLevel = 255;
    static constexpr int32_t kSmoothWarningLength = 13230;  // 0.3 seconds of pre-roll
    static constexpr int32_t kSilenceBeforeCrossfade = 6001;

    // Type codes of the kinds.
    static constexpr uint32_t kTypeBase = 0x424C4E4B;    // 'BLNK'
    static constexpr uint32_t kTypeBlock = 0x6544424C;   // 'eDBL'
    static constexpr uint32_t kTypeFile = 0x6546494C;    // 'eFIL'
    static constexpr uint32_t kTypeFlex = 0x65464C58;    // 'eFLX'
    static constexpr uint32_t kTypePlaceholder = 0x65504C43;  // 'ePLC': tested for, never made

    SElementBasic();
    SElementBasic(const SElementBasic&) = delete;
    SElementBasic& operator=(const SElementBasic&) = delete;

    // --- virtual operations, in their declared order -----------------------------------------
    /** Withdraws a queued rebuild request and releases the overview. */
    ~SElementBasic() override;
    /** The four-character type code: 'BLNK' here. */
    virtual uint32_t GetTypeCode() const;
    /** Flag 0x08 is set. */
    virtual bool IsPart() const;
    /** A new element of the same kind, a copy of this one (the caller owns it). */
    virtual SElementBasic* Clone() const = 0;
    /** Whether the start may be trimmed: always true. */
    virtual bool CanTrimStart() const;
    /** SetDuration (duration - n); MarkChanged when that changed anything. */
    virtual void TrimStart(int32_t n);
    /** Whether the duration may be adjusted: always true. */
    virtual bool CanAdjustDuration() const;
    /** When duration + delta > 0: SetDuration (duration + delta), MarkChanged when it changed. */
    virtual void AdjustDuration(int32_t delta);
    /** Whether the element can absorb the following one: false here. */
    virtual bool CanJoin(const SElementBasic* next) const;
    /** Absorbs the following element's material: false here. */
    virtual bool Join(SElementBasic* next);
    /** Whether the element may be split offset samples after its start: true here. */
    virtual bool CanSplitAt(int32_t offset) const;
    /** Keeps the first offset samples; with wantSecond answers a copy that lost them (the caller
        owns it). None at offset 0 or when the second part is not wanted. */
    virtual SElementBasic* SplitAt(int32_t offset, bool wantSecond);
    /** Whether the element offers versions: false here. */
    virtual bool HasVersions() const;
    /** The sequence the element plays, as separate elements (the caller owns it); none here. */
    virtual SSequenceBasic* MakeContentSequence();
    /** Whether the end may be pulled out further: false here. */
    virtual bool CanExtendEnd() const;
    /** Draws the element into the rectangle. */
    virtual void Draw(const SRect& rect, bool selected);
    /** Draw (rect, IsSelected ()). */
    virtual void DrawDefault(const SRect& rect);
    /** The colour and shade of the rounded box Draw fills, for drawing a run of elements too
        narrow to tell apart as one box; false (none here) when the element draws otherwise. */
    virtual bool GetBoxLook(int& colour, int& shade) const;
    /** Lays the element into the movie at time t: crossfade from the previous element, segments,
        fades and volume envelope. The code of the first failed insert, else of the last ramp. */
    virtual int16_t InsertIntoMovie(SMovieBuild& movie, int32_t t);
    /** Rebuilds the overview the element draws from (its source's, or its own from the owner's
        movie with the envelopes and the video's sound left out); reached through message 10015. */
    void RebuildWaveDisplay() override;
    /** Queues message 10015 for the element (once). */
    virtual void RequestRebuild();
    /** The source is that sequence. */
    virtual bool UsesSource(const SSequence* sequence) const;
    /** The length the element wants: the duration field here. */
    virtual int32_t GetDuration() const;
    /** Stores n; true when it differs from the old value. */
    virtual bool SetDuration(int32_t n);
    /** Rebuilds what the element plays from its fields: nothing here. */
    virtual void RebuildContent();
    /** min (right fade, duration / 2). */
    virtual int32_t GetFadeOutLength() const;
    /** Flag 0x100 is set. */
    virtual bool HasFadeOut() const;
    /** The number of segments played: 0 here. */
    virtual int32_t GetSegmentCount() const;
    /** Segment i (1..count; -1 the pre-roll) into clip; its length (0 for none). */
    virtual int32_t GetSegment(int32_t i, SSegmentClip& clip) const;
    /** Writes the kind's own atoms into the list item: nothing here. */
    virtual void WriteKindAtoms(SAtomParams& cursor) const;
    /** Reads the kind's own atoms; false refuses the item. True here. */
    virtual bool ReadKindAtoms(SAtomParams& cursor);

    // --- overrides of the bases ----------------------------------------------------------------
    /** Sets or clears like the base; MarkChanged and true when the word changed. */
    bool SetBits(uint32_t mask, bool on) override;
    /** The element's commit: rebuild the content, then refit in the owner (unless a block edit is
        in progress). */
    void OnCommit() override;

    // --- factory and kind names ---------------------------------------------------------------
    /** A new element of the kind; none for any other code. */
    static std::unique_ptr<SElementBasic> CreateByType(uint32_t typeCode);
    /** The kind name of the code ("Segment Block", "File Block", "Flex Block"); the text is left
        unchanged for other codes. */
    static void GetKindName(uint32_t typeCode, std::string& text);

    // --- fields and neighbours -----------------------------------------------------------------
    SSequenceBasic* GetOwner() const { return m_owner; }
    void SetOwner(SSequenceBasic* owner) { m_owner = owner; }
    SSequence* GetSource() const { return m_source; }
    void SetSource(SSequence* source) { m_source = source; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int16_t GetLevel() const { return m_level; }
    int32_t GetRightFade() const { return m_rightFade; }
    void SetRightFade(int32_t n) { m_rightFade = n; }
    int32_t GetLeftFade() const { return m_leftFade; }
    void SetLeftFade(int32_t n) { m_leftFade = n; }
    bool IsRebuildPending() const { return m_rebuildPending; }

    /** The name; with prefix, "<layer name> / <name>" when the source's adaptive layer has a name. */
    void GetDisplayName(std::string& text, bool withPrefix) const;
    /** The element has an owner whose selection holds the element's first position. */
    bool IsSelected() const;
    /** The owner's element that holds this one's end (last + 1), or none. */
    SElementBasic* GetNextAdjoining() const;
    bool HasNextAdjoining() const { return GetNextAdjoining() != nullptr; }
    /** The owner's element that holds the position before this one's first, or none. */
    SElementBasic* GetPrevAdjoining() const;
    /** t - first with an owner, else t. */
    int32_t ToLocal(int32_t t) const;
    /** The duration of the source's movie; 0 without a source (or movie). */
    int32_t GetSourceDuration() const;
    /** The source's movie, or none. */
    const SModelMovie* GetSourceMovie() const;
    /** The length of segment -1. */
    int32_t GetPreRollLength() const;
    /** Why smoothing into the next element may not work, or empty. */
    void GetSmoothWarning(std::string& text) const;
    /** The common part of every Clone: owner none, then source, duration, name, flags, range,
        level and both fades of the other. */
    void CopyFrom(const SElementBasic& other);

    /** The overview to draw: the source's, offset to the element's first sample, when the element
        lies in its source (a source's own block); otherwise the element's own, offset 0; none
        while neither is built. */
    SWaveDisplayPackage* GetWaveDisplay() const;

    /** Writes the element's list item into the item cursor. A source the list cannot name is the
        cursor's write error (kErrElementSourceUnlisted), never an index of its own making. */
    void WriteAtoms(SAtomParams& cursor) const;
    /** Reads the element's list item; the answer of ReadKindAtoms. */
    bool ReadAtoms(SAtomParams& cursor);

protected:
    /** Stores the duration without any rule of the kind (reading a list item). */
    void StoreDuration(int32_t n) { m_duration = n; }
    int32_t m_duration = 0;   // the length the element wants

private:
    SSequenceBasic* m_owner = nullptr;  // the sequence that holds it; not owned
    SSequence* m_source = nullptr;      // the sequence whose material it plays; not owned
    std::string m_name;                 // its own name
    int16_t m_level = kFullLevel;       // volume when the build carries no volume points
    int32_t m_rightFade = kDefaultFade; // 'Erfd'
    int32_t m_leftFade = kDefaultFade;  // 'Elfd'
    bool m_rebuildPending = false;      // a 10015 for the element is queued
    SSharedWaveDisplay m_overview;      // the element's own overview, shared with copies
};
