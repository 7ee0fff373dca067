/*
 * Builds the rows of the library list from the catalogue and carries out the commands on the
 * selected one. Refill is the centre: it rebuilds, sorts and reselects, and runs after a removal,
 * after the properties were shown and when the libraries change. The selection is a row index,
 * with -1 for none, so it holds only until the next Refill.
 */
#include "library/SLibrariesPage.h"

#include "foundation/STextFormat.h"
#include "library/SCatalogueQueries.h"
#include "library/SLibraryFormats.h"
#include "library/SLibraryManager.h"

#include <algorithm>

SLibrariesPage::SLibrariesPage(SLibraryManager& manager) : m_manager(manager) {}

std::string SLibrariesPage::RowText(const SLibraryInfo& library)
{
    const int32_t format = library.GetInstalledFormat();
    // The format is added only within this range of codes; other libraries show the bare name.
    if (format >= kFormat22k && format <= kFormat48k)
        return FormatText("%s (%s)", {library.GetName(), FormatCodeToString(format)});
    return library.GetName();
}

std::string SLibrariesPage::CopiedText(int cues, int localCues)
{
    // Tested first, so a library without cues (0 of 0) reads "Yes". Of 10 cues, 10 local give
    // "Yes", 0 "No" and 3 "Partially".
    if (localCues == cues)
        return "Yes";
    return localCues == 0 ? "No" : "Partially";
}

void SLibrariesPage::Refill(const std::string& reselectName)
{
    m_rows.clear();
    // The old index would point at an arbitrary row of the new list.
    m_currentRow = -1;
    // Every library of the catalogue, in catalogue order before sorting.
    std::vector<SLibraryInfo> libraries;
    m_manager.GetLibraries(kLibraryScopeAll, std::string(), libraries);
    for (const SLibraryInfo& library : libraries) {
        SRow row;
        row.library = library;
        row.text = RowText(library);
        const int cues = library.CountNodes("Cue");
        // Counts cues, not formats: a cue with two local formats counts once, which keeps the
        // number comparable with the total.
        const int local = library.CountNodes("Cue[Format/@location=\"Local\"]");
        row.copied = CopiedText(cues, local);
        row.image = m_manager.IsLibraryOnline(library) ? kImageOnline : kImageOffline;
        m_rows.push_back(std::move(row));
    }
    // Stable, so rows with equal text stay in catalogue order. Without a comparison set, plain
    // string order applies.
    std::stable_sort(m_rows.begin(), m_rows.end(), [this](const SRow& a, const SRow& b) {
        return m_before ? m_before(a.text, b.text) : a.text < b.text;
    });
    if (!reselectName.empty()) {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            // Compares the library's name, as the row text may carry the format as well. If the
            // name is gone, nothing is selected.
            if (m_rows[i].library.GetName() == reselectName) {
                m_currentRow = static_cast<int>(i);
                break;
            }
        }
    }
    // Called last, when rows and selection are final.
    if (m_refilled)
        m_refilled();
}

void SLibrariesPage::SelectRow(int row)
{
    m_currentRow = row >= 0 && row < static_cast<int>(m_rows.size()) ? row : -1;
}

const SLibraryInfo* SLibrariesPage::GetCurrentLibrary() const
{
    // Points into m_rows and is valid only until the next Refill.
    return m_currentRow < 0 ? nullptr : &m_rows[static_cast<size_t>(m_currentRow)].library;
}

bool SLibrariesPage::CanRemove() const
{
    const SLibraryInfo* library = GetCurrentLibrary();
    return library && library->IsRemovable();
}

bool SLibrariesPage::Add(SWindowRef parent)
{
    return m_manager.AddLibraries(true, parent);
}

bool SLibrariesPage::Remove(SWindowRef parent)
{
    if (!CanRemove())
        return false;
    // A copy, because a Refill during the removal would destroy the row the pointer refers to.
    const SLibraryInfo library = *GetCurrentLibrary();
    if (!m_manager.RemoveLibrary(library, parent))
        return false;
    Refill();
    return true;
}

std::string SLibrariesPage::PropertiesTitle() const
{
    const SLibraryInfo* library = GetCurrentLibrary();
    return library ? FormatText("%1 Properties", {library->GetName()}) : std::string();
}

void SLibrariesPage::AfterProperties(const SLibraryInfo& shown)
{
    Refill(shown.GetName());
}

bool SLibrariesPage::HandleLibrariesChanged()
{
    Refill();
    return true;
}
