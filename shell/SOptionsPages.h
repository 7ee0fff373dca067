// The rules of the Options window, without a window: six pages (General, Internet, Libraries,
// Folders, Migration, Export) in a sheet. A page loads its values the first time it is shown and
// stores them when it is left and on OK; a page that was never shown loads and stores nothing. The
// Export page refuses to be left while its template holds a character file names cannot hold.
// When the sheet closes (whichever way) the preferences are applied: every part hears it and the
// user record is saved; the catalogue is rebuilt when the folders changed or files were migrated.
// The boxes, the folder browser, the migration and the update dialog come through SOptionsServices.
// The windows (shell/ui/WPRFSheet.h) show the pages and forward input.
#pragma once

#include "foundation/SFileSpec.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SMessageCore;
class SPrefsCore;
class SPrefsUser;

/** A mounted volume as the drive scan sees it. */
struct SOptionsVolume
{
    SFileSpec root;
    bool cd = false;
    bool removable = false;
    bool network = false;
    bool known = true;  // of a known kind of drive
};

/** What the pages ask of the program. */
class SOptionsServices
{
public:
    enum class Answer { kYes, kNo, kCancel };

    virtual ~SOptionsServices() = default;
    /** An information box. */
    virtual void Inform(const std::string& text) = 0;
    /** A question box with Yes, No and Cancel. */
    virtual Answer Ask(const std::string& text) = 0;
    /** The folder browser; an unset spec when cancelled. */
    virtual SFileSpec ChooseFolder(const std::string& title) = 0;
    /** Migrates the older installations below the folder; the number of files migrated. */
    virtual int MigrateOldInstallation(const SFileSpec& folder) = 0;
    virtual std::vector<SOptionsVolume> MountedVolumes() = 0;
    /** Empties the folder of downloaded previews. */
    virtual void ClearPreviewsFolder() = 0;
    /** Runs the updates dialog. */
    virtual void RunUpdateDialog() = 0;
};

/** A page of the sheet. */
class SOptionsPage
{
public:
    virtual ~SOptionsPage() = default;
    /** The page is shown for the first time: it loads its values. */
    virtual void Open() {}
    /** The page is left (another tab, or OK): it stores its values; false keeps the user on it. */
    virtual bool Leave() { return true; }
};

/** "General": the display frame rate and the start-up sound. */
class SOptionsGeneralPage final : public SOptionsPage
{
public:
    /** The rates of the list's entries, in order. */
    static constexpr std::array<int32_t, 7> kRates = {30, 25, 24, 20, 15, 12, 10};
    /** The list's entries. */
    static const std::array<const char*, 7>& RateTexts();

    explicit SOptionsGeneralPage(SPrefsUser& user) : m_user(user) {}

    /** The entry of a rate: its own, entry 0 for any other rate. */
    static int IndexOfRate(int32_t rate);

    void Open() override;
    bool Leave() override;

    int rateIndex = -1;           // the selected entry; -1 for none
    bool playStartupSound = false;

private:
    SPrefsUser& m_user;
};

/** "Internet": downloading previews, the update reminder and its interval, the last check. */
class SOptionsInternetPage final : public SOptionsPage
{
public:
    static constexpr const char* kClearedText = "The preview files have been deleted successfully.";

    SOptionsInternetPage(SPrefsCore& prefs, SOptionsServices& services) : m_prefs(prefs), m_services(services) {}

    void Open() override;
    bool Leave() override;

    /** "Show an update reminder" was clicked: all three settings are stored. */
    void ClickReminder(bool on);
    /** The reminder's label and interval list are enabled. */
    bool IsIntervalEnabled() const { return showReminder; }
    /** "Last update occurred on: <date>" when a check is recorded, else empty. */
    std::string DateLine() const;
    /** "Check for updates now". */
    void CheckNow();
    /** "Clear Preview Cache". */
    void ClearPreviews();

    bool showReminder = false;
    int intervalIndex = 0;  // 0 monthly, 1 weekly
    bool downloadPreviews = false;

private:
    SPrefsCore& m_prefs;
    SOptionsServices& m_services;
};

/** "Migration": libraries and sound files of older installations taken over. */
class SOptionsMigrationPage final : public SOptionsPage
{
public:
    static constexpr const char* kFolderTitle = "Choose a folder to scan for Tonvale applications:";
    static constexpr const char* kScanQuestion =
        "Scanning your local hard drives may take several minutes.  Do you want to continue?";
    static constexpr const char* kNothingText = "There were no files found for migration.";

    explicit SOptionsMigrationPage(SOptionsServices& services) : m_services(services) {}

    /** "Select Folder...". */
    void SelectFolder();
    /** "Search Hard Drives": every fixed local volume, after the user agreed. */
    void SearchHardDrives();
    /** The drive scan takes the volume. */
    static bool IsScannedVolume(const SOptionsVolume& volume);
    /** Files were migrated. */
    bool IsMigrated() const { return m_migrated; }

private:
    void Report(int count);

    SOptionsServices& m_services;
    bool m_migrated = false;
};

/** "Export": the template of export file names. */
class SOptionsExportPage final : public SOptionsPage
{
public:
    /** The three paragraphs shown when the template holds a character names cannot hold. */
    static const std::string& InvalidTemplateText();

    SOptionsExportPage(SPrefsUser& user, SOptionsServices& services) : m_user(user), m_services(services) {}

    void Open() override;
    bool Leave() override;

    /** The edit field changed: a text of 2 characters or more becomes the template, a shorter one
        gives the default template. */
    void SetText(const std::string& text);
    /** "Set To Default": the default template into the field. */
    void SetToDefault();
    /** What the edit field shows after Open or SetToDefault. */
    const std::string& FieldText() const { return m_fieldText; }
    /** The template being edited (the default when none). */
    std::string Template() const;
    /** The file name of the example item: "Source Name", "Block Name", zero times. */
    const std::string& Sample() const { return m_sample; }

private:
    void Refresh();

    SPrefsUser& m_user;
    SOptionsServices& m_services;
    std::string m_template;   // empty: the default
    std::string m_fieldText;
    std::string m_sample;
};

/** The sheet: its pages, which page is shown, and what closing does. */
class SOptionsSheet
{
public:
    enum : int { kGeneral = 0, kInternet, kLibraries, kFolders, kMigration, kExport, kPageCount };
    /** The tab captions, in order. */
    static const std::array<const char*, kPageCount>& PageTitles();
    static constexpr const char* kCaption = "Options";

    SOptionsSheet(SPrefsCore& prefs, SOptionsServices& services);

    /** The Libraries or Folders page (not owned); without one that page has nothing to store. */
    void SetPage(int index, SOptionsPage* page);
    /** Whether the folders changed (the Folders page tells). */
    void SetFoldersChanged(std::function<bool()> changed) { m_foldersChanged = std::move(changed); }

    /** The sheet opens on the first page. */
    void Start();
    /** A tab was chosen: the shown page is left (it may refuse) and the chosen one shown; false
        when the shown page stays. */
    bool SelectPage(int index);
    /** OK: the shown page stores its values; false when it refuses and the sheet stays open. */
    bool Ok();
    int CurrentPage() const { return m_current; }
    /** The page was shown at least once. */
    bool WasShown(int index) const { return m_shown[static_cast<size_t>(index)]; }

    /** Every part hears that the preferences were applied (queued), and the Startup and User
        records are saved. */
    void ApplyChanges(SMessageCore& messages);
    /** The folders changed or files were migrated. */
    bool NeedsRebuild() const;

    SOptionsGeneralPage& General() { return m_general; }
    SOptionsInternetPage& Internet() { return m_internet; }
    SOptionsMigrationPage& Migration() { return m_migration; }
    SOptionsExportPage& Export() { return m_export; }
    SOptionsPage* Page(int index) { return m_pages[static_cast<size_t>(index)]; }

private:
    void Show(int index);

    SPrefsCore& m_prefs;
    SOptionsGeneralPage m_general;
    SOptionsInternetPage m_internet;
    SOptionsMigrationPage m_migration;
    SOptionsExportPage m_export;
    SOptionsPage m_noPage;  // Libraries and Folders until their pages are given
    std::array<SOptionsPage*, kPageCount> m_pages{};
    std::array<bool, kPageCount> m_shown{};
    std::function<bool()> m_foldersChanged;
    int m_current = -1;
};
