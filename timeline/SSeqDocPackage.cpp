/*
 * Sets up a timeline and a blocking document with their strips and switches which of them is
 * current. The constructor marks the strips as built before a sequence arrives, since the
 * documents bind strips only from then on. SetEditMode moves the current pointer and then
 * announces the document it points to.
 */
#include "timeline/SSeqDocPackage.h"

#include "foundation/CUndoManager.h"
#include "foundation/SCore.h"

#include <algorithm>

namespace {

std::vector<SSeqDocPackage*>& Packages()
{
    // Created inside the first package's constructor at the latest, so the list outlives even a
    // package with static storage.
    static std::vector<SSeqDocPackage*> packages;
    return packages;
}

/** A registered undo owner registered again: its history is gone. */
void ResetUndoHistory(const SSequenceDocument& document)
{
    constexpr uint32_t kDepth = 5;
    CUndoManager& manager = GetUndoManager();
    if (manager.Unregister(document.GetUndoOwner()))
        manager.Register(document.GetUndoOwner(), kDepth, nullptr);
}

} // namespace

SSeqDocPackage::SSeqDocPackage(const Display& display, const SDocumentLinks& links)
    : m_timeline(links), m_blocking(links), m_current(&m_timeline)
{
    m_blocking.SetBlocking(true);
    m_timeline.SetStripsBuilt(true);
    m_blocking.SetStripsBuilt(true);
    m_blocking.GetTimelineStrip().BuildBlockingSet();
    m_blocking.GetTimelineStrip().AttachStrips(&m_blocking);
    m_blocking.GetGrid().SetOn(display.grid);

    STimelineStripTNP& strips = m_timeline.GetTimelineStrip();
    strips.BuildTimelineSet();
    strips.SetWaveDisplay(display.waves);
    strips.GetVolumeStrip().SetVisible(display.volume);
    m_blocking.GetTimelineStrip().SetWaveDisplay(display.waves);
    m_timeline.CreateSequence();  // binds the strips
    m_timeline.GetGrid().SetOn(false);
    Packages().push_back(this);
}

SSeqDocPackage::~SSeqDocPackage()
{
    std::erase(Packages(), this);
}

const std::vector<SSeqDocPackage*>& SSeqDocPackage::GetPackages()
{
    return Packages();
}

bool SSeqDocPackage::SetEditMode(int32_t mode)
{
    if (mode == m_mode)
        return false;
    // Has to come before the switch, while m_current still names the document being left.
    if (m_current == &m_blocking)
        ResetUndoHistory(m_blocking);
    m_mode = mode;
    if (mode == kModeTimeline) {
        m_blocking.SetSequence(nullptr);
        m_current = &m_timeline;
    } else if (mode == kModeBlocking) {
        m_current = &m_blocking;
    }
    // Both announcements follow the switch, so listeners hear of the new document. A mode that is
    // neither timeline nor blocking keeps the current document but is announced too.
    m_current->NotifyMovieChanged();
    if (SCore* core = GetCore())
        core->Broadcast(MSG_CURRENT_SEQUENCE_CHANGED, MessageParam(static_cast<SSequenceDocument*>(m_current)));
    return true;
}

void SSeqDocPackage::SetWaveDisplay(bool on)
{
    m_timeline.GetTimelineStrip().SetWaveDisplay(on);
    m_blocking.GetTimelineStrip().SetWaveDisplay(on);
}
