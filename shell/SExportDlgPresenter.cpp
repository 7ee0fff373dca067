/*
 * Keeps the export dialog's selections and the export settings in step. The constructor builds the
 * lists, finds the rows of the settings' present values and ends in UpdateControls, as each
 * selection method does; that copies the selections into the settings and asks for a new summary.
 * What is enabled is worked out from the settings, not from the rows, so the answers are right
 * only after that copy. The settings and the host are not owned and must outlive the presenter.
 */
#include "shell/SExportDlgPresenter.h"

#include "model/SExport.h"
#include "shell/SHostApps.h"

namespace {

int IndexOfValue(const std::vector<SExportDlgPresenter::Item>& items, int32_t value)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].value == value)
            return static_cast<int>(i);
    return -1;
}

bool IsRow(const std::vector<SExportDlgPresenter::Item>& items, int index)
{
    return index >= 0 && static_cast<size_t>(index) < items.size();
}

}  // namespace

SExportDlgPresenter::SExportDlgPresenter(SExportSettings& settings, Document document, const WAppInfo* host)
    : m_settings(settings), m_document(std::move(document)), m_host(host)
{
    m_kinds.push_back({"Complete Soundtrack", SExportSettings::kCompleteSoundtrack});
    // This row shifts the one after it: the segments kind is row 2 with a movie and row 1 without,
    // so a row number must not be taken for a kind.
    if (m_document.movieOpened)
        m_kinds.push_back({"Movie and Soundtrack", SExportSettings::kMovieAndSoundtrack});
    m_kinds.push_back({"Segments Into Separate Files", SExportSettings::kSegments});
    m_qualities = {{"CD-ROM (22k)", SExportSettings::kQuality22k},
                   {"Audio CD (44k)", SExportSettings::kQuality44k},
                   {"DV (48k)", SExportSettings::kQuality48k}};
    m_segmentings = {{"Full soundtrack", SExportSettings::kFull},
                     {"Selection", SExportSettings::kSelection},
                     {"At blocks", SExportSettings::kAtBlocks},
                     {"At silence", SExportSettings::kAtSilence}};
    // A kind or quality that is not offered falls back to the first item; the segmenting keeps no
    // selection then.
    m_kindIndex = IndexOfValue(m_kinds, m_settings.kind);
    if (m_kindIndex < 0)
        m_kindIndex = 0;
    m_qualityIndex = IndexOfValue(m_qualities, m_settings.quality);
    if (m_qualityIndex < 0)
        m_qualityIndex = 0;
    m_segmentingIndex = IndexOfValue(m_segmentings, m_settings.segmenting);
    UpdateControls();
}

bool SExportDlgPresenter::IsSegmentingEnabled() const
{
    return m_settings.kind == SExportSettings::kSegments;
}

bool SExportDlgPresenter::IsAdvancedEnabled() const
{
    return !(m_document.movieThroughOtherPlayer && m_settings.kind == SExportSettings::kMovieAndSoundtrack);
}

std::string SExportDlgPresenter::CheckText() const
{
    return m_host ? "Add files to " + m_host->GetDisplayName() + " after saving" : kNoHostCheckText;
}

bool SExportDlgPresenter::IsHostCompatible() const
{
    if (!m_host)
        return false;
    switch (m_settings.kind) {
    case SExportSettings::kCompleteSoundtrack:
        return true;
    case SExportSettings::kSegments:
        return m_host->TakesSegments();
    default:
        return false;
    }
}

void SExportDlgPresenter::SelectKind(int index)
{
    // A row outside the list, such as -1 for no selection, keeps the old one; UpdateControls
    // indexes the kinds unchecked and relies on this.
    if (IsRow(m_kinds, index))
        m_kindIndex = index;
    UpdateControls();
}

void SExportDlgPresenter::SelectQuality(int index)
{
    if (IsRow(m_qualities, index))
        m_qualityIndex = index;
    UpdateControls();
}

void SExportDlgPresenter::SelectSegmenting(int index)
{
    if (IsRow(m_segmentings, index))
        m_segmentingIndex = index;
    UpdateControls();
}

void SExportDlgPresenter::SetChecked(bool checked)
{
    m_checked = checked;
    UpdateControls();
}

void SExportDlgPresenter::UpdateControls()
{
    m_settings.kind = m_kinds[static_cast<size_t>(m_kindIndex)].value;
    m_settings.quality = m_qualities[static_cast<size_t>(m_qualityIndex)].value;
    // With no row selected the settings keep the segmenting they came with.
    if (IsRow(m_segmentings, m_segmentingIndex))
        m_settings.segmenting = m_segmentings[static_cast<size_t>(m_segmentingIndex)].value;
    m_settings.addToHost = m_checked ? 1 : 0;
    // Last, because the summary is made from the settings just written.
    m_summary = m_document.describe ? m_document.describe(m_settings) : std::string();
}

int SExportDlgPresenter::Close(int result)
{
    UpdateControls();
    // Must follow UpdateControls, which sets the flag again from the check box: a box checked for
    // the complete soundtrack stays checked when the movie kind is chosen.
    if (!IsHostCompatible() && m_checked)
        m_settings.addToHost = 0;
    return result;
}
