// The range of a sequence that is copied, cut or dragged, with an on-demand copy of its elements.
// The copy starts at 0. The clip does not own its source; it owns the copy.
#pragma once

#include "foundation/SRange.h"
#include "model/SSequenceBasic.h"

#include <memory>

class SSequenceClip
{
public:
    /** Drops the copy; the source becomes s and, when s is not none, the range its selection. */
    void SetSource(SSequenceBasic* s);
    /** Makes the copy of the range's elements (moved to start at 0) unless there is one. */
    void MakeCopy();
    /** MakeCopy, then removes the range's elements from the source; no source, no range after. */
    void Cut();

    SSequenceBasic* GetCopy() const { return m_copy.get(); }
    const SRange& GetRange() const { return m_range; }
    SSequenceBasic* GetSource() const { return m_source; }

private:
    std::unique_ptr<SSequenceBasic> m_copy;  // owned, or none
    SRange m_range;                          // the clip's range in its source
    SSequenceBasic* m_source = nullptr;      // not owned
};
