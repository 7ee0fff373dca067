// The sequence document of a timeline window: a sequence document with its strip container. It
// binds the strips when a new sequence is set, redraws them by the document's view-update flags,
// answers the nudge step and snap distance from the strips' scale, and is what the strips ask of
// their document (STimelineDocument), each call going to the sequence document.
#pragma once

#include "timeline/STimelineDocument.h"
#include "timeline/STimelineStripTNP.h"

#include <memory>
#include <vector>

class SSequenceDocumentWithTimeline : public SSequenceDocument, public STimelineDocument
{
public:
    explicit SSequenceDocumentWithTimeline(const SDocumentLinks& links);
    ~SSequenceDocumentWithTimeline() override;

    STimelineStripTNP& GetTimelineStrip() { return m_strips; }
    bool AreStripsBuilt() const { return m_stripsBuilt; }
    /** From now on the strips follow the document. */
    void SetStripsBuilt(bool on) { m_stripsBuilt = on; }

    // --- the sequence document's timeline operations ----------------------------------------------
    /** Gives the document, its marker lists and its grid to the strips (once they are built). */
    void OnSequenceSetStrips() override;
    /** The strips of the flags redrawn; the playhead and insert-location indicators moved to the
        playhead. Nothing before the strips are built. */
    void UpdateViews(uint32_t flags) override;
    /** 22050 for half steps (or with Shift), else one frame at the display frame rate. */
    int32_t GetNudgeAmount(bool forward, bool half) override;
    /** Ten pixels of the strips' scale; 0 with Alt. */
    int32_t GetSnapDistance() const override;
    /** 'sSEQ'. */
    uint32_t ContainerType() const override;

    // --- STimelineDocument -------------------------------------------------------------------------
    SSequence* GetSequence() const override { return SSequenceDocument::GetSequence(); }
    bool IsBlocking() const override { return SSequenceDocument::IsBlocking(); }
    int32_t GetDisplayLength() const override { return SSequenceDocument::GetDisplayLength(); }
    SMarkers& GetMarkers() override { return SSequenceDocument::GetMarkers(); }
    SMarkers& GetVolumePoints() override { return SSequenceDocument::GetVolumePoints(); }
    SGrid& GetGrid() override { return SSequenceDocument::GetGrid(); }
    int32_t GetSoundtrackVolume() const override { return SSequenceDocument::GetSoundtrackVolume(); }
    int32_t GetPlayhead() override { return SSequenceDocument::GetPlayhead(); }
    int32_t SetPlayhead(int32_t t, bool restart, bool snap) override;
    int32_t SetPlayheadFromPoint(int32_t t) override { return SSequenceDocument::SetPlayheadFromPoint(t); }
    int32_t MovePlayhead(int32_t t) override { return SSequenceDocument::MovePlayhead(t); }
    int32_t GetLocator() const override { return SSequenceDocument::GetLocator(); }
    void SetLocatorAtPlayhead() override { SSequenceDocument::SetLocatorAtPlayhead(); }
    int32_t GetPreviousSnapPoint(int32_t t) override { return SSequenceDocument::GetPreviousSnapPoint(t); }
    bool IsPlaying() override;
    void UpdateViewsSelection() override { SSequenceDocument::UpdateViewsSelection(); }
    bool DoCommand(int32_t code, SCommandObject object, int32_t time) override;
    void OpenUndoGroup() override;
    void CloseUndoGroup() override;

private:
    STimelineStripTNP m_strips;
    bool m_stripsBuilt = false;
    std::vector<std::unique_ptr<SSeqDocOneUndoGuard>> m_groups;  // open undo groups, innermost last
};
