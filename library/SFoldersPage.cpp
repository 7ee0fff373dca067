/*
 * Keeps an editable copy of the sound folder list: Fill loads it from the user data, Add, Remove
 * and SetDestination change only the rows, and Apply writes them back. The common folder stands in
 * the first row and is never stored among the user's folders. Together the methods keep one row
 * marked as the copy destination.
 */
#include "library/SFoldersPage.h"

#include "foundation/SLocationCore.h"
#include "foundation/STextFormat.h"
#include "foundation/SVolume.h"
#include "library/SLibraryUserData.h"

namespace {

/** Whether the two specs name the same folder. Names differing only in case are two folders on
    this system's file systems, so the paths are compared as they are written. */
bool SameFolder(const SFileSpec& a, const SFileSpec& b)
{
    // A set and an unset spec never match, whatever their paths.
    return a.IsSet() == b.IsSet() && a.GetFolderPath() == b.GetFolderPath();
}

} // namespace

SFoldersPage::SFoldersPage(SLibraryUserData& userData, SLocationCore& locations, SLibraryDatabase& catalogue)
    : m_userData(userData), m_locations(locations), m_catalogue(catalogue)
{
}

std::string SFoldersPage::GetDataRootPath() const
{
    return m_locations.GetLocation(kLocDataRoot).GetFolderPath();
}

void SFoldersPage::Fill()
{
    const SFileSpec common = m_locations.GetLocation(kLocSoundFiles);
    const SFileSpec defaultFolder = m_userData.GetDefaultSoundFolder();
    std::vector<SFileSpec> folders;
    m_userData.GetSoundFolders(folders);
    m_rows.clear();
    // With no default folder stored, the common folder receives the copies.
    const bool commonIsDestination = !defaultFolder.IsSet() || SameFolder(defaultFolder, common);
    m_rows.push_back({common, commonIsDestination, true});
    bool destinationFound = commonIsDestination;
    for (const SFileSpec& folder : folders) {
        bool listed = false;
        for (const SRow& row : m_rows)
            listed = listed || SameFolder(row.folder, folder);
        if (listed)
            continue;  // the same folder twice is one row
        // Only the first match is marked. With default /b and stored folders /a, /b, /b the rows
        // are common, /a and /b, the last being the destination.
        const bool destination = !destinationFound && SameFolder(folder, defaultFolder);
        destinationFound = destinationFound || destination;
        m_rows.push_back({folder, destination, false});
    }
    // The stored default matches no row, so the common row takes over, and the next Apply stores
    // it as the default.
    if (!destinationFound)
        m_rows.front().destination = true;
}

void SFoldersPage::Apply()
{
    // Fill adds at least the common row, so no rows means the page was never filled; writing now
    // would wipe the stored folders.
    if (m_rows.empty())
        return;
    std::vector<SFileSpec> folders;
    SFileSpec destination;
    for (const SRow& row : m_rows) {
        // Left out because Fill adds the common row by itself.
        if (!row.common)
            folders.push_back(row.folder);
        if (row.destination)
            destination = row.folder;
    }
    m_userData.SetSoundFolders(folders);
    m_userData.SetDefaultSoundFolder(destination);
    if (destination.IsSet())
        m_locations.SetLocation(kLocUserSoundFiles, destination);
}

std::string SFoldersPage::RowText(const SRow& row)
{
    return row.folder.GetFolderPath();
}

SFoldersPage::SResult SFoldersPage::Add(const SFileSpec& picked)
{
    // Only the folder path of the pick is kept, so the comparison below and the new row use the
    // same spec.
    const SFileSpec folder(picked.GetFolderPath(), true);
    for (const SRow& row : m_rows) {
        if (SameFolder(row.folder, folder))
            return {false, "QM_FOLDER_ALREADY_EXISTS", {}};
    }
    // An unlabelled volume is never a library disc, even when a library names no disc.
    if (m_catalogue.CountLibrariesOnVolume(SVolume(folder)) > 0)
        return {false, "QM_CANT_BE_CDROM_PATH", {}};
    // Never added as the destination, which leaves the present one as the only one.
    m_rows.push_back({folder, false, false});
    m_changed = true;
    return {true, {}, {}};
}

SFoldersPage::SResult SFoldersPage::Remove(int row)
{
    // The empty result has neither success nor a message key, unlike the refusals below.
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return {};
    // A reference into m_rows, not to be used after the erase below.
    const SRow& chosen = m_rows[static_cast<size_t>(row)];
    if (chosen.common)
        return {false, "LIBMGR_CANNOT_REMOVE_COMMON_SOUND_FOLDER", {}};
    if (chosen.destination)
        return {false, "LIBMGR_CANNOT_REMOVE_TARGET_SOUND_FOLDER", {}};
    m_rows.erase(m_rows.begin() + row);
    m_changed = true;
    return {true, {}, {}};
}

SFoldersPage::SResult SFoldersPage::SetDestination(int row)
{
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return {};
    // Rewrites every flag, so the former destination is cleared in the same pass: choosing row 2
    // of four leaves 0, 1 and 3 unmarked.
    for (size_t i = 0; i < m_rows.size(); ++i)
        m_rows[i].destination = static_cast<int>(i) == row;
    return {true, {}, FormatText("Newly copied sound file will now be placed in:\n\n%s", {RowText(m_rows[static_cast<size_t>(row)])})};
}
