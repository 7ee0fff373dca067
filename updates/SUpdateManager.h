// The update manager: the one open update list (the local list "Master Updates.txml", or a server
// list fetched for one check), which of its updates apply to this installation, where each update's
// file belongs, and running the updates: getting each file (download or a file a package
// delivered), decrypting it, installing it by its type, then the catalogue rebuild, the pages, the
// restart advice and the clean-up. Update packages (".TVUP") and the update checks with their
// reminder dates are further operations of the same class (SUpdatePackages.cpp).
//
// The program folder is read-only once installed, so everything the update system writes lies
// under the data root: the local list, downloads (a fresh private folder per manager) and unpacked
// server archives (a fresh private folder per list, of which only the list itself is read).
//
// Lists come from outside, so nothing a list names is used as a path as it stands: "File" texts
// and "Source" names must be plain file names; every destination must lie inside its location
// folder; updates for the program folder ("InstallDir", "Find" and locations inside the program
// folder) are refused; a server list may not name local files ("local" "True"), and "LocalPath",
// "CleanupPath" and "CleanupFile" are honoured only in the local list, where the program itself
// wrote them (package updates are copied in with those items rewritten or dropped). Installing
// replaces a file in one rename, so a failed or cancelled update leaves the installed file whole;
// statuses are saved after every update.
//
// Anyone can write a list, so an update never touches the user's own files: it removes or replaces
// files only in the program's data and library locations, never in the user's projects, sound
// files or desktop folders; a file it delivers there (a project, a page) is written under a free
// name beside what is there, and only that file is shown, opened or removed afterwards. A
// compressed source gives every entry of its archive into the destination's folder (a page with
// its pictures), each placed by the same rules, the named one last; an archive that lacks the
// named entry gives nothing. Update lists are read only up to kMaxListBytes.
//
// Encrypted lists (".txml", any case) are decrypted in memory and written through a temporary
// file that replaces the list only when complete; no plain copy is left on disk.
// User-interface thread only.
#pragma once

#include "foundation/SFileSpec.h"
#include "foundation/SInternet.h"
#include "foundation/SWindowRef.h"
#include "foundation/xml/DUZODatabase.h"
#include "updates/SUpdateInfo.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SHTMLDlgBase;
class SLibraryManager;
class SLocationCore;
class SPrefsCore;
class SProgressBoxBase;
class SUpdateDlgBase;
class SUpdateManager;

/** What the update system asks of windows; the updates windows answer (updates/ui), tests script
    it. The do-nothing object answers false and shows nothing. */
class SUpdateWindows
{
public:
    virtual ~SUpdateWindows() = default;
    /** Runs the "Library Updates" dialog the object describes (its manager's list, the server
        list when it is a server check) over its parent; true when it ended with OK. */
    virtual bool RunUpdateDialog(SUpdateDlgBase& dialog) = 0;
    /** Shows the page file an update delivered, modally over the object's parent, without running
        any script in it. */
    virtual void ShowPage(SHTMLDlgBase& dialog) = 0;

    static SUpdateWindows& DoNothing();
};

/** The manager's collaborators, parts of the core. */
struct SUpdateManagerLinks
{
    SLocationCore& locations;     // the numbered folders
    SPrefsCore& prefs;            // the installed update version, the reminder dates and switches
    SLibraryManager* catalogue;   // the working catalogue (none: library content cannot install)
    SInternetBase& internet;      // the connection test before downloads
};

class SUpdateManager : public DUZODatabase
{
public:
    /** The local list's name, in the data root. */
    static constexpr const char* kLocalListName = "Master Updates.txml";
    static constexpr const char* kServerListPlain = "updatesystem.xml";
    static constexpr const char* kServerListEncrypted = "updatesystem.txml";
    /** The largest update list that is read (server lists and package lists alike). */
    static constexpr int64_t kMaxListBytes = int64_t(8) << 20;
    /** How the names of extraction folders begin. */
    static constexpr const char* kExtractionPrefix = ".extract-";
    /** Where the server list archive is fetched from when "Data.def" names no "UpdateURL". */
    static constexpr const char* kBuiltInUpdateAddress = "https://updates.tonvale-software.example/tunarapro/updatesystem.zip";
    /** The step codes of the notification hooks. */
    enum : int {
        kStepVersionFailed = 0, kStepPlatformFailed = 1, kStepProductFailed = 2, kStepProductTagFailed = 3,
        kStepLanguageFailed = 4, kStepReady = 5, kStepDiscarded = 6, kStepInstalledIsCurrent = 7,
        kStepNeeded = 8, kStepRebuilt = 9, kStepNoRebuild = 10, kStepShowPage = 11, kStepEvaluationStarts = 12,
    };

    /** No document; the installed update version from the App preferences ("ApL2"). */
    explicit SUpdateManager(const SUpdateManagerLinks& links);
    /** Closes the list, removes the private folders, writes the installed update version back. */
    ~SUpdateManager() override;

    void SetWindows(SUpdateWindows* windows) { m_windows = windows ? windows : &SUpdateWindows::DoNothing(); }
    SUpdateWindows& GetWindows() const { return *m_windows; }
    /** The progress of downloads and unpacking (borrowed; none by default). */
    void SetProgress(SProgressBoxBase* progress) { m_progress = progress; }
    SProgressBoxBase* GetProgress() const { return m_progress; }
    /** The server list archive's address; empty: "UpdateURL" of "Data.def", else the built-in one. */
    void SetUpdateAddress(const std::string& address) { m_updateAddress = address; }

    // The list (SUpdateManager.cpp).
    /** Reads the list; a ".txml" name (any case) is decrypted in memory. A missing or unreadable
        list gives a new empty "Updates" document (true); a list that does not decrypt gives false
        and the document as it was. */
    bool Load(const SFileSpec& file = SFileSpec()) override;
    /** Writes the list (none: its own file), encrypted when it was read encrypted, through a
        temporary file that replaces it whole. Always written. False without a document. */
    bool Save(const SFileSpec& file = SFileSpec()) override;
    /** Closes the document; a server list's file and private folder are deleted. */
    void Close() override;

    virtual int32_t GetLanguage() const;
    virtual int32_t GetPlatformCode() const { return kUpdatePlatformWIN; }
    virtual int32_t GetProductCode() const { return kUpdateProductTNP; }
    virtual int32_t GetInstalledVersion() const { return m_installedVersion; }
    void SetInstalledVersion(int32_t version) { m_installedVersion = version; }

    SFileSpec GetFileSpec() const { return GetFile(); }
    bool IsLocalList() const { return m_localList; }
    SFileSpec GetLocalListFile() const;
    /** Fills the array with one record per "/Updates/Update", in document order; the count. */
    int BuildUpdateList(SUpdateArray& updates);
    /** Records whose status is not Success. */
    static int CountPendingUpdates(const SUpdateArray& updates);
    /** The file the update installs: its location folder with the update's file name. Unset when
        the update has no location, a refused one (the program folder), or a name that is not a
        plain file name or would leave the folder. */
    SFileSpec GetDestination(const SUpdateInfo& update) const;
    /** Decides which updates are needed; statuses change in the document, rejected records leave
        the array. True. */
    bool EvaluateUpdates(SUpdateArray& updates);
    /** The number in the file's first "Version" element; 0 when there is none. */
    static int32_t GetXMLFileVersion(const SFileSpec& file);
    static int32_t GetBinaryFileVersion(const SFileSpec&) { return 0; }
    /** Why the update may not run here: empty when it may (names, sources and folders checked). */
    std::string CheckUpdateSafety(const SUpdateInfo& update) const;
    /** True when the file lies in a folder of the user's own (projects, sound files, desktop): an
        update adds files there under free names and never removes or replaces one. */
    bool IsInUserFolder(const SFileSpec& file) const;
    /** The file this manager installed for the update in this run; unset when none. */
    SFileSpec GetInstalledFile(const SUpdateInfo& update) const;

    // Running updates (SUpdateRun.cpp).
    /** Fills the array with the evaluated updates of the local or the server list; true when a list
        with updates was read and evaluated. An empty list is cleaned up. */
    bool RefreshUpdateList(SUpdateArray& updates, bool useLocal);
    /** Fetches and unpacks the server list archive into a fresh private folder; the list file in
        it, or unset. A plain "updatesystem.xml" in the data root is used as it is. */
    SFileSpec DownloadUpdateList();
    /** Installs every update of the array in turn; the result of the last one with a file. */
    bool ProcessUpdates(SUpdateArray& updates);
    /** ProcessUpdates of one update; on success a newer version becomes the installed version. */
    bool InstallUpdate(SUpdateInfo& update);
    /** Downloads (or decrypts on the way) the source into the destination; true when it is there. */
    bool DownloadFile(const SFileSpec& source, const SFileSpec& destination, bool decrypt);
    /** Unpacks the archive into the folder (made when missing), with the messages of failure; with
        names, only those entries, each of at most `maxEntryBytes`. */
    bool DecompressFile(const SFileSpec& archive, const SFileSpec& folder, bool deleteArchive,
                        const std::vector<std::string>& onlyEntries = {}, int64_t maxEntryBytes = 0);
    /** Installs a plain file update from the delivered file. */
    bool InstallFile(SUpdateInfo& update, const SFileSpec& delivered);
    /** The catalogue is rebuilt when a successful update asks for it. True. */
    bool RebuildDatabaseIfNeeded(const SUpdateArray& updates);
    /** Shows the delivered pages; a delivered project becomes the project to open when the user
        agrees. True. */
    bool ShowUpdatePages(const SUpdateArray& updates, SWindowRef parent);
    /** Advises a restart when a successful update asks for it. True. */
    bool PromptRestartIfNeeded(const SUpdateArray& updates);
    /** With deleteAll, the local list is removed with its clean-up files; the list is closed. */
    void Cleanup(bool deleteAll);
    /** Deletes the clean-up files and folders of the local list's updates. */
    void DeleteCleanupFiles();
    SFileSpec GetProjectToOpen() const { return m_projectToOpen; }

    // Library content (SUpdateLibraryContent.cpp).
    /** Installs one cue's sound file ("WAV" moved, "OGG" expanded to ".OVS") and records it. */
    bool InstallLibraryContent(SUpdateInfo& update, const SFileSpec& delivered);
    /** Merges the libraries of a description file into the catalogue. True. */
    bool MergeLibraryEnabler(const SFileSpec& description);

    // Packages and checks (SUpdatePackages.cpp).
    bool CheckForUpdates(SWindowRef parent);
    bool OpenUpdatePackage(const SFileSpec& package, SWindowRef parent);
    bool RunUpdateDialog(SWindowRef parent);
    bool CheckForUpdatesOnStartup(SWindowRef parent);
    int ScanUpdatePackages();
    bool AddUpdatesFromPackage(const SFileSpec& package, bool addCleanup, int32_t format);
    bool InstallPackage(SUpdateInfo& update, const SFileSpec& package);
    /** A new private folder in the data root for the package's files, named after its title. */
    SFileSpec GetExtractionFolder(const SFileSpec& package) const;
    /** The folder is an extraction folder of this installation (in the data root, so named). */
    bool IsExtractionFolder(const SFileSpec& folder) const;
    /** The last Load parsed a list (false when it made a new empty one). */
    bool WasListRead() const { return m_listRead; }

protected:
    // Notification hooks (empty).
    virtual void OnStep(int /*code*/) {}
    virtual void OnStepUpdate(int /*code*/, const SUpdateInfo& /*update*/) {}
    virtual void OnText(const std::string& /*text*/) {}
    virtual void OnUpdate(const SUpdateInfo& /*update*/) {}
    virtual void OnListFile(const SFileSpec& /*file*/) {}

    /** The current date and time as an OLE date. */
    virtual double GetNow() const;
    /** Rebuilds the working catalogue (no parent window). */
    virtual bool RebuildCatalogue();
    /** Free bytes on the volume of the folder. */
    virtual uint64_t GetFreeSpace(const SFileSpec& folder) const;

    const SUpdateManagerLinks& Links() const { return m_links; }
    /** A location folder of the core; unset when it has none. */
    SFileSpec GetLocationFolder(int location) const;
    /** The data root: where the update system keeps its own files. */
    SFileSpec GetWorkFolder() const;
    /** The private folder of this manager's downloads (made on first use); unset when it cannot be
        made. */
    SFileSpec GetDownloadFolder();
    /** A new private folder under the data root; unset when it cannot be made. */
    SFileSpec MakePrivateFolder(const std::string& prefix) const;

private:
    /** Deletes a rejected update's delivered file when a package of the local list delivered it. */
    void DeleteRejectedLocalFile(const SUpdateInfo& update);
    /** Whether the update is needed (the mode and file checks). */
    bool IsUpdateNeeded(const SUpdateInfo& update);
    /** The delivered file of a local source: the "LocalPath" folder and the source's name. */
    SFileSpec GetLocalDelivered(const SUpdateInfo& update) const;
    /** Replaces `target` by `delivered` in one rename (a copy beside it first across volumes). */
    static bool PlaceFile(const SFileSpec& delivered, const SFileSpec& target);
    /** Puts `delivered` under `target`'s name, or the first free name made from it ("Mine 2.SEQ"),
        never over a file that is there; the file it became, or unset. */
    static SFileSpec PlaceFileUnderFreeName(const SFileSpec& delivered, const SFileSpec& target);
    /** Places the delivered file for the update: over the destination in the program's own
        folders, under a free name in the user's; the file it became, or unset. */
    SFileSpec PlaceForUpdate(const SFileSpec& delivered, const SFileSpec& destination) const;
    /** Places every file unpacked into `unpacked` in the destination's folder (PlaceForUpdate),
        the destination's own entry last; the file that entry became, or unset when the archive
        lacked it, held a name an update may not write, or a file could not be placed. */
    SFileSpec PlaceUnpackedEntries(const SFileSpec& unpacked, const SFileSpec& destination) const;
    void RemoveServerFolder();

    SUpdateManagerLinks m_links;
    SUpdateWindows* m_windows;
    SFileSpec m_listFile;
    bool m_localList = false;
    int32_t m_installedVersion = 0;
    SProgressBoxBase* m_progress = nullptr;
    bool m_encrypted = false;
    SFileSpec m_projectToOpen;
    std::string m_productTag;
    std::string m_updateAddress;
    SFileSpec m_serverFolder;     // the private folder of the open server list; unset when none
    SFileSpec m_downloadFolder;   // this manager's private download folder; unset until used
    bool m_listRead = false;      // the last Load parsed a list
    std::map<const void*, SFileSpec> m_installed;  // by update element: the file installed this run
    bool m_inLoad = false;        // Load replaces the document: the base closes it, nothing more
};

/** The core part that owns the one update manager. */
class SUpdateCore
{
public:
    SUpdateCore(SLocationCore& locations, SPrefsCore& prefs) : m_locations(locations), m_prefs(prefs) {}
    virtual ~SUpdateCore();
    SUpdateCore(const SUpdateCore&) = delete;
    SUpdateCore& operator=(const SUpdateCore&) = delete;

    /** Deletes a manager that exists, then makes a new one over the working catalogue (none: library
        content cannot install) with the windows (none: nothing is shown). The pass text of encrypted
        lists comes from "UpdatePassText" of "Data.def" when it names one. */
    void CreateManager(SLibraryManager* catalogue, SUpdateWindows* windows);
    /** Deletes the manager (it writes the installed update version into the App record). */
    void DeleteManager();
    SUpdateManager* GetUpdateManager() const { return m_manager.get(); }

private:
    SLocationCore& m_locations;
    SPrefsCore& m_prefs;
    SInternet m_internet;
    std::unique_ptr<SUpdateManager> m_manager;
};
