/*
 * Joins a sequence document to its strip container: sequence and view changes go to the strips,
 * and the strips' requests go back to the base document. The strips-built flag gates binding and
 * redrawing, while the nudge and snap distances are read from the strips regardless.
 */
#include "timeline/SSequenceDocumentWithTimeline.h"

#include "foundation/SFourCharCode.h"
#include "media/SMovieController.h"

SSequenceDocumentWithTimeline::SSequenceDocumentWithTimeline(const SDocumentLinks& links) : SSequenceDocument(links) {}

SSequenceDocumentWithTimeline::~SSequenceDocumentWithTimeline()
{
    // The open guards refer to this document, so they end while it is still whole.
    m_groups.clear();
    m_stripsBuilt = false;
    m_strips.AttachStrips(nullptr);
}

void SSequenceDocumentWithTimeline::OnSequenceSetStrips()
{
    if (m_stripsBuilt)
        m_strips.AttachStrips(this);
}

void SSequenceDocumentWithTimeline::UpdateViews(uint32_t flags)
{
    if (m_stripsBuilt)
        m_strips.UpdateViews(int32_t(flags), SSequenceDocument::GetPlayhead());
}

int32_t SSequenceDocumentWithTimeline::GetNudgeAmount(bool forward, bool half)
{
    return m_strips.GetNudgeStep(forward, half);
}

int32_t SSequenceDocumentWithTimeline::GetSnapDistance() const
{
    return m_strips.GetSnapTolerance();
}

uint32_t SSequenceDocumentWithTimeline::ContainerType() const
{
    return FourCC("sSEQ");
}

int32_t SSequenceDocumentWithTimeline::SetPlayhead(int32_t t, bool restart, bool snap)
{
    // The qualified name is needed: a plain call would enter this override again.
    return SSequenceDocument::SetPlayhead(t, restart, snap);
}

bool SSequenceDocumentWithTimeline::IsPlaying()
{
    // An existing controller decides alone; the play movie is asked only without one.
    SMovie* target = GetController();
    if (!target)
        target = GetPlayMovie();
    return target && target->IsPlaying();
}

bool SSequenceDocumentWithTimeline::DoCommand(int32_t code, SCommandObject object, int32_t time)
{
    return SSequenceDocument::DoCommand(code, object, time);
}

void SSequenceDocumentWithTimeline::OpenUndoGroup()
{
    m_groups.push_back(std::make_unique<SSeqDocOneUndoGuard>(*this));
}

void SSequenceDocumentWithTimeline::CloseUndoGroup()
{
    if (!m_groups.empty())
        m_groups.pop_back();
}
