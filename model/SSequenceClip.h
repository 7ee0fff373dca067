// The range of a sequence that is copied, cut or dragged, with an on-demand copy of its elements.
// The copy starts at 0. The clip does not own its source; it owns the copy.
//
// A drag carries the clip's token, never its address: the dropping side looks the token up among
// the live clips (FromDragValue), so a stale or foreign value finds nothing.
#pragma once

#include "foundation/SRange.h"
#include "model/SDragValueHost.h"
#include "model/SSequenceBasic.h"

#include <memory>

class SSequenceClip
{
public:
    static constexpr uint32_t kDragFormat = 0x5343;  // the low 16 bits of 'ovSC'

    SSequenceClip();
    ~SSequenceClip();
    SSequenceClip(const SSequenceClip&) = delete;
    SSequenceClip& operator=(const SSequenceClip&) = delete;

    /** Drops the copy; the source becomes s and, when s is not none, the range its selection. */
    void SetSource(SSequenceBasic* s);
    /** Makes the copy of the range's elements (moved to start at 0) unless there is one. */
    void MakeCopy();
    /** MakeCopy, then removes the range's elements from the source; no source, no range after. */
    void Cut();

    /** Drags the clip's token in the format 0x5343; the drop effect (0 without a drag source). */
    int32_t DoDrag();
    /** The live clip a dragged value names, or none. */
    static SSequenceClip* FromDragValue(uint32_t value);
    uint32_t GetDragValue() const { return m_token; }

    SSequenceBasic* GetCopy() const { return m_copy.get(); }
    const SRange& GetRange() const { return m_range; }
    SSequenceBasic* GetSource() const { return m_source; }

    /** True when the clip was taken from the source or its copy plays it. */
    bool UsesSource(const SSequence* source) const;
    /** Every live clip that uses the source drops its copy and its source (the source goes). */
    static void ForgetSource(const SSequence* source);

private:
    std::unique_ptr<SSequenceBasic> m_copy;  // owned, or none
    SRange m_range;                          // the clip's range in its source
    SSequenceBasic* m_source = nullptr;      // not owned
    uint32_t m_token;                        // names the clip in drags; never 0
};
