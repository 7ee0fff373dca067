// Running updates: getting the list, getting each update's file, installing it by its type, and
// the steps after a run (rebuild, pages, restart advice, clean-up).
#include "updates/SUpdateManager.h"

#include "foundation/SAppDefaults.h"
#include "foundation/SCore.h"
#include "foundation/SInternet.h"
#include "foundation/SLocationCore.h"
#include "foundation/SMessageDialogBase.h"
#include "foundation/SProgressBoxBase.h"
#include "foundation/SStringDatabase.h"
#include "foundation/STextFormat.h"
#include "foundation/SWaitCursor.h"
#include "library/SLibraryManager.h"
#include "platform/fs/SReplacingFile.h"
#include "platform/url/SUrlErrors.h"
#include "transfer/SFileDecompressor.h"
#include "transfer/SFileDecrypt.h"
#include "transfer/SFileDownloader.h"
#include "updates/SHTMLDlgBase.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void ShowInformation(const std::string& key, const std::string& text)
{
    HandOff<SMessageDialogBase>().ShowMessage(key, kMessageInformation, text, std::string());
}

/** The message's text used as a format with one text. */
std::string FormatWith(const std::string& key, const std::string& text)
{
    return FormatText(GetMessageText(key), {text});
}

// The error_code overload keeps a missing or unreadable path from throwing: the answer is simply
// false. Links are followed here, so a link to a regular file counts as one; the removal step in
// ProcessUpdates looks at the link itself instead.
bool IsRegularFile(const SFileSpec& file)
{
    std::error_code ignored;
    return file.IsSet() && !file.IsURL() && fs::is_regular_file(file.GetFullPath(), ignored);
}

// Best effort: a file that is already gone or cannot be deleted is passed over silently, so a
// caller that must know has to test afterwards. Unset specs and URLs are left alone.
void RemoveFile(const SFileSpec& file)
{
    std::error_code ignored;
    if (file.IsSet() && !file.IsURL())
        fs::remove(file.GetFullPath(), ignored);
}

/** A file named so in the folder: the exact name, else one that differs only in case. */
SFileSpec FindFileNoCase(const SFileSpec& folder, const std::string& name)
{
    SFileSpec file;
    file.SetFolderAndName(folder.GetFolderPath(), name);
    if (!file.ExistsLocally())
        return SFileSpec();
    SFileSpec found;
    // The name is read back from the disk path, so the result carries the spelling found there.
    // PlaceUnpackedEntries compares directory entries with it and needs that exact spelling.
    found.SetFolderAndName(folder.GetFolderPath(), fs::path(file.GetDiskPath()).filename().string());
    return IsRegularFile(found) ? found : SFileSpec();
}

} // namespace

// Moves the delivered file onto the target, replacing what is there. A rename is tried first; when
// it fails, the content is copied through SReplacingFile and the delivered file is removed last.
// After false the delivered file is therefore still in its old place.
bool SUpdateManager::PlaceFile(const SFileSpec& delivered, const SFileSpec& target)
{
    if (!IsRegularFile(delivered) || !target.IsSet())
        return false;
    std::error_code error;
    fs::rename(delivered.GetFullPath(), target.GetFullPath(), error);
    if (!error)
        return true;
    // Another volume: a complete copy beside the target replaces it in one rename.
    std::ifstream in(delivered.GetFullPath(), std::ios::binary);
    if (!in)
        return false;
    fsys::SReplacingFile replacing(target.GetFullPath());
    if (replacing.Create() != 0)
        return false;
    char buffer[65536];
    // The last block normally ends short and sets the stream's end and fail flags, yet its bytes
    // still count, hence gcount. A file of 100000 bytes is written as 65536 and then 34464.
    while (in) {
        in.read(buffer, sizeof buffer);
        const std::streamsize n = in.gcount();
        if (n > 0 && replacing.Write(buffer, static_cast<size_t>(n)) != 0)
            return false;
    }
    // Reaching the end sets the fail flag too, so only bad() marks a real read error. Without this
    // test a cut-off copy would be committed over the target.
    if (in.bad() || replacing.Commit(0644) != 0)
        return false;
    RemoveFile(delivered);
    return true;
}

// For a target "Song.mid" the names tried are "Song.mid", "Song 2.mid", "Song 3.mid" and so on up
// to "Song 999.mid". The name that was free is returned; an unset spec means nothing was placed
// and the delivered file is still there.
SFileSpec SUpdateManager::PlaceFileUnderFreeName(const SFileSpec& delivered, const SFileSpec& target)
{
    if (!IsRegularFile(delivered) || !target.IsSet())
        return SFileSpec();
    std::string source = delivered.GetFullPath();
    std::string copy;  // a copy beside the target, when the delivered file lies on another volume
    for (int n = 1; n < 1000; ++n) {
        SFileSpec candidate = target;
        if (n > 1) {
            const std::string extension = target.GetExtension();
            candidate.SetFolderAndName(target.GetFolderPath(), target.GetTitle() + " " + std::to_string(n) +
                                                                   (extension.empty() ? "" : "." + extension));
        }
        // The rename never replaces: a file that appears meanwhile keeps its place.
        if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, candidate.GetFullPath().c_str(), RENAME_NOREPLACE) == 0) {
            // With a copy in use, the rename moved the copy, so the delivered original still has
            // to go. Without one, the rename already moved the delivered file itself.
            if (!copy.empty())
                RemoveFile(delivered);
            return candidate;
        }
        // A rename cannot cross volumes, so the file is copied into the target's folder and the
        // copy becomes the source. This happens once at most: with copy set, another EXDEV ends
        // the search below.
        if (errno == EXDEV && copy.empty()) {
            std::string name = target.GetFolderPath() + ".update-place-XXXXXX";
            const int fd = ::mkstemp(name.data());
            if (fd < 0)
                return SFileSpec();
            ::close(fd);
            std::error_code error;
            // mkstemp has already created an empty file to reserve the name, so the copy must be
            // allowed to overwrite it.
            fs::copy_file(source, name, fs::copy_options::overwrite_existing, error);
            if (error) {
                fs::remove(name, error);
                return SFileSpec();
            }
            copy = source = name;
            // Takes back the loop's next step so that the same name is tried again with the copy:
            // n = 1 drops to 0 and the increment makes it 1 again. Without this the plain name
            // would be skipped.
            --n;
            continue;
        }
        // Another number helps only when the name is taken; any other error ends the search.
        if (errno != EEXIST)
            break;
    }
    if (!copy.empty()) {
        std::error_code ignored;
        fs::remove(copy, ignored);
    }
    return SFileSpec();
}

// Callers must go on with the returned spec, not with the destination: in a user folder the file
// may have ended up as "Name 2.ext".
SFileSpec SUpdateManager::PlaceForUpdate(const SFileSpec& delivered, const SFileSpec& destination) const
{
    if (IsInUserFolder(destination))
        return PlaceFileUnderFreeName(delivered, destination);
    return PlaceFile(delivered, destination) ? destination : SFileSpec();
}

// Works in two passes: the first only checks and collects, the second moves. A single subfolder or
// refused name therefore rejects the whole archive before any file has left the unpack folder.
SFileSpec SUpdateManager::PlaceUnpackedEntries(const SFileSpec& unpacked, const SFileSpec& destination) const
{
    // Nothing is placed unless the entry the update names is there and every name is one an
    // update may write.
    const SFileSpec named = FindFileNoCase(unpacked, destination.GetName());
    if (!named.IsSet())
        return SFileSpec();
    std::vector<SFileSpec> companions;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(unpacked.GetFullPath(), error)) {
        const std::string name = entry.path().filename().string();
        if (!IsPlainUpdateFileName(name))
            return SFileSpec();
        SFileSpec file;
        file.SetFolderAndName(unpacked.GetFolderPath(), name);
        if (!IsRegularFile(file))
            return SFileSpec();
        // For a destination "Page.html" and an entry "page.HTML", named holds "page.HTML". The
        // entry is thus kept out of the companions and gets the name "Page.html" in the last step.
        if (name != named.GetName())
            companions.push_back(file);
    }
    // Set when the folder could not be opened. The loop then ran zero times, which would otherwise
    // look like an archive without companions.
    if (error)
        return SFileSpec();
    // The companions (a page's pictures, a library's other files) first, so that the named file
    // appears only once they are in place.
    for (const SFileSpec& companion : companions) {
        SFileSpec target;
        target.SetFolderAndName(destination.GetFolderPath(), companion.GetName());
        if (!PlaceForUpdate(companion, target).IsSet())
            return SFileSpec();
    }
    return PlaceForUpdate(named, destination);
}

// Fills updates from the local list or the server's, and answers true only when the list held at
// least one update and was evaluated. A list of the wanted kind that is already loaded is used
// again; switching from local to server closes the old one first.
bool SUpdateManager::RefreshUpdateList(SUpdateArray& updates, bool useLocal)
{
    updates.clear();
    SFileSpec listFile;
    if (useLocal) {
        listFile = GetLocalListFile();
    } else {
        if (m_localList)
            Close();  // the local list is not the server's
        listFile = DownloadUpdateList();
    }
    bool evaluated = false;
    if (listFile.IsSet()) {
        bool openedNow = false;
        const bool needsLoad = useLocal ? (!m_localList || !IsLoaded()) : !IsLoaded();
        if (needsLoad) {
            m_listFile = listFile;
            m_localList = useLocal;
            if (!Load(listFile)) {
                // A list that does not decrypt is left alone: it is neither used nor removed.
                if (useLocal) {
                    // m_localList was set before Load and is taken back here, because a later
                    // Cleanup(m_localList) with true would delete the list file.
                    m_localList = false;
                    m_listFile.Clear();
                    DUZODatabase::Close();
                } else {
                    Close();
                }
                return false;
            }
            openedNow = true;
        }
        m_listFile = listFile;
        m_localList = useLocal;
        if (BuildUpdateList(updates) > 0) {
            OnListFile(listFile);
            if (openedNow && useLocal) {
                // Failures saved in an earlier session are cleared when the local list is first
                // opened, so those updates get a fresh start. On later calls openedNow is false,
                // and failures of the current session stay visible.
                for (SUpdateInfo& update : updates) {
                    if (update.GetStatus() == kUpdateFailed)
                        update.SetStatus(kUpdateStatusNone);
                }
            }
            EvaluateUpdates(updates);
            evaluated = true;
        }
    }
    // An empty local list is finished with, so its clean-up items and the list file are deleted;
    // an empty server list is only closed.
    if (updates.empty())
        Cleanup(m_localList);
    return evaluated;
}

// Looks in three places in order: a plain list waiting in the work folder, the list unpacked by an
// earlier call, then the network. The server folder is kept on success, which is what lets the
// next call find the list without a download.
SFileSpec SUpdateManager::DownloadUpdateList()
{
    const SFileSpec work = GetWorkFolder();
    if (!work.IsSet())
        return SFileSpec();
    SFileSpec waiting;
    waiting.SetFolderAndName(work.GetFolderPath(), kServerListPlain);
    if (IsRegularFile(waiting))
        return waiting;
    // The list of this check, unpacked before.
    if (m_serverFolder.IsSet()) {
        SFileSpec content = m_serverFolder;
        content.AppendSubFolder("content");
        for (const char* name : {kServerListPlain, kServerListEncrypted}) {
            const SFileSpec list = FindFileNoCase(content, name);
            if (list.IsSet())
                return list;
        }
        RemoveServerFolder();
    }

    // The first address that is not empty wins: the manager's own, the one from the defaults, the
    // built-in one. If the winner is not a URL the method gives up and does not try the next.
    std::string address = m_updateAddress;
    if (address.empty()) {
        SAppDefaults defaults;
        defaults.Load();
        address = defaults.GetUpdateURL();
    }
    if (address.empty())
        address = kBuiltInUpdateAddress;
    const SFileSpec source(address);
    if (!source.IsURL())
        return SFileSpec();

    m_serverFolder = MakePrivateFolder(".update-server");
    if (!m_serverFolder.IsSet())
        return SFileSpec();
    if (m_progress) {
        m_progress->SetMessage(GetMessageText("UPDMGR_DOWNLOADING_UPDATE_FILE_TITLE"));
        m_progress->SetSubMessage(GetMessageText("UPDMGR_DOWNLOADING_UPDATE_FILE"));
    }
    SFileSpec archive;
    archive.SetFolderAndName(m_serverFolder.GetFolderPath(), "updatesystem.zip");
    SFileSpec content = m_serverFolder;
    content.AppendSubFolder("content");
    // Only the list is taken from the archive, and only when it is of a size a list can have:
    // nothing else is unpacked.
    if (DownloadFile(source, archive, false) &&
        DecompressFile(archive, content, true, {kServerListPlain, kServerListEncrypted}, kMaxListBytes)) {
        for (const char* name : {kServerListPlain, kServerListEncrypted}) {
            const SFileSpec list = FindFileNoCase(content, name);
            if (list.IsSet())
                return list;
        }
    }
    RemoveServerFolder();
    return SFileSpec();
}

// Both jobs, plain download and decryption, run through the same Open, Process and Close sequence.
// Success also requires a regular file at the destination, not just a step that reported no
// failure.
bool SUpdateManager::DownloadFile(const SFileSpec& source, const SFileSpec& destination, bool decrypt)
{
    if (!m_links.internet.IsConnected())
        return false;
    std::unique_ptr<SFileProcessor> step;
    std::function<int()> lastError;
    if (decrypt) {
        auto decrypter = std::make_unique<SFileDecrypt>(source, destination);
        // GetLastError is reached through the concrete type, so the lambda holds a raw pointer. It
        // stays valid because step owns the object until the method returns.
        lastError = [d = decrypter.get()] { return d->GetLastError(); };
        step = std::move(decrypter);
    } else {
        auto downloader = std::make_unique<SFileDownloader>(source, destination);
        lastError = [d = downloader.get()] { return d->GetLastError(); };
        step = std::move(downloader);
    }
    step->SetProgress(m_progress);
    const bool ok = step->Open() && step->Process();
    const int error = lastError();
    step->Close();
    // A server far too slow is said so; a cancel or a missing file are not news to the user.
    if (!ok && error == kErrUrlTooSlow)
        ShowInformation("UPDMGR_DOWNLOAD_TOO_SLOW", source.IsURL() ? source.GetURLString() : source.GetFullPath());
    return ok && IsRegularFile(destination);
}

// An empty onlyEntries unpacks the whole archive, and maxEntryBytes is then not used. The failures
// here each show a message and leave the archive in place; it is deleted only after success and
// only when deleteArchive is set.
bool SUpdateManager::DecompressFile(const SFileSpec& archive, const SFileSpec& folder, bool deleteArchive,
                                   const std::vector<std::string>& onlyEntries, int64_t maxEntryBytes)
{
    std::error_code error;
    fs::create_directories(folder.GetFullPath(), error);
    // The folder itself is tested, not the result of create_directories, so a folder that already
    // exists is fine.
    if (!fs::is_directory(folder.GetFullPath(), error)) {
        ShowInformation("UPDMGR_COULDNT_CREATE_DESTINATION_FOLDER", folder.GetFullPath());
        return false;
    }
    // Stops before anything is unpacked: an archive of 40 MB with 30 MB free is refused here. The
    // size compared is that of the archive itself.
    if (archive.GetFileSize() > GetFreeSpace(folder)) {
        ShowInformation("UPDMGR_OUT_OF_DISK_SPACE", folder.GetFullPath());
        return false;
    }
    if (m_progress)
        m_progress->SetSubMessage(GetMessageText("UPDMGR_DECOMPRESSING_UPDATE_FILE"));
    SFileDecompressor step(archive, folder);
    if (!onlyEntries.empty())
        step.SetOnlyEntries(onlyEntries, maxEntryBytes);
    if (!step.Open()) {
        step.Close();
        ShowInformation("UPDMGR_DECOMPRESS_FAILED_OPEN", archive.GetFullPath());
        return false;
    }
    bool ok = false;
    {
        // The block ends the wait cursor before a failure message can appear.
        SWaitCursor wait;
        ok = step.Process();
        step.Close();
    }
    if (!ok) {
        ShowInformation("UPDMGR_DECOMPRESSION_FAILED", folder.GetFullPath());
        return false;
    }
    if (deleteArchive)
        RemoveFile(archive);
    return true;
}

// Handles the updates in list order: safety check, then removal or delivery, then the installer
// for the file type. Each outcome goes into the update's status and is followed by Save, and a
// failed update does not keep the later ones from running.
bool SUpdateManager::ProcessUpdates(SUpdateArray& updates)
{
    bool result = true;
    for (SUpdateInfo& update : updates) {
        if (!update.HasFileElement()) {
            update.SetStatus(kUpdateSuccess);
            Save();
            continue;
        }
        // Failed is the starting point, so the early exits below need not set a status of their
        // own.
        update.SetStatus(kUpdateFailed);
        if (!CheckUpdateSafety(update).empty()) {
            result = false;
            Save();
            continue;
        }
        const int32_t type = update.GetFileType();
        if (update.GetFileMode() == kUpdateModeRemove) {
            // Remove takes the installed file away; it needs nothing delivered.
            // (CheckUpdateSafety kept the user's folders out.) Only a file goes, never a folder.
            const SFileSpec destination = GetDestination(update);
            std::error_code error;
            // symlink_status does not follow links, so a symbolic link at the destination is left
            // in place and the update fails. It also fails when the file is already gone.
            const bool isFile = destination.IsSet() &&
                                fs::is_regular_file(fs::symlink_status(destination.GetFullPath(), error));
            if (isFile)
                fs::remove(destination.GetFullPath(), error);
            result = isFile && !error;
            update.SetStatus(result ? kUpdateSuccess : kUpdateFailed);
            Save();
            continue;
        }
        const bool local = update.IsSourceLocal();
        SFileSpec delivered;
        if (local) {
            delivered = GetLocalDelivered(update);
        } else {
            const SFileSpec folder = GetDownloadFolder();
            if (folder.IsSet())
                delivered.SetFolderAndName(folder.GetFolderPath(), update.GetSource().GetName());
            if (m_progress)
                m_progress->SetSubMessage(FormatWith("UPDMGR_DOWNLOADING_UPDATE", update.GetTitle()));
            // An encrypted source is decrypted during the download, which is why InstallFile
            // decrypts only local ones.
            if (!delivered.IsSet() || !DownloadFile(update.GetSource(), delivered, update.IsSourceEncrypted())) {
                result = false;
                Save();
                continue;
            }
        }
        if (m_progress)
            m_progress->SetSubMessage(FormatWith("UPDMGR_PROCESSING_UPDATE", update.GetTitle()));
        switch (type) {
        case kUpdateTypeTVUP:
            result = InstallPackage(update, delivered);
            break;
        case kUpdateTypeWAV:
        case kUpdateTypeOGG:
            result = InstallLibraryContent(update, delivered);
            break;
        default:
            result = InstallFile(update, delivered);
            break;
        }
        Save();
        // Placing a plain file usually moves it away already. It is still here when it was only
        // read, as with an archive or an encrypted local file. After a failure it is kept, and
        // packages are not removed at this point.
        if (type != kUpdateTypeTVUP && result && IsRegularFile(delivered))
            RemoveFile(delivered);
    }
    return result;
}

// Runs one update through ProcessUpdates on a copy, which must be copied back for the caller to
// see the new status. The installed version only rises: with 5 installed, a successful 7 makes it
// 7, while a 3 or a 0 leaves it at 5.
bool SUpdateManager::InstallUpdate(SUpdateInfo& update)
{
    SUpdateArray one {update};
    const bool result = ProcessUpdates(one);
    update = one.front();
    const int32_t version = update.GetVersion();
    if (update.GetStatus() == kUpdateSuccess && version != 0 && version > m_installedVersion)
        m_installedVersion = version;
    return result;
}

// Goes through up to three stages: decrypt, unpack, place. The status turns to success only once
// the file is placed, so each early return leaves it failed.
bool SUpdateManager::InstallFile(SUpdateInfo& update, const SFileSpec& delivered)
{
    update.SetStatus(kUpdateFailed);
    const SFileSpec destination = GetDestination(update);
    if (!destination.IsSet() || !IsRegularFile(delivered))
        return false;
    const SFileSpec folder = destination.GetFolder();
    SFileSpec file = delivered;
    SFileSpec decrypted;
    if (update.IsSourceEncrypted() && update.IsSourceLocal()) {
        // An encrypted file a package brought: decrypted into the private folder, the package's
        // copy stays until the update is done.
        const SFileSpec work = GetDownloadFolder();
        if (!work.IsSet())
            return false;
        decrypted.SetFolderAndName(work.GetFolderPath(), delivered.GetName());
        SFileDecrypt step(delivered, decrypted);
        const bool ok = step.Open() && step.Process();
        step.Close();
        if (!ok)
            return false;
        file = decrypted;
    }
    SFileSpec placed;
    if (update.IsSourceCompressed()) {
        // The whole archive is unpacked apart first (an archive with a name that is not plain gives
        // nothing); then every entry takes its place beside the destination.
        const SFileSpec unpacked = MakePrivateFolder(".update-unpack");
        // The archive is kept here: a decrypted copy is removed below, and the delivered file is
        // left to ProcessUpdates.
        if (unpacked.IsSet() && DecompressFile(file, unpacked, false))
            placed = PlaceUnpackedEntries(unpacked, destination);
        if (unpacked.IsSet()) {
            std::error_code ignored;
            fs::remove_all(unpacked.GetFullPath(), ignored);
        }
    } else {
        // The file takes the name the update installs it under: over the old one in one step in
        // the program's folders, beside the user's files under a free name.
        placed = PlaceForUpdate(file, destination);
    }
    if (decrypted.IsSet())
        RemoveFile(decrypted);
    if (!placed.IsSet())
        return false;
    // Records the path really used, which can differ from the destination when a free name was
    // needed.
    m_installed[update.GetNode()] = placed;
    update.SetStatus(kUpdateSuccess);
    if (update.WantsMergeDatabase())
        MergeLibraryEnabler(placed);
    return true;
}

// One rebuild serves the whole run, so the search ends at the first successful update that wants
// it. One of the two steps is reported in either case.
bool SUpdateManager::RebuildDatabaseIfNeeded(const SUpdateArray& updates)
{
    for (const SUpdateInfo& update : updates) {
        if (update.GetStatus() == kUpdateSuccess && update.WantsRebuildDatabase()) {
            RebuildCatalogue();
            OnStep(kStepRebuilt);
            return true;
        }
    }
    OnStep(kStepNoRebuild);
    return true;
}

// A page is shown modally and its file is deleted once the window closes, while a project file
// stays. If the user agrees to several projects, the last one is the one remembered.
bool SUpdateManager::ShowUpdatePages(const SUpdateArray& updates, SWindowRef parent)
{
    m_projectToOpen.Clear();
    for (const SUpdateInfo& update : updates) {
        if (update.GetStatus() != kUpdateSuccess || !update.IsDisplay())
            continue;
        // Only the file this run installed for the update: never one that was there before.
        const SFileSpec destination = GetInstalledFile(update);
        if (!IsRegularFile(destination))
            continue;
        if (update.GetFileType() == kUpdateTypeSEQ) {
            // A delivered project opens only when the user agrees.
            if (HandOff<SMessageDialogBase>().ShowMessage("UPDMGR_OPEN_DELIVERED_PROJECT", kMessageQuestion,
                                                          destination.GetName(), update.GetTitle()))
                m_projectToOpen = destination;
            continue;
        }
        OnStepUpdate(kStepShowPage, update);
        SHTMLDlgBase(destination, parent, m_windows).DoModal();
        RemoveFile(destination);
    }
    return true;
}

// The advice appears once, however many updates ask for a restart.
bool SUpdateManager::PromptRestartIfNeeded(const SUpdateArray& updates)
{
    for (const SUpdateInfo& update : updates) {
        if (update.GetStatus() == kUpdateSuccess && update.WantsRestart()) {
            ShowInformation("UPDMGR_RESTART_RECOMMENDED", std::string());
            break;
        }
    }
    return true;
}

// The order matters with deleteAll: the clean-up items are read from the loaded list, so they are
// handled before Close, and the list file is removed only after it is closed.
void SUpdateManager::Cleanup(bool deleteAll)
{
    if (deleteAll) {
        DeleteCleanupFiles();
        Close();
        RemoveFile(GetLocalListFile());
    }
    Close();
}

// Accepts only a direct child of the work folder whose name begins with the extraction prefix; a
// folder of that name one level deeper is refused. This guards the recursive delete in
// DeleteCleanupFiles.
bool SUpdateManager::IsExtractionFolder(const SFileSpec& folder) const
{
    const SFileSpec work = GetWorkFolder();
    return folder.IsSet() && work.IsSet() && folder.GetLastFolderName().rfind(kExtractionPrefix, 0) == 0 &&
           SFileSpec(folder.GetParentFolderPath(), true).IsEqual(SFileSpec(work.GetFullPath(), true));
}

void SUpdateManager::DeleteCleanupFiles()
{
    // Only the local list's items are honoured, and only where the program put them: extraction
    // folders in the data root, packages in the update-packages folder.
    if (!m_localList)
        return;
    SUpdateArray updates;
    BuildUpdateList(updates);
    const SFileSpec packs = GetLocationFolder(kLocUpdatePacks);
    std::vector<std::string> doomed;
    for (const SUpdateInfo& update : updates) {
        const SFileSpec folder = update.GetCleanupPath();
        if (IsExtractionFolder(folder))
            doomed.push_back(folder.GetFullPath());
        const SFileSpec file = update.GetCleanupFile();
        if (file.IsSet() && packs.IsSet() && IsRegularFile(file) &&
            IsPathInsideFolder(file.GetFullPath(), packs.GetFolderPath()))
            doomed.push_back(file.GetFullPath());
    }
    // remove_all takes a folder with its contents as well as a single file, so both kinds share
    // one list. A path that is already gone is no error.
    for (const std::string& path : doomed) {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
}
