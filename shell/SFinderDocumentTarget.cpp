#include "shell/SFinderDocumentTarget.h"

#include "foundation/SCore.h"
#include "model/SSequence.h"
#include "model/SSequenceDocument.h"
#include "model/SSequenceManager.h"
#include "model/SSequenceManagerCore.h"

void SFinderDocumentTarget::GetInsertRange(int32_t time, int32_t& start, int32_t& length)
{
    if (!m_document) {
        start = length = 0;
        return;
    }
    // The start offered is never on music already placed (a playhead rewound to 0 would otherwise
    // offer the first cue's place to the second).
    const SRange range = m_document->GetFreeInsertRange(time);
    start = range.first;
    length = range.GetLength();
}

bool SFinderDocumentTarget::OpenCue(const SCueInfo& cue, bool insert, int32_t& start, int32_t& length)
{
    SSequence* source = nullptr;
    if (m_sources.GetSequenceManager().AddCueSource(cue, SSequence::kListed, source) != 0 || !source)
        return false;
    if (!insert || !m_document) {
        source->MarkChanged();
        return true;
    }
    SRange range(start, start + length - 1);
    // The document may refuse the element (no soundtrack): then the fields stay as they were.
    if (!m_document->InsertSourceAt(source, range))
        return false;
    GetInsertRange(range.last + 1, start, length);
    m_document->SetPlayhead(start, false, false);
    return true;
}

void SFinderDocumentTarget::DeliverMessages()
{
    if (SCore* core = GetCore())
        core->DispatchAll();
}
