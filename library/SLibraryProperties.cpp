/*
 * Keeps one library's cues as rows and runs selection, preview, copying and removal over them.
 * Fill reads the cues, and UpdateRows then derives the columns and counts and calls the change
 * callback. The selection holds indexes into the rows, so it must be emptied before the rows are
 * replaced. Copy and Remove leave the file work to the manager and finish with UpdateRows,
 * whatever the outcome.
 */
#include "library/SLibraryProperties.h"

#include "foundation/SCore.h"
#include "foundation/SMessageDialogBase.h"
#include "foundation/STextFormat.h"
#include "library/SCueList.h"
#include "library/SCuePreviewBase.h"
#include "library/SLibrariesPage.h"
#include "library/SLibraryFormats.h"
#include "library/SLibraryManager.h"

namespace {
/** The context code of a failed removal's report. */
constexpr uint32_t kRemoveContext = ('L' << 24) | ('b' << 16) | ('c' << 8) | 'p';

// Only the best format decides: a cue with a local copy in some lesser format still counts as not
// local.
bool IsLocal(const SCueInfo& cue)
{
    return cue.GetLocationType(cue.GetBestFormat()) == kLocationLocal;
}
} // namespace

SLibraryPropertiesPage::SLibraryPropertiesPage(SLibraryManager& manager, const SLibraryInfo& library,
                                               SCuePreviewBase* preview)
    : m_manager(manager), m_library(library), m_preview(preview)
{
}

std::string SLibraryPropertiesPage::GetNameLine() const
{
    return SLibrariesPage::RowText(m_library);
}

std::string SLibraryPropertiesPage::GetDescription() const
{
    return m_library.GetDescription();
}

std::string SLibraryPropertiesPage::GetCountLine() const
{
    if (!m_filled)
        return "X Selections in library";
    return FormatText("%d selections in library, %d copied to drive", {m_cueCount, m_localCount});
}

bool SLibraryPropertiesPage::IsUserFile(const SCueInfo& cue)
{
    return cue.GetBestFormat() == kFormatUserFile;
}

void SLibraryPropertiesPage::Fill()
{
    // Must come before the rows are cleared, as the old indexes would point past the end; it also
    // hides the preview.
    Select({});
    m_rows.clear();
    std::vector<SCueInfo> cues;
    m_library.GetCues(cues);
    for (const SCueInfo& cue : cues)
        m_rows.push_back({cue, {}, 1});
    // Set before UpdateRows, so that a callback asking for the count line gets the real numbers.
    m_filled = true;
    UpdateRows();
}

void SLibraryPropertiesPage::UpdateRows()
{
    m_cueCount = static_cast<int>(m_rows.size());
    m_localCount = 0;
    for (SRow& row : m_rows) {
        row.cue.OnNodeChanged();  // the manager changed the element through other records
        const bool local = IsLocal(row.cue);
        m_localCount += local ? 1 : 0;
        row.copied = local ? "Yes" : "No";
        row.image = CueLocationImage(row.cue);
    }
    if (m_changed)
        m_changed();
}

const SCueInfo* SLibraryPropertiesPage::FirstSelected() const
{
    // The index needs no check here because Select keeps only valid ones; the pointer lasts until
    // the rows are next filled.
    return m_selection.empty() ? nullptr : &m_rows[static_cast<size_t>(m_selection.front())].cue;
}

void SLibraryPropertiesPage::Select(const std::vector<int>& rows)
{
    m_selection.clear();
    for (int row : rows) {
        // With 3 rows, {-1, 2, 3} leaves only 2. The given order stays, so the first selected row
        // need not be the topmost.
        if (row >= 0 && row < static_cast<int>(m_rows.size()))
            m_selection.push_back(row);
    }
    m_note.clear();
    const SCueInfo* cue = FirstSelected();
    if (!m_preview)
        return;
    if (cue)
        m_preview->Play(*cue, m_note);
    else
        m_preview->Hide();
}

bool SLibraryPropertiesPage::CanCopy() const
{
    const SCueInfo* cue = FirstSelected();
    return cue && !IsLocal(*cue) && cue->IsAvailable();
}

bool SLibraryPropertiesPage::CanRemove() const
{
    const SCueInfo* cue = FirstSelected();
    return cue && IsLocal(*cue) && !IsUserFile(*cue);
}

bool SLibraryPropertiesPage::Copy(SWindowRef parent)
{
    if (m_selection.empty())
        return false;
    std::vector<SCueInfo> cues;
    for (int row : m_selection)
        cues.push_back(m_rows[static_cast<size_t>(row)].cue);
    if (m_preview)
        m_preview->Stop();
    const bool copied = m_manager.CopyCuesToDisk(cues, parent);
    UpdateRows();
    return copied;
}

bool SLibraryPropertiesPage::Remove(SWindowRef parent)
{
    if (m_preview)
        m_preview->Stop();
    bool failed = false;
    for (int row : m_selection) {
        const SCueInfo& cue = m_rows[static_cast<size_t>(row)].cue;
        if (!IsLocal(cue) || IsUserFile(cue))
            continue;
        // A true result means the removal failed.
        if (m_manager.RemoveCueLocalCopy(cue, parent)) {
            HandOff<SMessageDialogBase>().ShowError(-1, kRemoveContext);
            failed = true;
            break;
        }
    }
    // Also needed after a failure, since rows before the failing one may have lost their copies.
    UpdateRows();
    return !failed;
}

// The first cue decides for the whole selection: with a local cue first and a non-local one
// second, Remove runs and skips the second.
void SLibraryPropertiesPage::LeftOrRight(SWindowRef parent)
{
    const SCueInfo* cue = FirstSelected();
    if (!cue)
        return;
    if (IsLocal(*cue))
        Remove(parent);
    else
        Copy(parent);
}

bool SLibraryPropertiesPage::HandleLibraryOnline()
{
    // Before the first fill there is nothing to refresh; afterwards the refill also drops the
    // selection.
    if (m_filled)
        Fill();
    return true;
}
