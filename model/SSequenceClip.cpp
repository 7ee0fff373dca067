/*
 * Holds a range of a sequence for copying, cutting and dragging, and copies its elements only when
 * MakeCopy or Cut asks. Each clip enters a table of live tokens when built and leaves it when
 * destroyed, which lets drags name clips and ForgetSource reach them.
 */
#include "model/SSequenceClip.h"

#include "foundation/SCore.h"
#include "foundation/SLiveTokens.h"
#include "model/SSequence.h"

SSequenceClip::SSequenceClip() : m_token(SLiveTokens<SSequenceClip>::Add(this))
{
}

SSequenceClip::~SSequenceClip()
{
    SLiveTokens<SSequenceClip>::Remove(m_token);
}

SSequenceClip* SSequenceClip::FromDragValue(uint32_t value)
{
    return SLiveTokens<SSequenceClip>::Find(value);
}

int32_t SSequenceClip::DoDrag()
{
    return HandOff<SDragValueHost>().DoDragValue(m_token, kDragFormat);
}

void SSequenceClip::SetSource(SSequenceBasic* s)
{
    m_copy.reset();
    m_source = s;
    if (s)
        m_range.Assign(s->GetSelection());
}

void SSequenceClip::MakeCopy()
{
    if (m_copy || !m_source)
        return;
    m_copy = m_source->CopyRange(&m_range, false);
    m_copy->RemoveLeadingGap();
}

void SSequenceClip::Cut()
{
    // The copy is taken first, as the next step removes the elements.
    MakeCopy();
    if (m_source)
        m_source->RemoveRange(m_range);
    m_source = nullptr;
    m_range.Clear();
}

bool SSequenceClip::UsesSource(const SSequence* source) const
{
    return (source && m_source == static_cast<const SSequenceBasic*>(source)) ||
           (m_copy && m_copy->AnyElementUsesSource(source));
}

void SSequenceClip::ForgetSource(const SSequence* source)
{
    SLiveTokens<SSequenceClip>::ForEach([source](SSequenceClip& clip) {
        if (clip.UsesSource(source)) {
            clip.SetSource(nullptr);
            // SetSource with no sequence leaves the range alone, so clear it.
            clip.m_range.Clear();
        }
    });
}
