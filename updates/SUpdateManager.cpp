// The list: reading and writing it, destinations, the safety rules for what a list names, and the
// evaluation of which updates apply.
#include "updates/SUpdateManager.h"

#include "foundation/SAppDefaults.h"
#include "foundation/SDateTime.h"
#include "foundation/SLocationCore.h"
#include "foundation/SPrefsCore.h"
#include "foundation/SStringDatabase.h"
#include "foundation/SVolume.h"
#include "library/SLibraryManager.h"
#include "platform/fs/SReplacingFile.h"
#include "platform/fs/SSameFile.h"
#include "transfer/SCryptoBase.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Used when no real windows are set. The dialog answers false, like a cancelled one, and pages are
// not shown.
class NoWindows final : public SUpdateWindows
{
public:
    bool RunUpdateDialog(SUpdateDlgBase&) override { return false; }
    void ShowPage(SHTMLDlgBase&) override {}
};

bool EndsWithNoCase(const std::string& text, const std::string& end)
{
    // Must come first: the sizes are unsigned, so the subtraction below would wrap around for a
    // text shorter than the ending.
    if (text.size() < end.size())
        return false;
    for (size_t i = 0; i < end.size(); ++i) {
        // Compares from the tail, so "List.TXML" matches ".txml". The casts are needed because
        // tolower is undefined for negative values other than EOF.
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) !=
            std::tolower(static_cast<unsigned char>(end[i])))
            return false;
    }
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    // Opened as binary because the content is encrypted bytes, in which no byte may be translated
    // as a line end.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

/** The numbered folder of an update location; -1 for none and for the program folder. */
int LocationIndexOf(int32_t location)
{
    // Several locations map to a folder constant with a different name, such as "Blocking" to
    // kLocEncoding. A result of -1 leaves GetDestination unset, so nothing is written for that
    // location.
    switch (location) {
    case kUpdateLocationLibraries: return kLocLibraries;
    case kUpdateLocationSoundFiles: return kLocUserSoundFiles;
    case kUpdateLocationDocumentation: return kLocDocumentation;
    case kUpdateLocationNews: return kLocNews;
    case kUpdateLocationProjects: return kLocProjects;
    case kUpdateLocationBlocking: return kLocEncoding;
    case kUpdateLocationExporters: return kLocExporters;
    case kUpdateLocationUpdatePackages: return kLocUpdatePacks;
    default: return -1;  // none, "Find" and "InstallDir": the program folder is not written
    }
}

} // namespace

SUpdateWindows& SUpdateWindows::DoNothing()
{
    // One shared object that lives until the program ends, so the pointers managers keep to it
    // stay valid.
    static NoWindows none;
    return none;
}

SUpdateManager::SUpdateManager(const SUpdateManagerLinks& links)
    : m_links(links), m_windows(&SUpdateWindows::DoNothing())
{
    // The counter is read once here and written back by the destructor. In between,
    // m_installedVersion is the value that counts.
    m_installedVersion = m_links.prefs.GetAppPrefs().GetUpdateCounter();
}

SUpdateManager::~SUpdateManager()
{
    // Closes the list first, which also removes a server list's file and folder; the download
    // folder goes after that.
    Close();
    if (m_downloadFolder.IsSet()) {
        std::error_code ignored;
        // The error code form reports a failed removal instead of throwing, since an exception
        // leaving a destructor would end the program.
        fs::remove_all(m_downloadFolder.GetFullPath(), ignored);
    }
    m_links.prefs.GetAppPrefs().SetUpdateCounter(m_installedVersion);
}

int32_t SUpdateManager::GetLanguage() const
{
    return CurrentLanguage;
}

double SUpdateManager::GetNow() const
{
    SDateTime now;
    now.SetToNow();
    return now.GetValue();
}

bool SUpdateManager::RebuildCatalogue()
{
    return m_links.catalogue && m_links.catalogue->RebuildDatabase(nullptr);
}

uint64_t SUpdateManager::GetFreeSpace(const SFileSpec& folder) const
{
    return SVolume(folder).GetFreeSpace();
}

SFileSpec SUpdateManager::GetLocationFolder(int location) const
{
    // A location that cannot be resolved becomes an unset folder, so callers need only test IsSet
    // and the exception does not reach them.
    try {
        return m_links.locations.GetLocation(location);
    } catch (...) {
        return SFileSpec();
    }
}

SFileSpec SUpdateManager::GetWorkFolder() const
{
    return GetLocationFolder(kLocDataRoot);
}

SFileSpec SUpdateManager::GetLocalListFile() const
{
    const SFileSpec folder = GetWorkFolder();
    if (!folder.IsSet())
        return SFileSpec();
    SFileSpec file;
    file.SetFolderAndName(folder.GetFolderPath(), kLocalListName);
    return file;
}

SFileSpec SUpdateManager::MakePrivateFolder(const std::string& prefix) const
{
    const SFileSpec root = GetWorkFolder();
    if (!root.IsSet())
        return SFileSpec();
    std::string pattern = root.GetFolderPath() + prefix + "-XXXXXX";
    // mkdtemp overwrites the six X in place and creates the folder with access for its owner only.
    // The text must therefore be writable, and it holds the real path afterwards.
    if (!::mkdtemp(pattern.data()))
        return SFileSpec();
    return SFileSpec(pattern, true);
}

SFileSpec SUpdateManager::GetDownloadFolder()
{
    // Reuses the folder while it exists and makes a new one if it has vanished. After a failed
    // attempt the member stays unset, so the next call tries again.
    if (!m_downloadFolder.IsSet() || !m_downloadFolder.Exists())
        m_downloadFolder = MakePrivateFolder(".update-downloads");
    return m_downloadFolder;
}

// ---- The list ----

bool SUpdateManager::Load(const SFileSpec& file)
{
    // Without a file given, the current one is read again. The ending of its name alone decides
    // whether it counts as encrypted.
    const SFileSpec target = file.IsSet() ? file : GetFile();
    m_encrypted = EndsWithNoCase(target.GetName(), ".txml");
    // While this is set, Close drops the document but leaves the list's file and its bookkeeping
    // alone. Each return below has to clear it again.
    m_inLoad = true;
    m_listRead = false;
    // The entries are keyed by nodes of the old document, which mean nothing once another one is
    // loaded.
    m_installed.clear();
    bool loaded = false;
    // A list longer than any real one is refused before it is read: parsing it could take
    // gigabytes and minutes. The document stays as it was.
    std::error_code sizeError;
    // A missing file counts as 0 bytes and passes, so that a new list can be made below. A size
    // that cannot be read is refused.
    const uintmax_t bytes = target.ExistsLocally() ? fs::file_size(target.GetDiskPath(), sizeError) : 0;
    if (sizeError || bytes > static_cast<uintmax_t>(kMaxListBytes)) {
        m_inLoad = false;
        return false;
    }
    if (m_encrypted && target.ExistsLocally()) {
        std::string encrypted;
        std::string plain;
        // A list that cannot be read or decrypted ends the load here, without being replaced by an
        // empty one.
        if (!ReadWholeFile(target.GetDiskPath(), encrypted) || !DecryptWithBuiltInKey(encrypted, plain)) {
            m_inLoad = false;
            return false;
        }
        loaded = LoadFromText(plain, target);
    } else if (!m_encrypted) {
        loaded = DUZODatabase::Load(target);
    }
    // Remembers whether the content came from the file. The return value does not tell this,
    // because it is also true for a newly made list.
    m_listRead = loaded;
    if (!loaded) {
        // A missing or unparsable list becomes an empty one that keeps the file's name, so a later
        // Save writes to the same place.
        loaded = CreateNew("Updates");
        SetFile(target);
    }
    m_inLoad = false;
    return loaded;
}

bool SUpdateManager::Save(const SFileSpec& file)
{
    if (!IsLoaded())
        return false;
    SFileSpec target = file.IsSet() ? file : GetFile();
    if (!target.IsSet() || target.IsURL())
        return false;
    if (!m_encrypted) {
        // Written whether or not it changed, so a save always leaves the list as it is in memory.
        std::string text;
        if (!WriteToText(text))
            return false;
        // The file is committed only after all of the text has been written; a failure before that
        // returns without marking the list as saved. Mode 0600 lets only the owner read and write
        // it.
        fsys::SReplacingFile replacing(target.GetExactPath());
        if (replacing.Create() != 0 || replacing.Write(text.data(), text.size()) != 0 || replacing.Commit(0600) != 0)
            return false;
        // The list belongs to this file from now on, so a later Save without an argument goes
        // there too.
        SetFile(target);
        MarkSaved();
        return true;
    }
    // Load recognises an encrypted list by this ending alone, so encrypted bytes under any other
    // name would be parsed as plain XML.
    if (!EndsWithNoCase(target.GetName(), ".txml"))
        target.SetExtension("txml");
    std::string text;
    if (!WriteToText(text))
        return false;
    const std::string encrypted = EncryptWithBuiltInKey(text);
    fsys::SReplacingFile replacing(target.GetExactPath());
    if (replacing.Create() != 0 || replacing.Write(encrypted.data(), encrypted.size()) != 0 ||
        replacing.Commit(0600) != 0)
        return false;
    SetFile(target);
    MarkSaved();
    return true;
}

void SUpdateManager::RemoveServerFolder()
{
    if (!m_serverFolder.IsSet())
        return;
    std::error_code ignored;
    fs::remove_all(m_serverFolder.GetFullPath(), ignored);
    // Forgetting the folder makes a second call do nothing.
    m_serverFolder.Clear();
}

void SUpdateManager::Close()
{
    // Emptied together with the document, since its keys are nodes of that document.
    m_installed.clear();
    DUZODatabase::Close();
    if (m_inLoad)
        return;
    // A server list's file goes; the local list stays whatever a caller did before.
    if (!m_localList) {
        if (m_listFile.IsSet() && m_listFile.ExistsLocally() &&
            !fsys::IsSameFile(m_listFile.GetExactPath(), GetLocalListFile().GetExactPath())) {
            std::error_code ignored;
            fs::remove(m_listFile.GetExactPath(), ignored);
        }
        RemoveServerFolder();
    }
    // Back to the state without a list, so another Close finds no file to remove. The flag goes
    // last because the removal above depends on it.
    m_listFile.Clear();
    m_localList = false;
}

int SUpdateManager::BuildUpdateList(SUpdateArray& updates)
{
    updates.clear();
    if (!IsLoaded())
        return 0;
    // The records are cursors into the document, in list order, and are usable only until the list
    // is closed or loaded again. GetSelectedNode below reads the selection made here.
    const int count = SelectNodes("/Updates/Update");
    for (int i = 0; i < count; ++i)
        updates.emplace_back(this, GetSelectedNode(i), 0);
    return static_cast<int>(updates.size());
}

int SUpdateManager::CountPendingUpdates(const SUpdateArray& updates)
{
    int pending = 0;
    for (const SUpdateInfo& update : updates) {
        // Failed updates count as pending as well; only Success is finished.
        if (update.GetStatus() != kUpdateSuccess)
            ++pending;
    }
    return pending;
}

// Builds the path an update installs to, or returns an unset file when any check refuses it.
// IsUpdateNeeded takes an unset result as not needed, so for modes other than Install a refusal
// ends in the update being discarded.
SFileSpec SUpdateManager::GetDestination(const SUpdateInfo& update) const
{
    const int index = LocationIndexOf(update.GetFileLocation());
    if (index < 0)
        return SFileSpec();
    const SFileSpec folder = GetLocationFolder(index);
    if (!folder.IsSet())
        return SFileSpec();
    // The program folder is read-only once installed: nothing of it is replaced by an update.
    const SFileSpec program = GetLocationFolder(kLocProgramFolder);
    if (program.IsSet() && IsPathInsideFolder(folder.GetFolderPath(), program.GetFolderPath()))
        return SFileSpec();
    const std::string name = update.GetFileName();
    if (!IsPlainUpdateFileName(name))
        return SFileSpec();
    SFileSpec destination;
    destination.SetFolderAndName(folder.GetFolderPath(), name);
    // Checks the finished path as well, so that staying inside the folder does not rest on the
    // name check alone.
    if (!IsPathInsideFolder(destination.GetFullPath(), folder.GetFolderPath()))
        return SFileSpec();
    return destination;
}

SFileSpec SUpdateManager::GetLocalDelivered(const SUpdateInfo& update) const
{
    const SFileSpec folder = update.GetLocalPath();
    // Takes the name from "Source" and not from "File", because the delivered file may be called
    // something else than the installed one.
    const std::string name = update.GetSource().GetName();
    if (!folder.IsSet() || !IsPlainUpdateFileName(name))
        return SFileSpec();
    SFileSpec file;
    file.SetFolderAndName(folder.GetFolderPath(), name);
    return file;
}

// Returns the reason for a refusal, or the empty text when the update may go on. EvaluateUpdates
// uses only whether it is empty. The order matters: a removal has no source, so it returns before
// the source checks.
std::string SUpdateManager::CheckUpdateSafety(const SUpdateInfo& update) const
{
    if (!update.HasFileElement())
        return {};
    const std::string fileText = update.GetString("File");
    // An empty text is let through because GetFileName then uses the source's name, which is
    // checked further down for a web address.
    if (!fileText.empty() && !IsPlainUpdateFileName(fileText))
        return "the file name is not a plain name";
    const int32_t location = update.GetFileLocation();
    if (location == kUpdateLocationFind || location == kUpdateLocationInstallDir)
        return "the program folder is not updated";
    const int32_t mode = update.GetFileMode();
    if (mode == kUpdateModeRemove) {
        // Only what the program keeps in its own folders goes; the user's files are never removed.
        const SFileSpec destination = GetDestination(update);
        // Tests the folder as well as the location code, because another location may be set to a
        // folder inside one of the user's.
        if (location == kUpdateLocationProjects || location == kUpdateLocationSoundFiles ||
            (destination.IsSet() && IsInUserFolder(destination)))
            return "an update does not remove the user's files";
        return {};
    }
    if (update.IsSourceLocal()) {
        // Only the program writes "LocalPath": into the local list, for the files a package brought.
        if (!m_localList)
            return "a server list names a local file";
        if (!GetLocalDelivered(update).IsSet())
            return "the local file is not a plain name in a folder of the program";
        return {};
    }
    const SFileSpec source = update.GetSource();
    if (!source.IsSet() || !source.IsURL())
        return "the source is not a web address";
    // This name becomes the installed name when "File" is empty, so it has to meet the same rule.
    if (!IsPlainUpdateFileName(source.GetName()))
        return "the source does not name a file";
    return {};
}

bool SUpdateManager::IsInUserFolder(const SFileSpec& file) const
{
    if (!file.IsSet() || file.IsURL())
        return false;
    for (const int location : {kLocProjects, kLocUserSoundFiles, kLocDesktop}) {
        const SFileSpec folder = GetLocationFolder(location);
        if (folder.IsSet() && IsPathInsideFolder(file.GetFullPath(), folder.GetFolderPath()))
            return true;
    }
    return false;
}

SFileSpec SUpdateManager::GetInstalledFile(const SUpdateInfo& update) const
{
    // Keyed by the XML node, so any copy of the record finds the same entry. An update without an
    // entry gives an unset file.
    const auto it = m_installed.find(update.GetNode());
    return it != m_installed.end() ? it->second : SFileSpec();
}

// Decides from the mode and from what is on disk whether the update has anything to do. It does
// not repeat the checks of version, platform or safety, which EvaluateUpdates makes first.
bool SUpdateManager::IsUpdateNeeded(const SUpdateInfo& update)
{
    if (!update.HasFileElement())
        return update.HasMessageElement();  // a message-only update; neither: nothing to do
    const int32_t mode = update.GetFileMode();
    // Needed whatever is on disk, so it is answered before a destination is asked for.
    if (mode == kUpdateModeInstall)
        return true;
    const SFileSpec destination = GetDestination(update);
    if (!destination.IsSet())
        return false;
    const bool present = destination.ExistsLocally();
    // Compares the version inside the installed file with "NewVersion". Only XML and BIN files are
    // read for one; any other type counts as needed without a comparison.
    const auto fileCheck = [&]() {
        int32_t local = 0;
        switch (update.GetFileType()) {
        case kUpdateTypeXML:
            local = GetXMLFileVersion(destination);
            break;
        case kUpdateTypeBIN:
            local = GetBinaryFileVersion(destination);
            break;
        default:
            OnStepUpdate(kStepNeeded, update);
            return true;
        }
        const int32_t newVersion = update.GetNewVersion();
        // A 0 on either side means that the version is unknown, and the update is then needed.
        // Otherwise local 5 against new 5 is current, and local 4 against new 5 is needed.
        if (local != 0 && newVersion != 0 && local >= newVersion) {
            OnStepUpdate(kStepInstalledIsCurrent, update);
            return false;
        }
        OnStepUpdate(kStepNeeded, update);
        return true;
    };
    switch (mode) {
    case kUpdateModeReplace:
        if (!present)
            return true;
        // Over an existing file, Replace acts only when the update carries a version. Without one
        // it would be needed again at each evaluation, even after the file was replaced.
        return update.GetVersion() != 0 && fileCheck();
    case kUpdateModeAdd:
        // Like Replace, but an existing file is compared even when the update has no version.
        return !present || fileCheck();
    case kUpdateModeUpdate:
        // Never brings a new file: without an installed one there is nothing to update.
        return present && fileCheck();
    case kUpdateModeRemove:
        return present;
    default:
        return false;
    }
}

void SUpdateManager::DeleteRejectedLocalFile(const SUpdateInfo& update)
{
    // Only a file that a package of the local list unpacked into its own extraction folder.
    if (!m_localList || !update.IsSourceLocal())
        return;
    const SFileSpec delivered = GetLocalDelivered(update);
    const SFileSpec folder = update.GetLocalPath();
    // All three must hold before anything is deleted: a plain delivered name, a folder recognised
    // as an extraction folder, and a path that lies inside it.
    if (!delivered.IsSet() || !IsExtractionFolder(folder) ||
        !IsPathInsideFolder(delivered.GetFullPath(), folder.GetFolderPath()))
        return;
    std::error_code ignored;
    if (fs::is_regular_file(delivered.GetFullPath(), ignored))
        fs::remove(delivered.GetFullPath(), ignored);
}

// Reduces the array to the updates that are done or still to do, and writes the outcome into each
// status. Dropped updates leave only the array; their elements stay in the document as Discarded.
bool SUpdateManager::EvaluateUpdates(SUpdateArray& updates)
{
    OnStep(kStepEvaluationStarts);
    // The index moves on only when an entry is kept. After an erase the next entry has already
    // moved to the same position.
    for (size_t i = 0; i < updates.size();) {
        SUpdateInfo& update = updates[i];
        // Kept from before any change, because a Failed status is treated differently further
        // down.
        const int32_t status = update.GetStatus();
        if (status == kUpdateSuccess) {
            ++i;
            continue;
        }
        if (status == kUpdateDiscarded) {
            updates.erase(updates.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        OnUpdate(update);
        // The tests go on after a failure, so each reason that applies is reported as its own
        // step.
        bool passes = true;
        const int32_t version = update.GetVersion();
        // With 120 installed, version 120 is refused and 121 passes. Version 0 means that none was
        // given, and it passes.
        if (version != 0 && version <= GetInstalledVersion()) {
            OnStep(kStepVersionFailed);
            passes = false;
        }
        const int32_t platform = update.GetPlatform();
        if (platform != kUpdatePlatformNone && platform != GetPlatformCode()) {
            OnStep(kStepPlatformFailed);
            passes = false;
        }
        const int32_t product = update.GetProduct();
        if (product != kUpdateProductNone && product != GetProductCode()) {
            OnStep(kStepProductFailed);
            passes = false;
        }
        const std::string tag = update.GetProductTag();
        if (!tag.empty() && tag != m_productTag) {
            OnStep(kStepProductTagFailed);
            passes = false;
        }
        const int32_t language = update.GetLanguage();
        if (language != 0 && language != GetLanguage()) {
            OnStep(kStepLanguageFailed);
            passes = false;
        }
        const bool safe = CheckUpdateSafety(update).empty();
        // The order saves work: the disk is examined, and its steps reported, only for an update
        // that passed all tests and the safety check.
        const bool needed = passes && safe && IsUpdateNeeded(update);
        if (needed) {
            // A failed update that is still needed stays Failed, so it is tried again when the
            // local list is read anew.
            if (status != kUpdateFailed) {
                update.SetStatus(kUpdateReady);
                OnStep(kStepReady);
            }
            ++i;
            continue;
        }
        OnStep(kStepDiscarded);
        // Stored in the document, so the next evaluation drops the update at once without testing
        // it again.
        update.SetStatus(kUpdateDiscarded);
        // For an update that failed the safety check nothing is deleted, because its path and name
        // are just what was refused.
        if (safe)
            DeleteRejectedLocalFile(update);
        // Has to come last: update refers into the array, and after the erase it would mean the
        // next entry or none.
        updates.erase(updates.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return true;
}

int32_t SUpdateManager::GetXMLFileVersion(const SFileSpec& file)
{
    // A document of its own, so the list that is loaded in the manager is not disturbed. A file
    // that does not load gives 0, which IsUpdateNeeded takes as an unknown version.
    DUZODatabase document;
    if (!document.Load(file))
        return 0;
    return document.GetLong("//Version");
}

// ---- The core part ----

SUpdateCore::~SUpdateCore()
{
    DeleteManager();
}

void SUpdateCore::CreateManager(SLibraryManager* catalogue, SUpdateWindows* windows)
{
    // The old manager has to go before the new one is made: its destructor stores the update
    // counter that the new constructor reads.
    DeleteManager();
    SAppDefaults defaults;
    defaults.Load();
    const std::string passText = defaults.GetString("UpdatePassText");
    // Only a text that is present is passed on; without one the pass text stays as it was.
    if (!passText.empty())
        SCryptoBase::SetPassText(passText);
    m_manager = std::make_unique<SUpdateManager>(SUpdateManagerLinks {m_locations, m_prefs, catalogue, m_internet});
    m_manager->SetWindows(windows);
}

void SUpdateCore::DeleteManager()
{
    // Destroying the manager closes the list, removes the download folder and stores the counter.
    // Without a manager this does nothing.
    m_manager.reset();
}
