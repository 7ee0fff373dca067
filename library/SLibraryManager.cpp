/*
 * Keeps a table of libraries by volume root and keeps the cue formats of the catalogue in step
 * with it, so that a cue on a disc counts as reachable while the disc is mounted. CheckVolumes
 * drives this from mount changes: arrivals go through AddLibrariesFromLocation, removals through
 * SetLibraryOffline. LocateCueFile leads into the same table, because RequestLibraryMedia enters
 * the library once its disc is there. Blocking files are loaded on demand and kept by library name
 * until ClearCaches or destruction. The table holds library records belonging to the database, so
 * it must be emptied before the database goes.
 */
#include "library/SLibraryManager.h"

#include "foundation/SBroadcastMessage.h"
#include "foundation/SClockService.h"
#include "foundation/SFileChooser.h"
#include "foundation/SCore.h"
#include "foundation/SLocationCore.h"
#include "foundation/SPrefsCore.h"
#include "foundation/SVolume.h"
#include "library/SLibraryFormats.h"
#include "library/internal/LibraryPlaces.h"
#include "media/SMovie.h"
#include "platform/fs/SFileSystem.h"

#include <cstdlib>
#include <filesystem>

using namespace library_internal;

namespace {

/** The internet connection test of the system. */
SInternetBase& SystemInternet()
{
    // Built on the first call and kept until the program ends, so managers can hold its address
    // without owning it.
    static SInternet internet;
    return internet;
}

/** The "Library Enablers" folder of a volume; empty for a volume that is not mounted. */
SFileSpec EnablersFolder(const SVolume& volume)
{
    SFileSpec root = volume.GetRoot();
    if (!root.IsSet())
        return {};
    root.AppendSubFolder("Library Enablers");
    return root;
}

// Together these bound the wait for a volume to 12 x 250 ms = 3 seconds, during which the calling
// thread sleeps.
constexpr int kReadableTries = 12;
constexpr uint32_t kReadableWaitMs = 250;

} // namespace

bool IsSafeFileName(const std::string& name)
{
    // Only the exact names "." and ".." are special. A name such as "a..b" passes, since without a
    // separator it cannot climb out of a folder.
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would otherwise be
        // negative, count as less than 0x20 and have the name refused as a control character.
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}

// Compares whole path components rather than text, so "/a/bc" does not count as inside "/a/b". A
// path that cannot be resolved counts as outside.
bool IsPathInsideFolder(const std::string& path, const std::string& folder)
{
    if (path.empty() || folder.empty())
        return false;
    std::error_code error;
    const std::filesystem::path inner = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    const std::filesystem::path outer = std::filesystem::weakly_canonical(folder, error);
    if (error)
        return false;
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o) {
        if (o->empty())
            continue;  // the trailing separator of a folder
        if (i == inner.end() || *i != *o)
            return false;
        ++i;
    }
    // Something must be left over after the folder's own components: "/a/b/c" leaves "c" for the
    // folder "/a/b", while "/a/b" itself leaves nothing and gives false.
    return i != inner.end();
}

SLibraryManager::SLibraryManager(SLocationCore& locations, SPrefsCore& prefs, const SFileSpec& file)
    : SLibraryDatabase(file), m_locations(locations), m_prefs(prefs), m_internet(&SystemInternet())
{
}

SLibraryManager::SLibraryManager(SLocationCore& locations, SPrefsCore& prefs, const SFileSpec& file,
                                 const SCatalogueSwitches& switches)
    : SLibraryDatabase(file, switches), m_locations(locations), m_prefs(prefs), m_internet(&SystemInternet())
{
}

SLibraryManager::~SLibraryManager()
{
    // The records of the tables go before the database they point into.
    m_online.clear();
    m_blockings.clear();
}

bool SLibraryManager::Save(const SFileSpec& file)
{
    MarkCDFormatsUnmounted();
    return SLibraryDatabase::Save(file);
}

void SLibraryManager::ClearCaches()
{
    SLibraryDatabase::ClearCaches();
    m_online.clear();
    m_blockings.clear();
}

bool SLibraryManager::GetAllLibraries(std::vector<SLibraryInfo>& libraries)
{
    GetLibraries(kLibraryScopeInstalled, std::string(), libraries);
    return true;
}

bool SLibraryManager::IsLibraryOnline(const SLibraryInfo& library) const
{
    const std::string name = library.GetName();
    for (const auto& [root, libraries] : m_online) {
        for (const SLibraryInfo& online : libraries) {
            if (online.GetName() == name)
                return true;
        }
    }
    return false;
}

// One entry per library name and root: a second record of the same name replaces the first.
// Validity is tested before m_online[root] creates the list, so an invalid library cannot leave an
// empty entry that SetLibraryOffline would take for an online one.
bool SLibraryManager::RecordOnline(const std::string& root, const SLibraryInfo& library)
{
    if (!library.IsValid())
        return false;
    std::vector<SLibraryInfo>& libraries = m_online[root];
    const std::string name = library.GetName();
    for (SLibraryInfo& online : libraries) {
        if (online.GetName() == name) {
            online = library;
            return true;
        }
    }
    libraries.push_back(library);
    return true;
}

bool SLibraryManager::SetLibraryOnline(const std::string& root, const SLibraryInfo& library)
{
    if (!RecordOnline(root, library))
        return false;
    // A library that is not installed is still entered in the table, but its cues are left alone
    // and no message goes out.
    if (library.GetInstalledFormat() == kFormatUndefined)
        return true;
    SLibraryInfo(library).SetCuesAvailable(true);
    SendAtOnce(MSG_LIBRARY_ONLINE);
    return true;
}

bool SLibraryManager::SetLibraryOffline(const std::string& root)
{
    const auto found = m_online.find(root);
    if (found == m_online.end())
        return false;
    // The list is taken out of the table before the message is sent. Receivers run at once, and
    // IsLibraryOnline must no longer find these libraries at this root.
    std::vector<SLibraryInfo> libraries = std::move(found->second);
    m_online.erase(found);
    bool installed = false;
    for (SLibraryInfo& library : libraries) {
        if (library.GetInstalledFormat() != kFormatUndefined) {
            library.SetCuesAvailable(false);
            installed = true;
        }
    }
    if (installed)
        SendAtOnce(MSG_LIBRARY_OFFLINE);
    return true;
}

bool SLibraryManager::MarkOnlineLibrariesAvailable()
{
    for (auto& [root, libraries] : m_online) {
        for (SLibraryInfo& library : libraries)
            library.SetCuesAvailable(true);
    }
    return true;
}

bool SLibraryManager::MarkCDFormatsUnmounted()
{
    for (auto& [root, libraries] : m_online) {
        for (SLibraryInfo& library : libraries)
            library.SetCuesAvailable(false);
    }
    // The online table may not cover every mounted format, so the catalogue itself is searched as
    // well, which needs it to be loaded. The cues are collected first and changed afterwards,
    // because the change affects what the query looks for.
    if (!IsLoaded())
        return true;
    std::vector<SCueInfo> mounted;
    QueryCues(kCueQueryCDMount, {}, mounted);
    for (SCueInfo& cue : mounted)
        cue.MarkCDFormatsUnmounted();
    return true;
}

bool SLibraryManager::AddLibraries(bool askUser, SWindowRef parent)
{
    std::vector<SVolume> volumes;
    GetMountedVolumes(volumes);
    bool result = false;
    for (const SVolume& volume : volumes) {
        bool found = false;
        if (AddLibrariesFromLocation(volume, found, parent))
            result = true;
    }
    // The chooser appears only when the caller allows it and no mounted volume gave a result.
    if (!askUser || result)
        return result;
    const SFileSpec chosen = SFileChooser().ChooseLibrary(parent);
    if (!chosen.IsSet())
        return false;
    bool found = false;
    return InstallLibrary(chosen, found, parent);
}

bool SLibraryManager::AddLibrariesFromLocation(const SVolume& volume, bool& found, SWindowRef parent)
{
    found = false;
    const std::string root = volume.GetUpperRootPath();
    if (root.empty())
        return false;
    const std::string label = volume.GetName();
    // With no library or one known for the volume, its description or label is consulted and
    // installation is tried. From two on, the catalogue's own records are used and nothing is
    // installed.
    if (CountLibrariesOnVolume(volume) < 2) {
        const SFileSpec enablers = EnablersFolder(volume);
        std::unique_ptr<SLibraryInfo> library;
        if (enablers.ExistsLocally())
            library = ReadDescriptionFilesAt(enablers, true);
        // An unlabelled volume (a fixed disk, most often) is never taken for a library's disc.
        if (!library && !label.empty())
            library = FindLibraryOnVolume(volume);
        if (!library)
            return false;
        if (library->GetInstalledFormat() == kFormatUndefined)
            library->SetDescriptionPath(enablers);
        SetLibraryOnline(root, *library);
        const bool installed = InstallLibrary(enablers, found, parent);
        // Puts the record into the table again after the installation, replacing the one of the
        // same name without sending the online message a second time.
        if (installed)
            RecordOnline(root, *library);
        return installed;
    }
    std::vector<SLibraryInfo> libraries;
    GetLibrariesOnVolume(volume, libraries);
    // RecordOnline is used instead of SetLibraryOnline so that a disc with, say, five libraries
    // sends one message after the last of them, not five.
    for (SLibraryInfo& library : libraries) {
        RecordOnline(root, library);
        library.SetCuesAvailable(true);
    }
    SendAtOnce(MSG_LIBRARY_ONLINE);
    return true;
}

void SLibraryManager::CheckVolumes(SWindowRef parent)
{
    // A change met while the dialogs of another are up waits for the next look.
    if (m_checkingVolumes)
        return;
    m_checkingVolumes = true;
    const SVolumeWatcher::Changes changes = m_volumeWatcher.Poll();
    // Removals come first. If one poll reports the same root as both removed and arrived, the old
    // disc's libraries leave before the new disc's enter; the other way round, the new ones would
    // be thrown out.
    for (const SVolumeEntry& removed : changes.removed)
        OnVolumeRemoved(removed.root);
    for (const SVolumeEntry& arrived : changes.arrived)
        OnVolumeArrived(arrived.root, parent);
    m_checkingVolumes = false;
}

void SLibraryManager::OnVolumeArrived(const std::string& root, SWindowRef parent)
{
    const SVolume volume{SFileSpec(root, true)};
    for (int attempt = 0; attempt < kReadableTries && !volume.IsPresent(); ++attempt)
        GetClockService().Sleep(kReadableWaitMs);
    if (!volume.IsPresent())
        return;
    bool found = false;
    AddLibrariesFromLocation(volume, found, parent);
}

void SLibraryManager::OnVolumeRemoved(const std::string& root)
{
    SetLibraryOffline(root);
}

bool SLibraryManager::LocateCueFile(const SCueInfo& cue, SFileSpec* file, bool copyAllowed)
{
    if (!cue.IsValid())
        return false;
    const int32_t best = cue.GetBestFormat();
    if (!file)
        return best != kFormatUndefined;
    if (best == kFormatUndefined)
        return false;
    const SFileSpec path = cue.GetFilePath(best);
    // The expected path is handed out before it is known to exist, so the caller can have a path
    // in file although the result is false.
    if (path.IsSet())
        *file = path;
    if (path.IsURL() || (path.IsSet() && path.Exists()))
        return true;
    // Reached only when the file is not there and the path is no URL; a URL is accepted above
    // without testing that it can be reached.
    const bool found = RequestLibraryMedia(cue, copyAllowed);
    if (found) {
        SCueInfo fresh(cue);
        fresh.OnNodeChanged();  // the copy or the mount changed where the format lies
        const SFileSpec now = fresh.GetFilePath(best);
        if (now.IsSet())
            *file = now;
    }
    return found;
}

bool SLibraryManager::RequestLibraryMedia(const SCueInfo& cue, bool copyAllowed)
{
    if (!cue.IsValid())
        return false;
    if (cue.IsOnDisk())
        return true;
    if (!cue.IsPlayable())
        return false;
    bool copySwitch = m_prefs.GetAppPrefs().HnWn;
    const std::string label = cue.GetCDVolumeName();
    bool found = false;
    // The disc is looked for before each dialog, so one already mounted raises no question.
    // Confirming the dialog only leads back to the test: if the disc is still absent, the user is
    // asked again, and cancelling is the way out.
    for (;;) {
        if (!label.empty() && SVolume(label).IsPresent()) {
            found = true;
            break;
        }
        SRequestMediaDlg dialog;
        dialog.m_cue = cue;
        dialog.m_copyToDisk = copySwitch;
        if (!dialog.DoModal())
            break;
        copySwitch = dialog.m_copyToDisk;
        // Stored only after a confirmed dialog; cancelling leaves the preference as it was.
        m_prefs.GetAppPrefs().HnWn = copySwitch;
    }
    if (!found)
        return false;
    const SVolume volume(label);
    const std::unique_ptr<SLibraryInfo> library = cue.GetLibrary();
    // The disc is present, which is what was asked for, so a cue without a library still succeeds.
    // There is just nothing to copy or bring online.
    if (!library)
        return true;
    if (copySwitch && copyAllowed) {
        library->SetCuesAvailable(true);
        CopyCueToDisk(cue, nullptr);
    }
    SetLibraryOnline(volume.GetUpperRootPath(), *library);
    return true;
}

// Loaded files are looked up first, so later cues of the same library need neither disk nor
// download. Failures are not remembered: after a failed download or load, the next call tries
// again.
std::unique_ptr<SBlockingInfo> SLibraryManager::GetCueBlocking(const SCueInfo& cue)
{
    if (!cue.IsValid())
        return nullptr;
    const std::string libraryName = cue.GetLibraryName();
    if (const auto loaded = m_blockings.find(libraryName); loaded != m_blockings.end())
        return loaded->second->GetBlocking(cue);
    if (cue.GetBestFormat() == kFormatUserFile)
        return nullptr;
    const std::unique_ptr<SLibraryInfo> library = cue.GetLibrary();
    if (!library)
        return nullptr;
    const std::string blockName = library->GetBlockFileName();
    // The name comes from the catalogue and becomes part of a path, so it is checked before the
    // extension is added.
    if (!IsSafeFileName(blockName))
        return nullptr;
    const SFileSpec file = FileInLocation(m_locations, kLocEncoding, blockName + ".BLX");
    if (!file.IsSet())
        return nullptr;
    if (!file.ExistsLocally() && !DownloadBlockingFile(*library))
        return nullptr;
    auto blocking = std::make_unique<SLibraryBlocking>(file);
    if (!blocking->Load())
        return nullptr;
    // The raw pointer stays valid after the move, because the map then owns the same object.
    SLibraryBlocking* kept = blocking.get();
    m_blockings[libraryName] = std::move(blocking);
    return kept->GetBlocking(cue);
}

// The difference counts in both directions and the limit itself is excluded. For a blocking of
// 441000 samples, a file of 444527 (3527 more) matches and one of 444528 (3528 more) does not. A
// file that does not open counts as no match.
bool SLibraryManager::VerifyCueSoundFile(const SFileSpec& file, const SBlockingInfo& blocking)
{
    SMovie movie;
    if (movie.OpenFromFile(file) != 0)
        return false;
    const int64_t duration = movie.GetDuration();
    const int64_t length = static_cast<int64_t>(blocking.GetTotalLength());
    return std::llabs(duration - length) < kBlockingLengthTolerance;
}
