#include "model/SSequenceClip.h"

#include "foundation/SCore.h"

#include <unordered_map>

namespace {

std::unordered_map<uint32_t, SSequenceClip*>& LiveClips()
{
    static std::unordered_map<uint32_t, SSequenceClip*> clips;
    return clips;
}

uint32_t g_nextToken = 1;

} // namespace

SSequenceClip::SSequenceClip() : m_token(g_nextToken++)
{
    if (g_nextToken == 0)
        g_nextToken = 1;
    LiveClips()[m_token] = this;
}

SSequenceClip::~SSequenceClip()
{
    LiveClips().erase(m_token);
}

SSequenceClip* SSequenceClip::FromDragValue(uint32_t value)
{
    const auto found = LiveClips().find(value);
    return found == LiveClips().end() ? nullptr : found->second;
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
    MakeCopy();
    if (m_source)
        m_source->RemoveRange(m_range);
    m_source = nullptr;
    m_range.Clear();
}
