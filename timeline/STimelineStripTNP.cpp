/*
 * Owns ten strips for its whole life and shows them in one of two arrangements, one for the
 * timeline and one for blocking. The constructor makes them once; building a set only changes
 * which of them the pane lists, so bindings to a document outlast a switch. Time and length values
 * are in samples, and updates reach the strips through one bit mask.
 */
#include "timeline/STimelineStripTNP.h"

#include "foundation/SClockService.h"
#include "foundation/SCore.h"
#include "foundation/SampleTime.h"
#include "model/SMarkers.h"

#include <cmath>

STimelineStripTNP::STimelineStripTNP() : SStripPane(false)
{
    // Called from a constructor, so this class's version runs even if a derived class overrides
    // CreateStrips.
    CreateStrips();
}

STimelineStripTNP::~STimelineStripTNP()
{
    // The strip members are destroyed before the SStripPane base, so the pane must let go of its
    // raw pointers while the strips still exist.
    RemoveAllStrips();
}

double STimelineStripTNP::GetTotalLength()
{
    // A document of 441000 samples (10 s) gives 661500; one of 882000 gives its own length.
    const STimelineDocument* document = GetDocument();
    if (!document || document->GetDisplayLength() < kShortestTotal)
        return kShortestTotal;
    return document->GetDisplayLength();
}

void STimelineStripTNP::CreateStrips()
{
    m_ruler = std::make_unique<SStripTimeline>();
    m_grid = std::make_unique<SStripGrid>();
    m_markers = std::make_unique<SStripMarkers>();
    m_locate = std::make_unique<SStripLocate>();
    m_sequence = std::make_unique<SStripSequence>();
    m_insertUpper = std::make_unique<SStripInsertLocation>();
    m_insertLower = std::make_unique<SStripInsertLocation>();
    m_waveFirst = std::make_unique<SStripWave>(true);
    m_waveSecond = std::make_unique<SStripWave>(false);
    m_volume = std::make_unique<SStripVolume>();

    // Both waveform strips share one bit. The insert-location strips get none here; UpdateViews
    // moves them under kMaskInsertLocation.
    m_ruler->SetRedrawMask(kMaskRuler);
    m_markers->SetRedrawMask(kMaskMarkers);
    m_locate->SetRedrawMask(kMaskLocate);
    m_sequence->SetRedrawMask(kMaskSequence);
    m_waveFirst->SetRedrawMask(kMaskWaves);
    m_waveSecond->SetRedrawMask(kMaskWaves);
    m_volume->SetRedrawMask(kMaskVolume);
    m_grid->SetRedrawMask(kMaskGrid);

    SetLimits(100.0, 40000.0);
    SetZoomPercent(60);
    UpdateTicks();
}

void STimelineStripTNP::SetStatus(const std::string& text)
{
    if (SCore* core = GetCore())
        core->SetStatus(text, 0);
}

void STimelineStripTNP::ClearStatus()
{
    SetStatus(std::string());
}

void STimelineStripTNP::BuildTimelineSet()
{
    // Emptied first, so building again never lists a strip twice. The grid is left out but stays
    // alive.
    RemoveAllStrips();
    for (SStrip* strip : {static_cast<SStrip*>(m_ruler.get()), static_cast<SStrip*>(m_markers.get()),
                          static_cast<SStrip*>(m_locate.get()), static_cast<SStrip*>(m_insertUpper.get()),
                          static_cast<SStrip*>(m_sequence.get()), static_cast<SStrip*>(m_insertLower.get()),
                          static_cast<SStrip*>(m_waveFirst.get()), static_cast<SStrip*>(m_waveSecond.get()),
                          static_cast<SStrip*>(m_volume.get())})
        AddStrip(strip);
}

void STimelineStripTNP::BuildBlockingSet()
{
    RemoveAllStrips();
    for (SStrip* strip : {static_cast<SStrip*>(m_ruler.get()), static_cast<SStrip*>(m_locate.get()),
                          static_cast<SStrip*>(m_sequence.get()), static_cast<SStrip*>(m_grid.get()),
                          static_cast<SStrip*>(m_waveFirst.get()), static_cast<SStrip*>(m_waveSecond.get())})
        AddStrip(strip);
    // BuildTimelineSet sets no zoom of its own.
    SetZoomPercent(80);
}

void STimelineStripTNP::AttachStrips(STimelineDocument* document)
{
    SetDocument(document);
    m_ruler->SetDocument(document);
    m_sequence->SetDocument(document);
    m_waveFirst->SetDocument(document);
    m_waveSecond->SetDocument(document);
    m_markers->SetDocument(document);
    m_volume->SetDocument(document);
    m_locate->SetDocument(document);
    // These are addresses inside the document, so attach null before the document goes away.
    m_markers->SetList(document ? &document->GetMarkers() : nullptr);
    m_volume->SetList(document ? &document->GetVolumePoints() : nullptr);
    m_grid->SetGrid(document ? &document->GetGrid() : nullptr);
}

void STimelineStripTNP::UpdateViews(int32_t mask, int32_t time)
{
    // The last sample, not the length: 882000 gives 881999. It is set before RedrawMask so that a
    // ruler redraw in the same call finds the new end.
    if (const STimelineDocument* document = GetDocument())
        m_ruler->SetEndMark(document->GetDisplayLength() - 1);
    RedrawMask(mask);
    // A mask of 257 redraws the sequence strip and also moves the playhead indicators; the bits
    // combine freely, but share one time.
    if (mask & kMaskPlayhead) {
        for (SStripIndi* strip : {static_cast<SStripIndi*>(m_locate.get()), static_cast<SStripIndi*>(m_sequence.get()),
                                  static_cast<SStripIndi*>(m_waveFirst.get()),
                                  static_cast<SStripIndi*>(m_waveSecond.get())})
            strip->SetIndicator(time, 0.0f);
    }
    if (mask & kMaskInsertLocation) {
        m_insertUpper->SetIndicator(time, 0.0f);
        m_insertLower->SetIndicator(time, 0.0f);
    }
}

// At 30 frames per second a fine step is 44100 / 30 = 1470 samples, and a coarse one is half a
// second. The floor of 1 keeps the integer division from giving a step of 0 at rates above 44100.
int32_t STimelineStripTNP::GetNudgeStep(bool forward, bool coarse) const
{
    // A frame rate of 0 from a damaged preference counts as the default rate.
    const int32_t step = coarse || IsModifierDown(16) ? 22050 : std::max(1, 44100 / UsableFrameRate(-1));
    return forward ? step : -step;
}

int32_t STimelineStripTNP::GetSnapTolerance() const
{
    if (IsModifierDown(8))
        return 0;
    // At 100.25 samples per pixel this gives 1002.
    return int32_t(std::trunc(GetSamplesPerPixel() * 10.0));
}

void STimelineStripTNP::SetWaveDisplay(bool on)
{
    m_waveFirst->SetVisible(on);
    m_waveSecond->SetVisible(on);
}
