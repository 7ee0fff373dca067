// A file element ('eFIL', "File Block"): places a user's sound file, trimmed at both ends. Made
// shorter than its material with flags 0x10 and 0x20 both set, it plays two parts: a head from the
// start of the material up to the crossfade point, and a tail (the end of the material) that
// crossfades into the head's fade-out. Flag 0x10 means the start trim applies and the element plays
// the start of its material; 0x20 the same for the end.
#pragma once

#include "model/SSeqElementBlock.h"

#include <cstdint>
#include <memory>

class SSeqElementFile : public SElementBasic
{
public:
    static constexpr int32_t kDefaultCrossfade = 220500;  // 5 seconds
    static constexpr int32_t kMaxCrossfade = 441000;      // 10 seconds
    static constexpr int32_t kMinMaterial = 44100;        // what the trims leave at least

    SSeqElementFile();

    uint32_t GetTypeCode() const override { return kTypeFile; }
    SElementBasic* Clone() const override;
    SSequenceBasic* MakeContentSequence() override;
    bool CanExtendEnd() const override;
    void Draw(const SRect& rect, bool selected) override;
    bool GetBoxLook(int& colour, int& shade) const override;
    int16_t InsertIntoMovie(SMovieBuild& movie, int32_t t) override;
    bool SetDuration(int32_t n) override;
    void RebuildContent() override;
    int32_t GetSegmentCount() const override { return HasTwoParts() ? 2 : 1; }
    int32_t GetSegment(int32_t i, SSegmentClip& clip) const override;
    /** 'Ecrs', 'Ecrl', 'Etrs', 'Etre'. */
    void WriteKindAtoms(SAtomParams& cursor) const override;
    /** The four values through their setters (so they are held to the file); a negative value
        refuses the item. */
    bool ReadKindAtoms(SAtomParams& cursor) override;

    /** A new file element of the source; a length below 1 second becomes the source's duration. */
    static std::unique_ptr<SSeqElementFile> Create(int32_t length, SSequence* source);

    int32_t GetCrossfadePoint() const { return m_crossfadePoint; }
    int32_t GetCrossfadeLength() const { return m_crossfadeLength; }
    int32_t GetTrimStart() const { return m_trimStart; }
    int32_t GetTrimEnd() const { return m_trimEnd; }
    void SetCrossfadePoint(int32_t p);
    void SetCrossfadeLength(int32_t n);
    void SetTrimStart(int32_t n);
    void SetTrimEnd(int32_t n);
    void SetTrimStartAt(int32_t t);
    void SetTrimEndAt(int32_t t);

    bool HasSource() const { return GetSource() != nullptr; }
    /** The duration of the source's movie. */
    int32_t GetSourceLength() const { return GetSourceDuration(); }
    /** File length minus the trims that apply. */
    int32_t GetAvailableLength() const;
    /** File length - trim end. */
    int32_t GetMaterialEnd() const;
    /** Flags 0x10 and 0x20 both set and the duration below the available length. */
    bool HasTwoParts() const;

    const SSeqElementBlock& GetHead() const { return m_head; }
    const SSeqElementBlock& GetTail() const { return m_tail; }

private:
    /** trim := n held so that the other trim and it leave one second of material; the duration
        shrinks to what is available. */
    void ApplyTrim(int32_t& trim, int32_t n, int32_t otherTrim);

    int32_t m_crossfadePoint = 0;                    // 'Ecrs': where the head ends
    int32_t m_crossfadeLength = kDefaultCrossfade;   // 'Ecrl'
    int32_t m_trimStart = 0;                         // 'Etrs'
    int32_t m_trimEnd = 0;                           // 'Etre'
    SSeqElementBlock m_head;                         // the first part
    SSeqElementBlock m_tail;                         // the second part (two parts only)
};
