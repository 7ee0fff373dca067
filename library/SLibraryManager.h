// The library manager: the working catalogue "Compiled Libraries.TXL" with the library management
// around it.
//
// Run-time services (SLibraryManager.cpp): which libraries are online (their disc is mounted),
// bringing the libraries of a volume online when it arrives and offline when it leaves (10020 and
// 10021, delivered at once), finding a cue's sound file (asking for the library's disc, with the
// offer to copy the cue to disk), a cue's blocking from the library's blocking file (downloaded when
// missing, SBlockingDownload.cpp) and whether a sound file matches its blocking.
// Installation (SLibraryInstall.cpp): description files read into the catalogue, libraries
// installed, uninstalled and removed (10012), cue files copied to the user's sound folder and
// removed again, found sound files recorded. The rebuild of the catalogue (SLibraryRebuild.cpp) and
// the migration of an older installation (SLibraryMigration.cpp).
//
// Names that come from catalogue data (library names, format base names, blocking names, web
// addresses) never make a path outside the program's data folders: a name with a separator, ".."
// or nothing in it is refused, and files are deleted only inside the folders the manager owns.
// The dialogs and progress boxes come through the hand-off SLibraryDialogs, failures are shown
// through the hand-off SMessageDialogBase, and the numbered folders are the core's.
// User-interface thread only; dialogs are modal and file steps synchronous.
#pragma once

#include "foundation/SInternet.h"
#include "foundation/SWindowRef.h"
#include "library/SLibraryBlocking.h"
#include "library/SLibraryDatabase.h"
#include "library/SLibraryDialogs.h"
#include "platform/fs/SVolumeWatcher.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class SLibraryUserData;
class SLocationCore;
class SPrefsCore;
struct SRebuildProgress;
struct SSoundFolderScan;

/** The difference between a sound file's duration and its blocking's length, in samples, from
    which the file no longer matches its blocking. */
constexpr int32_t kBlockingLengthTolerance = 3528;

/** Kinds of FindDescriptionFiles. */
enum : int { kDescriptionOVX = 0, kDescriptionOVI = 1, kDescriptionBoth = 2 };

class SLibraryManager : public SLibraryDatabase
{
public:
    /** The catalogue of the file, working in the numbered folders and with the preferences given
        (both outlive the manager). */
    SLibraryManager(SLocationCore& locations, SPrefsCore& prefs, const SFileSpec& file = SFileSpec());
    SLibraryManager(SLocationCore& locations, SPrefsCore& prefs, const SFileSpec& file,
                    const SCatalogueSwitches& switches);
    ~SLibraryManager() override;

    SLocationCore& GetLocations() const { return m_locations; }
    SPrefsCore& GetPrefs() const { return m_prefs; }

    /** The user data this manager's libraries are mirrored into (not owned). */
    void SetUserData(SLibraryUserData* userData) { m_userData = userData; }
    SLibraryUserData* GetUserData() const { return m_userData; }
    /** The connection test of downloads and previews (not owned; the default asks the system). */
    void SetInternet(SInternetBase& internet) { m_internet = &internet; }
    SInternetBase& GetInternet() const { return *m_internet; }

    /** MarkCDFormatsUnmounted, then saves: the file never holds CDMount. The online libraries stay
        so in memory until MarkOnlineLibrariesAvailable. */
    bool Save(const SFileSpec& file = SFileSpec()) override;
    /** The cue cache, the online libraries and the loaded blocking files. Runs when the document
        closes, so a reload starts with no library online and no blocking loaded. */
    void ClearCaches() override;

    // Online libraries.
    /** The installed libraries. True. */
    bool GetAllLibraries(std::vector<SLibraryInfo>& libraries);
    /** A library of that name (exactly) is online. */
    bool IsLibraryOnline(const SLibraryInfo& library) const;
    /** The library is online on the volume at the root: added to that root's libraries (a library
        of another disc found there is taken off first). An installed library's CD formats become
        CDMount and 10020 is sent at once. False for an invalid library. */
    bool SetLibraryOnline(const std::string& root, const SLibraryInfo& library);
    /** Every library online at the root goes offline: CDMount becomes CD for the installed ones and
        10021 is sent at once when there was one. False when no library was online there. */
    bool SetLibraryOffline(const std::string& root);
    /** The CD formats of every online library become CDMount. True. */
    bool MarkOnlineLibrariesAvailable();
    /** Every CDMount format of the catalogue becomes CD (the online table stays). True. */
    bool MarkCDFormatsUnmounted();
    /** The libraries of every mounted volume come online; new ones are offered for installation.
        With askUser, when none came, the user may choose a description file to install. True when
        a library came online or was installed. */
    bool AddLibraries(bool askUser, SWindowRef parent);
    /** The libraries of one volume come online (its "Library Enablers" folder or its label); a new
        one is offered for installation. `found` tells whether a library was found for it. */
    bool AddLibrariesFromLocation(const SVolume& volume, bool& found, SWindowRef parent);
    /** Looks at the mount table: arrived volumes bring their libraries online (after waiting up to
        12 times 250 ms for them to become readable), removed ones take theirs offline. The first
        call only takes note of what is mounted. */
    void CheckVolumes(SWindowRef parent = nullptr);
    /** A volume arrived at the root (a mount point). */
    void OnVolumeArrived(const std::string& root, SWindowRef parent = nullptr);
    /** The volume at the root left. */
    void OnVolumeRemoved(const std::string& root);

    // Cue files and blockings.
    /** The cue's sound file (the path of its best format), asking for its disc when it lies on an
        absent one (copying it to disk when the user wants). Without `file`, whether the cue has a
        best format. False for an invalid cue or when the user cancels. */
    bool LocateCueFile(const SCueInfo& cue, SFileSpec* file, bool copyAllowed);
    /** Makes the cue's disc present: true at once for a cue on disk; asks for the disc until it is
        there (true) or the user cancels (false). */
    bool RequestLibraryMedia(const SCueInfo& cue, bool copyAllowed);
    /** The cue's blocking from its library's blocking file, loaded once per library (downloaded
        when missing); none for a user file, a missing or unreadable file. */
    std::unique_ptr<SBlockingInfo> GetCueBlocking(const SCueInfo& cue);
    /** The library's blocking archive is fetched and unpacked into the blocking folder; true when
        the library's blocking file is there afterwards. A failed download is reported. */
    bool DownloadBlockingFile(const SLibraryInfo& library);
    /** The file opens as a movie whose duration differs from the blocking's length (truncated)
        by less than kBlockingLengthTolerance samples. */
    static bool VerifyCueSoundFile(const SFileSpec& file, const SBlockingInfo& blocking);

    // Description files and installation.
    /** The first library read from the folder's OVX files (else, unless ovxOnly, its OVI files):
        the first file, or the last when the first gives none. */
    std::unique_ptr<SLibraryInfo> ReadDescriptionFilesAt(const SFileSpec& folder, bool ovxOnly);
    /** The catalogue's library a description file names: an OVI by its title (a format base name;
        with setPreferred that format becomes the library's "PreferredFormat"), an OVX by merging
        its first library (replacing the catalogue's only for a higher "version"). A library not
        installed remembers the file as its "EnablerPath". None when the file gives none. */
    std::unique_ptr<SLibraryInfo> ReadDescriptionFile(const SFileSpec& file, bool setPreferred);
    /** Installs the library of a description file or folder: the format (asked unless preferred),
        the terms, the library files, the offer to copy to disk; saves both databases and sends
        10012. `found` tells whether a library was found. False when nothing was installed. */
    bool InstallLibrary(const SFileSpec& description, bool& found, SWindowRef parent);
    /** Installs the library (the catalogue's own for a record of another database) in the format:
        the mirror, its cues' formats on CD, the library files. False for an invalid library or when
        its files could not be copied (the installed state is then taken back). */
    bool SetLibraryInstalled(const SLibraryInfo& library, int32_t format);
    /** Copies the library files of the format from the description's folder (install) or deletes
        them (uninstall). False for an unsafe or empty base name, a missing description (install) or
        a file that could not be copied or deleted. */
    bool CopyOrDeleteLibraryFiles(const SLibraryInfo& library, int32_t format, bool install);
    /** Deletes the library files, sets the cues' installed format to None and the library to
        Undefined, sends 10012. False for an invalid library or when a file could not be deleted
        (the library is then uninstalled all the same). */
    bool UninstallLibrary(const SLibraryInfo& library);
    /** Asks, removes the local copies when chosen, uninstalls and saves. False when the user said
        No, or when a file could not be deleted. */
    bool RemoveLibrary(const SLibraryInfo& library, SWindowRef parent);

    // Copies of cue files on disk.
    bool CopyCueToDisk(const SCueInfo& cue, SWindowRef parent);
    bool CopyLibraryToDisk(const SLibraryInfo& library, SWindowRef parent);
    /** Copies the disc files of the cues not yet local into the user's sound folder, with progress,
        and records them Local. True when nothing failed. A failed copy takes back only the files it
        wrote itself. */
    bool CopyCuesToDisk(const std::vector<SCueInfo>& cues, SWindowRef parent);
    /** True when a deletion failed. */
    bool RemoveCueLocalCopy(const SCueInfo& cue, SWindowRef parent);
    bool RemoveLibraryLocalCopies(const SLibraryInfo& library, SWindowRef parent);
    /** Deletes the local files of the cues (only files inside the sound folders) and records the
        cues' locations again. True when a deletion failed or a file lay outside the sound folders. */
    bool RemoveLocalCopies(const std::vector<SCueInfo>& cues, SWindowRef parent);
    /** Records the cues whose format files are among the files: with local, as Local with the
        file's path (when the format is usable); without, their location worked out again. True. */
    bool UpdateCueLocations(const std::vector<SFileSpec>& files, bool local);

    // The catalogue rebuild.
    /** Builds "Compiled Libraries.TXL" from "Master Libraries.TXL", the description files of the
        libraries folder, the user data and the sound folders, writes it in place of the old one and
        opens it as the running catalogue; then the mounted volumes' libraries come online. The
        description files are read one at a time and their libraries written out as they are done,
        so the catalogue never stands whole in memory while it is built. A rebuild that fails (no
        master, a damaged master, a file that cannot be written) leaves the old file whole and
        opens it again. */
    bool RebuildDatabase(SWindowRef parent = nullptr);
    /** RebuildDatabase with the whole catalogue built as one tree before it is written: the same
        file, kept to check the rebuild against. */
    bool RebuildDatabaseAsOneTree(SWindowRef parent = nullptr);
    /** The description files of the folder itself (kind: kDescriptionOVX, OVI or both), sorted;
        for OVI kinds "Tonvale #1 - 22k.ovi" is first renamed "Tonvale #1 - 22K.ovi". The count. */
    static int FindDescriptionFiles(const SFileSpec& folder, std::vector<SFileSpec>& files, int kind);
    /** "OVS", or "WAV" while the catalogue allows WAV files as native (case ignored). */
    bool IsLibrarySoundFile(const SFileSpec& file) const;
    /** Judged by the name: the media layer opens files of this kind as movies. */
    static bool CanImportAsUserFile(const SFileSpec& file);

    // Migration.
    /** Copies the library files of older installations found below the folder into the libraries
        folder, moves or adds their sound folders and takes over their list of sound folders. The
        number of files copied and moved. */
    int MigrateOldInstallation(const SFileSpec& folder, SWindowRef parent);

private:
    /** The rebuild, streamed or as one tree. */
    bool Rebuild(SWindowRef parent, bool streamed);
    /** The files of the sound folders, scanned before the catalogue is built. */
    void ScanSoundFolders(SSoundFolderScan& scan) const;
    /** The rebuild's use of the sound folders' files: library sound files located, other media
        files made cues of the "User Files" library. */
    void ApplySoundFolders(const SSoundFolderScan& scan, SRebuildProgress& progress);
    /** Enters a library in the root's list without any side effect; false for an invalid one. */
    bool RecordOnline(const std::string& root, const SLibraryInfo& library);
    /** The library files copied to the libraries folder on install (in table order, with whether
        each updates "EnablerPath") and the blocking file; empty names when the base is unsafe. */
    struct SLibraryFile { std::string name; bool blockingFolder; bool updatesDescription; };
    static std::vector<SLibraryFile> LibraryFiles(const std::string& base, const std::string& libraryName);

    SLocationCore& m_locations;
    SPrefsCore& m_prefs;
    SLibraryUserData* m_userData = nullptr;                                   // not owned
    SInternetBase* m_internet;                                               // not owned
    std::map<std::string, std::vector<SLibraryInfo>> m_online;               // by volume root
    std::map<std::string, std::unique_ptr<SLibraryBlocking>> m_blockings;    // by library name
    SVolumeWatcher m_volumeWatcher;
    bool m_checkingVolumes = false;  // a volume change is being handled (its dialogs are up)
};

/** True for a name from catalogue data that may become one file name in a folder: not empty, no
    "/" or "\", not "." or "..", no control character. */
bool IsSafeFileName(const std::string& name);
/** True when the path lies inside the folder (after resolving "." and ".." and links of the
    folder's existing parts). */
bool IsPathInsideFolder(const std::string& path, const std::string& folder);
