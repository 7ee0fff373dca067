// The timeline strip container of one sequence document: a strip pane that makes, owns and arranges
// the ten timeline strips (ruler, grid, markers, locate, sequence, two insert-location strips, two
// waveform strips, volume), builds the timeline or the blocking set, binds the strips to the
// document and redraws them by the document's view-update mask. It also answers the document's
// nudge step and snap tolerance, which depend on the scale.
#pragma once

#include "timeline/STimelineDocument.h"
#include "timeline/SStripIndi.h"
#include "timeline/SStripMarkers.h"
#include "timeline/SStripPane.h"
#include "timeline/SStripSequence.h"
#include "timeline/SStripTimeline.h"

#include <cstdint>
#include <memory>
#include <string>

/** Redraw mask bits of the view updates. */
enum : int32_t
{
    kMaskSequence = 1,
    kMaskWaves = 2,
    kMaskMarkers = 4,
    kMaskVolume = 8,
    kMaskGrid = 16,
    kMaskRuler = 32,
    kMaskLocate = 64,
    kMaskPlayhead = 256,
    kMaskInsertLocation = 512,
};

class STimelineStripTNP : public SStripPane, public SSeqDocWrapper
{
public:
    static constexpr double kShortestTotal = 661500.0;  // 15 seconds

    /** Makes the strips (CreateStrips); no set is built yet. */
    STimelineStripTNP();
    ~STimelineStripTNP() override;

    /** The document's display length, at least 15 seconds (also without a document). */
    double GetTotalLength() override;
    /** Makes the ten strips with their sizes and masks; limits 100..40000, zoom 60 %. */
    virtual void CreateStrips();
    /** Status text through the core, with progress 0. */
    void SetStatus(const std::string& text) override;
    void ClearStatus() override;

    /** Ruler, markers, locate, upper insert location, sequence, lower insert location, both
        waveform strips, volume. */
    void BuildTimelineSet();
    /** Ruler, locate, sequence, grid, both waveform strips; zoom 80 %. */
    void BuildBlockingSet();

    /** Gives the document, its marker lists and its grid to the strips. */
    void AttachStrips(STimelineDocument* document);
    /** The ruler's end mark from the document's length, the masked strips redrawn, and with 256 the
        playhead indicators, with 512 the insert-location indicators moved to the time. */
    void UpdateViews(int32_t mask, int32_t time);
    /** 22050 when coarse (or Shift is held), else one frame at the display frame rate (at least
        1); negative backwards. */
    int32_t GetNudgeStep(bool forward, bool coarse) const;
    /** Ten pixels in samples; 0 while Alt is held. */
    int32_t GetSnapTolerance() const;
    /** Shows or hides both waveform strips. */
    void SetWaveDisplay(bool on);

    SStripTimeline& GetRuler() { return *m_ruler; }
    SStripGrid& GetGridStrip() { return *m_grid; }
    SStripMarkers& GetMarkersStrip() { return *m_markers; }
    SStripLocate& GetLocateStrip() { return *m_locate; }
    SStripSequence& GetSequenceStrip() { return *m_sequence; }
    SStripInsertLocation& GetUpperInsert() { return *m_insertUpper; }
    SStripInsertLocation& GetLowerInsert() { return *m_insertLower; }
    SStripWave& GetFirstWave() { return *m_waveFirst; }
    SStripWave& GetSecondWave() { return *m_waveSecond; }
    SStripVolume& GetVolumeStrip() { return *m_volume; }

private:
    std::unique_ptr<SStripTimeline> m_ruler;
    std::unique_ptr<SStripGrid> m_grid;
    std::unique_ptr<SStripMarkers> m_markers;
    std::unique_ptr<SStripLocate> m_locate;
    std::unique_ptr<SStripSequence> m_sequence;
    std::unique_ptr<SStripInsertLocation> m_insertUpper;
    std::unique_ptr<SStripInsertLocation> m_insertLower;
    std::unique_ptr<SStripWave> m_waveFirst;
    std::unique_ptr<SStripWave> m_waveSecond;
    std::unique_ptr<SStripVolume> m_volume;
};
