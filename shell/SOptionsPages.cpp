/*
 * Moves option values between the pages of a sheet and the preference records. SOptionsSheet
 * drives its pages through one pointer table: Show calls Open the first time a page appears, while
 * SelectPage and Ok call Leave, whose false result keeps the current page up. Pages reach message
 * boxes, folder choice and migration through the services object. When the sheet is done,
 * ApplyChanges broadcasts and saves, and NeedsRebuild combines the migration page's flag with a
 * callback for changed folders.
 */
#include "shell/SOptionsPages.h"

#include "foundation/SBroadcastMessage.h"
#include "foundation/SDateTime.h"
#include "foundation/SMessageCore.h"
#include "foundation/SPrefsCore.h"
#include "model/SExport.h"

namespace {

/** Characters of UTF-8 text (continuation bytes not counted). */
size_t CountCharacters(const std::string& text)
{
    // UTF-8 continuation bytes have the form 10xxxxxx: for "é" (C3 A9), C3 counts and A9 does not,
    // giving 1.
    size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

}  // namespace

// --- General ---------------------------------------------------------------------------------------

const std::array<const char*, 7>& SOptionsGeneralPage::RateTexts()
{
    static const std::array<const char*, 7> texts = {"30 fps (NTSC)", "25 fps (PAL)", "24 fps (Film)", "20 fps",
                                                     "15 fps",        "12 fps",       "10 fps"};
    return texts;
}

// 24 gives 2; a rate outside the list, such as 18, gives 0, so the page shows 30 fps and Leave
// then stores 30.
int SOptionsGeneralPage::IndexOfRate(int32_t rate)
{
    for (size_t i = 0; i < kRates.size(); ++i)
        if (kRates[i] == rate)
            return static_cast<int>(i);
    return 0;
}

void SOptionsGeneralPage::Open()
{
    rateIndex = IndexOfRate(m_user.DsFR);
    playStartupSound = m_user.GetPlayStartupSound();
}

bool SOptionsGeneralPage::Leave()
{
    if (rateIndex >= 0 && static_cast<size_t>(rateIndex) < kRates.size())
        m_user.SetFrameRate(kRates[static_cast<size_t>(rateIndex)]);
    m_user.SetPlayStartupSound(playStartupSound);
    return true;
}

// --- Internet --------------------------------------------------------------------------------------

void SOptionsInternetPage::Open()
{
    const SPrefsUser& user = m_prefs.GetUserPrefs();
    intervalIndex = user.IsUpdateReminderWeekly() ? 1 : 0;
    showReminder = user.GetUpdateReminder();
    downloadPreviews = user.GetAutoDownloadPreviews();
    Leave();
}

bool SOptionsInternetPage::Leave()
{
    SPrefsUser& user = m_prefs.GetUserPrefs();
    user.SetUpdateReminder(showReminder);
    user.SetUpdateReminderWeekly(intervalIndex == 1);
    user.SetAutoDownloadPreviews(downloadPreviews);
    return true;
}

void SOptionsInternetPage::ClickReminder(bool on)
{
    showReminder = on;
    Leave();
}

std::string SOptionsInternetPage::DateLine() const
{
    const SDateTime last(m_prefs.GetAppPrefs().GetLastUpdateCheck());
    const std::string date = last.FormatDate();
    return date.empty() ? std::string() : "Last update occurred on: " + date;
}

void SOptionsInternetPage::CheckNow()
{
    m_services.RunUpdateDialog();
}

void SOptionsInternetPage::ClearPreviews()
{
    m_services.ClearPreviewsFolder();
    m_services.Inform(kClearedText);
}

// --- Migration -------------------------------------------------------------------------------------

void SOptionsMigrationPage::SelectFolder()
{
    const SFileSpec folder = m_services.ChooseFolder(kFolderTitle);
    // A cancelled browser ends here, so no box claims that nothing was found.
    if (!folder.IsSet())
        return;
    Report(m_services.MigrateOldInstallation(folder));
}

bool SOptionsMigrationPage::IsScannedVolume(const SOptionsVolume& volume)
{
    return !volume.cd && !volume.removable && !volume.network && volume.known;
}

void SOptionsMigrationPage::SearchHardDrives()
{
    if (m_services.Ask(kScanQuestion) != SOptionsServices::Answer::kYes)
        return;
    // One total for all volumes, so the user gets a single box: 3 files on one drive and 4 on
    // another report 7.
    int count = 0;
    for (const SOptionsVolume& volume : m_services.MountedVolumes())
        if (IsScannedVolume(volume))
            count += m_services.MigrateOldInstallation(volume.root);
    Report(count);
}

void SOptionsMigrationPage::Report(int count)
{
    if (count > 0) {
        // Set here and never cleared, so one successful migration is enough for NeedsRebuild even
        // if a later scan finds nothing.
        m_migrated = true;
        m_services.Inform("Migration completed successfully.  There were " + std::to_string(count) +
                          " files migrated during the scan.");
    } else {
        m_services.Inform(kNothingText);
    }
}

// --- Export ----------------------------------------------------------------------------------------

const std::string& SOptionsExportPage::InvalidTemplateText()
{
    static const std::string text =
        "A filename cannot contain any of the following characters:\n\n\\ / : * ? \" < > |\n\n"
        "Please remove the character which is incorrect to continue.";
    return text;
}

std::string SOptionsExportPage::Template() const
{
    return SExportNaming(m_template).GetTemplate();
}

void SOptionsExportPage::Open()
{
    m_template = m_user.GetExportNameTemplate();
    m_fieldText = Template();
    Refresh();
}

void SOptionsExportPage::SetText(const std::string& text)
{
    m_fieldText = text;
    // The field keeps what was typed while the template falls back: typing "A" leaves "A" in the
    // field, but the sample and Leave use the default. Characters are counted, not bytes, so a
    // lone "é" is also too short.
    m_template = CountCharacters(text) >= 2 ? text : GetDefaultExportTemplate();
    Refresh();
}

void SOptionsExportPage::SetToDefault()
{
    m_template = GetDefaultExportTemplate();
    m_fieldText = m_template;
    Refresh();
}

void SOptionsExportPage::Refresh()
{
    m_sample = BuildExportName(SExportNaming(m_template));
}

bool SOptionsExportPage::Leave()
{
    // The resolved text is what gets checked and stored, so an empty template is saved as the
    // default's text. On refusal nothing is stored.
    const std::string text = Template();
    if (!SExportNaming::IsValidTemplate(text)) {
        m_services.Inform(InvalidTemplateText());
        return false;
    }
    m_user.SetExportNameTemplate(text);
    return true;
}

// --- the sheet -------------------------------------------------------------------------------------

const std::array<const char*, SOptionsSheet::kPageCount>& SOptionsSheet::PageTitles()
{
    static const std::array<const char*, kPageCount> titles = {"General",  "Internet",  "Libraries",
                                                               "Folders",  "Migration", "Export"};
    return titles;
}

SOptionsSheet::SOptionsSheet(SPrefsCore& prefs, SOptionsServices& services)
    : m_prefs(prefs), m_general(prefs.GetUserPrefs()), m_internet(prefs, services), m_migration(services),
      m_export(prefs.GetUserPrefs(), services)
{
    // The order must match the page enum, since the table is indexed by it. Libraries and Folders
    // share m_noPage, whose Open and Leave do nothing, so no slot is null.
    m_pages = {&m_general, &m_internet, &m_noPage, &m_noPage, &m_migration, &m_export};
}

void SOptionsSheet::SetPage(int index, SOptionsPage* page)
{
    // Only these two slots can be replaced; null puts the empty page back. The caller keeps
    // ownership, so the page must live as long as the sheet uses it.
    if (index == kLibraries || index == kFolders)
        m_pages[static_cast<size_t>(index)] = page ? page : &m_noPage;
}

void SOptionsSheet::Show(int index)
{
    m_current = index;
    // Open runs once per page, so returning to a tab shows the values as edited instead of
    // reloading them.
    if (!m_shown[static_cast<size_t>(index)]) {
        m_shown[static_cast<size_t>(index)] = true;
        m_pages[static_cast<size_t>(index)]->Open();
    }
}

void SOptionsSheet::Start()
{
    Show(kGeneral);
}

bool SOptionsSheet::SelectPage(int index)
{
    if (index < 0 || index >= kPageCount)
        return false;
    if (index == m_current)
        return true;
    // Leave comes before Show, so a refusal leaves m_current unchanged. Before Start m_current is
    // -1 and there is no page to ask.
    if (m_current >= 0 && !m_pages[static_cast<size_t>(m_current)]->Leave())
        return false;
    Show(index);
    return true;
}

bool SOptionsSheet::Ok()
{
    return m_current < 0 || m_pages[static_cast<size_t>(m_current)]->Leave();
}

void SOptionsSheet::ApplyChanges(SMessageCore& messages)
{
    messages.Broadcast(MSG_PREFERENCES_APPLIED);
    (void)m_prefs.SaveStartupAndUser();
}

bool SOptionsSheet::NeedsRebuild() const
{
    // The callback is tested first because calling an empty std::function throws.
    return (m_foldersChanged && m_foldersChanged()) || m_migration.IsMigrated();
}
