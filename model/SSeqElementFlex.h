// An adaptive element ('eFLX', "Flex Block"): a cue's adaptive layer fitted to the element's
// length. The variation search finds paths through the cue's blocks, the version set keeps up to 20
// of them, and the element plays the one the user chose, rendered once into a movie of its own that
// copies of the element share. Flags 0x10 and 0x20 both set play the whole version; 0x10 alone its
// start, 0x20 alone its end, neither plays from 5 seconds in (those versions are searched 10 seconds
// longer); 0x40 loops. Without a source the element is a placeholder that only holds a length.
//
// The versions are built at the element's first commit and again after any change of its duration,
// of flags 0x10 and 0x20 together or of 0x40. The search may block the calling thread for seconds
// (Escape cancels it). User-interface thread only.
#pragma once

#include "model/IGOR.h"
#include "model/IgorVersions.h"
#include "model/SElementBasic.h"
#include "model/SSharedMovieObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class SQueryStruct;

class SSeqElementFlex : public SElementBasic
{
public:
    static constexpr int32_t kPlaceholderLength = 1323000;  // 30 s for a length below 1 s
    static constexpr int32_t kShortest = 70560;             // 1.6 s
    static constexpr int32_t kSplitMargin = 110250;         // 2.5 s from either edge
    static constexpr int32_t kPlayFrom = 220500;            // where neither end flag plays from
    static constexpr int32_t kCropSpare = 441000;           // searched longer when not played whole
    static constexpr int32_t kLoopSpare = 132300;
    static constexpr int32_t kLongestOverrun = 30869;       // a whole version may exceed the length by this

    SSeqElementFlex();
    ~SSeqElementFlex() override;

    /** A new adaptive element of the length (below 1 s: 30 s) playing the source's layer; a
        placeholder ("< placeholder >") without a source, else named "Flex Block". */
    static std::unique_ptr<SSeqElementFlex> Create(int32_t length, SSequence* source);

    uint32_t GetTypeCode() const override { return kTypeFlex; }
    /** The base copy, a copy of the chosen version, the version index and a further reference to
        the version movie; the version set is not copied. */
    SElementBasic* Clone() const override;
    /** 2.5 seconds from either edge. */
    bool CanSplitAt(int32_t offset) const override;
    /** A chosen version exists. */
    bool HasVersions() const override { return m_chosen != nullptr; }
    /** The chosen version's blocks as block elements, cropped to what the element plays unless it
        plays the whole version; none without a chosen version. The caller owns it. */
    SSequenceBasic* MakeContentSequence() override;
    bool CanExtendEnd() const override { return true; }
    void Draw(const SRect& rect, bool selected) override;
    bool GetBoxLook(int& colour, int& shade) const override;
    /** Lays the element as the base does, with the version movie's ranges laid as the sources'
        sound they hold. */
    int16_t InsertIntoMovie(SMovieBuild& movie, int32_t t) override;
    /** The length raised to 1.6 s; a changed length drops the versions. */
    bool SetDuration(int32_t n) override;
    /** Builds the versions when needed, takes the chosen one, renders it and takes its length
        (a version restored from the stored path keeps the length read with it). */
    void RebuildContent() override;
    int32_t GetFadeOutLength() const override;
    bool HasFadeOut() const override;
    int32_t GetSegmentCount() const override;
    /** -1: the version before the element's sound (when it starts later); 1: the element's sound. */
    int32_t GetSegment(int32_t i, SSegmentClip& clip) const override;
    /** 'Evsi' (int32 version index), and beside it 'Epth', the chosen path (big-endian int32s:
        the trimmed length, then the block indexes), so that reopening plays the very version that
        was saved; readers that look atoms up by type pass over it. */
    void WriteKindAtoms(SAtomParams& cursor) const override;
    /** A stored path is taken as the chosen version by the next RebuildContent when it still fits
        the source's layer; otherwise the versions are searched as without one. */
    bool ReadKindAtoms(SAtomParams& cursor) override;

    /** A change of both 0x10 and 0x20 together, or of 0x40, drops the versions first. */
    bool SetBits(uint32_t mask, bool on) override;
    void ClearBits(uint32_t mask) override;
    bool ToggleBits(uint32_t mask) override;

    IgorVersions& GetVersions() { return m_versions; }
    /** The chosen version, or none. */
    IGOR* GetChosenVersion() const { return m_chosen.get(); }
    /** The version movie, or none. */
    const SSharedMovie& GetVersionMovie() const { return m_movie; }
    int32_t GetVersionIndex() const { return m_versionIndex; }
    /** Chooses version i (1-based): drops the chosen version and marks the element changed, so the
        next commit renders version i. Nothing when i is the present index. */
    void SetVersionIndex(int32_t i);
    /** The versions' names and labels into the query (built first when a version is chosen but the
        set is empty); the number of versions. */
    int32_t GetVersionChoices(SQueryStruct& query);

    /** Builds the version set for the element's length and flags; the number made (0 without a
        source). */
    int32_t BuildVersions();
    /** Where in the version movie the element's sound begins. */
    int32_t GetVersionOffset() const;
    /** Renders the chosen version into a new version movie (none without a chosen version). */
    void RebuildMovie();

private:
    /** Drops the versions when going to `flags` changes 0x10 and 0x20 together or 0x40. */
    void DropVersionsFor(uint32_t flags);
    void DropVersions();
    bool PlaysWhole() const { return HasBits(kKeepsStart | kKeepsEnd); }

    SSharedMovie m_movie;              // the chosen version rendered; shared with copies
    std::unique_ptr<IGOR> m_chosen;    // a copy of the chosen version
    int32_t m_versionIndex = 1;        // 'Evsi', 1-based; 0 after no version could be made
    std::vector<int32_t> m_storedPath; // 'Epth' as read: the trimmed length, then the blocks
    IgorVersions m_versions;           // its loop flag follows 0x40 when built
};
