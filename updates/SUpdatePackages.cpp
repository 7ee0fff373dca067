// Update packages (".TVUP": a zip archive with an update list and the files it names) and the
// three ways the program starts the update system: the check at start, an opened package and the
// server check with its reminder dates.
#include "updates/SUpdateManager.h"

#include "foundation/SCore.h"
#include "foundation/SDateTime.h"
#include "foundation/SLocationCore.h"
#include "foundation/SMessageDialogBase.h"
#include "foundation/SPrefsCore.h"
#include "library/SLibraryFormats.h"
#include "updates/SUpdateDlgBase.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string text)
{
    // The cast matters because toupper has undefined behaviour for negative values, which a plain
    // char can hold for bytes above 0x7F.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

/** The title as part of a folder name: characters that could not stand in one become "_". */
std::string FolderNamePart(const std::string& title)
{
    std::string part;
    // At most the first 64 bytes are taken, and "A:B/C" becomes "A_B_C". The cast keeps bytes from
    // 0x80 up, as in UTF-8 text, from counting as negative and being replaced like control
    // characters.
    for (const char c : title.substr(0, 64))
        part.push_back(c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 ? '_' : c);
    return part;
}

} // namespace

SFileSpec SUpdateManager::GetExtractionFolder(const SFileSpec& package) const
{
    return MakePrivateFolder(kExtractionPrefix + FolderNamePart(package.GetTitle()) + "_Ex");
}

bool SUpdateManager::CheckForUpdates(SWindowRef parent)
{
    // Packages in the folder are entered first, so that the list read next already holds them.
    ScanUpdatePackages();
    SUpdateArray updates;
    if (RefreshUpdateList(updates, true) && CountPendingUpdates(updates) > 0)
        return SUpdateDlgBase(*this, false, parent).DoModal();
    // Reached when no list could be used or nothing is pending. With the local list open this
    // passes true, which removes that list and its clean-up files.
    Cleanup(m_localList);
    return true;
}

// Returns how many packages were newly entered, 0 when the location has no folder. Packages are
// matched against the list by path, so one whose record is still in the evaluated list is not
// entered twice.
int SUpdateManager::ScanUpdatePackages()
{
    const SFileSpec folder = GetLocationFolder(kLocUpdatePacks);
    if (!folder.IsSet())
        return 0;
    std::vector<SFileSpec> packages;
    std::error_code error;
    // The error_code forms keep a missing or unreadable folder from throwing; the loop ends and
    // the packages found so far are used.
    for (fs::directory_iterator it(folder.GetFullPath(), error), end; !error && it != end; it.increment(error)) {
        SFileSpec file;
        file.SetFolderAndName(folder.GetFolderPath(), it->path().filename().string());
        if (it->is_regular_file(error) && Upper(file.GetExtension()) == "TVUP")
            packages.push_back(file);
    }
    // Directory order is unspecified, so sorting by name gives the records a repeatable order in
    // the list.
    std::sort(packages.begin(), packages.end(),
              [](const SFileSpec& a, const SFileSpec& b) { return a.GetName() < b.GetName(); });
    SUpdateArray updates;
    // The result can be ignored: when no list is read the array is empty, and each package found
    // counts as unlisted.
    RefreshUpdateList(updates, true);
    int added = 0;
    for (const SFileSpec& package : packages) {
        const bool listed = std::any_of(updates.begin(), updates.end(), [&](const SUpdateInfo& update) {
            const SFileSpec local = update.GetLocalPath();
            if (!local.IsSet())
                return false;
            SFileSpec file;
            file.SetFolderAndName(local.GetFolderPath(), update.GetFileName());
            return file.IsEqual(package);
        });
        if (!listed && AddUpdatesFromPackage(package, true, 0))
            ++added;
    }
    return added;
}

bool SUpdateManager::AddUpdatesFromPackage(const SFileSpec& package, bool addCleanup, int32_t format)
{
    // The name is written below as both "File" and "Source", which must be plain file names.
    if (!package.IsSet() || package.IsURL() || !IsPlainUpdateFileName(package.GetName()))
        return false;
    const SFileSpec listFile = GetLocalListFile();
    if (!listFile.IsSet())
        return false;
    bool openedHere = false;
    if (!m_localList || !IsLoaded()) {
        if (IsLoaded())
            Close();  // a server list
        m_listFile = listFile;
        m_localList = true;
        // A missing list loads as a new empty document, so false means one that does not decrypt;
        // stopping here leaves that file unwritten.
        if (!Load(listFile)) {
            m_localList = false;
            return false;
        }
        openedHere = true;
    }
    xercesc::DOMNode* updatesNode = SelectSingleNode("/Updates");
    // A document without a root element gets "Updates" as its root. One with a different root is
    // refused.
    if (!updatesNode && GetDocument() && !GetDocument()->getDocumentElement())
        updatesNode = AddElement("Updates", GetDocument());
    if (!updatesNode)
        return false;
    xercesc::DOMElement* element = AddElement("Update", updatesNode);
    if (!element)
        return false;
    SUpdateInfo update(this, element, 0);
    xercesc::DOMElement* file = update.AddTextElement("File", package.GetName());
    update.AddAttribute("type", UpdateTypeToString(kUpdateTypeTVUP), file);
    update.AddAttribute("mode", UpdateModeToString(kUpdateModeInstall), file);
    update.AddAttribute("location", UpdateLocationToString(kUpdateLocationUpdatePackages), file);
    xercesc::DOMElement* source = update.AddTextElement("Source", package.GetName());
    update.AddAttribute("local", UpdateBoolToString(true), source);
    if (format != 0)
        update.AddAttribute("format", FormatCodeToString(format), source);
    // This folder together with "File" is the path ScanUpdatePackages compares to recognise a
    // package already listed.
    update.AddTextElement("LocalPath", package.GetFolderPath());
    // Marks the package itself for deletion at clean-up. The folder scan asks for this;
    // OpenUpdatePackage does not, so a package the user opened stays where it is.
    if (addCleanup)
        update.AddTextElement("CleanupFile", package.GetFullPath());
    xercesc::DOMElement* message = update.AddTextElement("Message", package.GetFullPath());
    update.AddAttribute("title", package.GetTitle(), message);
    update.AddAttribute("lang", "en", message);
    const bool saved = Save();
    // A list that was already open stays open, so records the caller built from it keep their
    // elements.
    if (openedHere)
        Close();
    return saved;
}

bool SUpdateManager::OpenUpdatePackage(const SFileSpec& package, SWindowRef parent)
{
    if (!package.ExistsLocally() || !AddUpdatesFromPackage(package, false, 0))
        return false;
    // The dialog's answer is not passed on: true means the package was entered and the dialog was
    // run.
    SUpdateDlgBase(*this, false, parent).DoModal();
    return true;
}

bool SUpdateManager::InstallPackage(SUpdateInfo& update, const SFileSpec& package)
{
    // Failure is set first, so each early return below leaves the update failed; success is set at
    // the very end.
    update.SetStatus(kUpdateFailed);
    const SFileSpec folder = GetExtractionFolder(package);
    if (!folder.IsSet())
        return false;
    // A downloaded archive is deleted once unpacked, while a local package is kept.
    const bool unpacked = DecompressFile(package, folder, !update.IsSourceLocal());
    if (!unpacked) {
        std::error_code ignored;
        fs::remove_all(folder.GetFullPath(), ignored);
        return false;
    }
    // Recorded before the list is looked for, so a later failure still leaves the folder named for
    // clean-up.
    update.SetChildText("CleanupPath", folder.GetFullPath());

    SFileSpec listFile;
    for (const char* name : {kServerListEncrypted, kServerListPlain}) {
        SFileSpec candidate;
        candidate.SetFolderAndName(folder.GetFolderPath(), name);
        if (candidate.ExistsLocally()) {
            listFile.SetFolderAndName(folder.GetFolderPath(), fs::path(candidate.GetDiskPath()).filename().string());
            break;
        }
    }
    if (!listFile.IsSet())
        return false;
    SUpdateManager packageList(m_links);
    // Load also returns true for an unreadable list, giving an empty document, so WasListRead is
    // needed to tell that case apart.
    if (!packageList.Load(listFile) || !packageList.WasListRead())
        return false;

    std::unique_ptr<SUpdateManager> opened;
    SUpdateManager* target = this;
    // The package's updates belong in the local list. When this manager holds a server list or
    // none, a second manager opens the local one for the time of the import.
    if (!m_localList || !IsLoaded()) {
        opened = std::make_unique<SUpdateManager>(m_links);
        if (!opened->Load(GetLocalListFile()))
            return false;
        target = opened.get();
    }
    if (!target->SelectSingleNode("/Updates"))
        return false;

    // Converting to a code and back gives the format its standard spelling. It replaces the format
    // of the package's sound updates below, so the outer update decides it.
    const std::string formatName = FormatCodeToString(StringToFormatCode(update.GetSourceFormat()));
    SUpdateArray inner;
    packageList.BuildUpdateList(inner);
    bool first = true;
    for (SUpdateInfo& item : inner) {
        // What only the program may write is written here, whatever the package said.
        item.RemoveChildren("CleanupPath");
        item.RemoveChildren("CleanupFile");
        // Local sources are looked up as this folder plus the source's name, so it must point to
        // where the package was unpacked.
        item.SetChildText("LocalPath", folder.GetFullPath());
        if (first && target != update.GetDatabase()) {
            // The package's own update lives in another list: the extraction folder goes with these.
            item.SetChildText("CleanupPath", folder.GetFullPath());
        }
        first = false;
        // A package could carry a status such as Success, which would keep its update from
        // counting as pending.
        item.SetStatus(kUpdateReady);
        const int32_t type = item.GetFileType();
        if ((type == kUpdateTypeWAV || type == kUpdateTypeOGG) && item.NodeExists("Source"))
            item.SetAttribute("format", formatName, "Source");
        target->ImportNode(item, "/Updates");
    }
    const bool saved = target->Save();
    // Frees the second manager once its list is saved; target may point to it and must not be used
    // from here on.
    opened.reset();
    for (const char* name : {kServerListPlain, kServerListEncrypted}) {
        std::error_code ignored;
        fs::remove(fs::path(folder.GetFullPath()) / name, ignored);
    }
    if (!saved)
        return false;
    update.SetStatus(kUpdateSuccess);
    return true;
}

bool SUpdateManager::RunUpdateDialog(SWindowRef parent)
{
    const bool ok = SUpdateDlgBase(*this, true, parent).DoModal();
    if (ok) {
        SPrefsApp& app = m_links.prefs.GetAppPrefs();
        const double now = GetNow();
        // Dates are OLE dates counted in days: a check at 45000.5 sets the next reminder to
        // 45007.5 when weekly, otherwise to 45030.5.
        app.SetNextUpdateReminder(now + (m_links.prefs.GetUserPrefs().IsUpdateReminderWeekly() ? 7.0 : 30.0));
        app.SetLastUpdateCheck(now);
    }
    return ok;
}

bool SUpdateManager::CheckForUpdatesOnStartup(SWindowRef parent)
{
    SPrefsUser& user = m_links.prefs.GetUserPrefs();
    if (!user.GetUpdateReminder())
        return false;
    SPrefsApp& app = m_links.prefs.GetAppPrefs();
    const double last = app.GetLastUpdateCheck();
    const double next = app.GetNextUpdateReminder();
    const double now = GetNow();
    // Zero means no reminder date was set yet, so the question is asked at once; a date equal to
    // now still waits.
    if (next != 0.0 && !(next < now))
        return false;
    const std::string key = last != 0.0 ? "UPDMGR_REQUEST_UPDATE_NOW" : "UPDMGR_REQUEST_UPDATE_NOW_FIRSTTIME";
    const std::string lastText = last != 0.0 ? SDateTime(last).FormatDate() : std::string();
    if (HandOff<SMessageDialogBase>().ShowMessage(key, kMessageQuestion, lastText, std::string()) &&
        RunUpdateDialog(parent))
        return true;
    // Reached when the user declines or the dialog does not end with OK. The interval counts from
    // the old reminder date if there is one, otherwise from now: 0 at 45000 becomes 45007 when
    // weekly.
    app.SetNextUpdateReminder((next != 0.0 ? next : now) + (user.IsUpdateReminderWeekly() ? 7.0 : 30.0));
    return false;
}
