// The program's three preference records and the core part that owns them. "Startup Prefs" (one
// value per item, current user), "User Prefs" (one binary value, current user) and "App Prefs" (one
// binary value, kept machine-wide). Fields named by their item codes are read and written directly
// by the code that uses them; the accessors below are for the fields with rules of their own. The
// User record also keeps the library-files folder in the machine-wide value "LibraryFilesFolder"
// under the shared key. User-interface thread only.
#pragma once

#include "foundation/SBitFlags.h"
#include "foundation/SFileSpec.h"
#include "foundation/SPrefsBase.h"

#include <memory>

class SLocationCore;

/** The shared key and its value naming the library-files folder. */
inline constexpr const char* kPrefsSharedKey = "Software\\Orvane Software\\Common\\";
inline constexpr const char* kLibraryFilesFolderValue = "LibraryFilesFolder";
/** The live user flag word before anything is stored (bits 16 to 31 set). */
constexpr uint32_t kDefaultUserFlags = 0xFFFF0000;

/** Bits of the user flag word. */
enum : int {
    kUserFlagUpdateReminder = 1,        // show an update reminder
    kUserFlagReminderWeekly = 2,        // remind every week (clear: every 30 days)
    kUserFlagAutoDownloadPreviews = 3,  // download cue previews from the internet automatically
    kUserFlagStartupSound = 17,         // play the start-up sound
};

class SPrefsStartup : public WPrefsRegistryMulti
{
public:
    SPrefsStartup() : WPrefsRegistryMulti("Startup Prefs", false) {}
    uint32_t GetItem(int32_t index, SContainerField& field) override;

    bool SuDs = false;   // the media layer may use the sound device directly
};

class SPrefsUser : public WPrefsRegistry
{
public:
    /** The default library folder is the libraries folder of `locations`. */
    explicit SPrefsUser(const SLocationCore& locations) : WPrefsRegistry("User Prefs", false), m_locations(locations) {}
    uint32_t GetItem(int32_t index, SContainerField& field) override;
    void BeforeWrite() override;
    void OnLoaded() override;
    /** Sets the display frame rate and the library folder (the stored one when it exists, else the
        default). 0. */
    int AfterRead() override;
    /** Writes the library folder as "LibraryFilesFolder" unless it is the default, which deletes the
        value. Silent; 0. */
    int AfterWrite() override;

    bool TestFlag(int bit) const { return m_flags.HasBits(1u << bit); }
    /** Changes the bit; when the word changed, saves the record at once. */
    void SetFlag(int bit, bool on);
    bool GetUpdateReminder() const { return TestFlag(kUserFlagUpdateReminder); }
    void SetUpdateReminder(bool on) { SetFlag(kUserFlagUpdateReminder, on); }
    bool IsUpdateReminderWeekly() const { return TestFlag(kUserFlagReminderWeekly); }
    void SetUpdateReminderWeekly(bool on) { SetFlag(kUserFlagReminderWeekly, on); }
    bool GetAutoDownloadPreviews() const { return TestFlag(kUserFlagAutoDownloadPreviews); }
    void SetAutoDownloadPreviews(bool on) { SetFlag(kUserFlagAutoDownloadPreviews, on); }
    bool GetPlayStartupSound() const { return TestFlag(kUserFlagStartupSound); }
    void SetPlayStartupSound(bool on) { SetFlag(kUserFlagStartupSound, on); }
    uint32_t GetFlags() const { return m_flags.GetFlags(); }
    void SetFlags(uint32_t flags) { m_flags = SBitFlags(flags); }

    /** Stores the display frame rate and makes it the rate of all timecode text and frame steps
        (no save). A rate that cannot count frames (not 1 to 44100) stores the default, 30. */
    void SetFrameRate(int32_t framesPerSecond);
    const std::string& GetExportNameTemplate() const { return ExTS; }
    void SetExportNameTemplate(const std::string& text) { ExTS = text; }
    /** A chosen library folder (not the default). */
    void SetLibraryFolder(const SFileSpec& folder);
    /** The libraries folder of the numbered folders, as the default. */
    void SetDefaultLibraryFolder();
    const SFileSpec& GetLibraryFolder() const { return m_libraryFolder; }
    bool IsDefaultLibraryFolder() const { return m_libraryFolderIsDefault; }

    int32_t FrSv = 2;
    int32_t LbMd = 0;    // kept as it was stored; nothing reads it
    int32_t DsFR = 30;   // display frame rate of timecode text
    bool UpL1 = true;
    int32_t UpL2 = 0;    // the stored copy of the flag word
    int32_t UpL3 = 0;
    int32_t UpL4 = 0;
    int32_t UpL5 = 0;
    std::string ExTS;    // export file-name template

private:
    const SLocationCore& m_locations;
    SBitFlags m_flags{kDefaultUserFlags};
    SFileSpec m_libraryFolder;
    bool m_libraryFolderIsDefault = false;
};

class SPrefsApp : public WPrefsRegistry
{
public:
    SPrefsApp() : WPrefsRegistry("App Prefs", true) {}
    uint32_t GetItem(int32_t index, SContainerField& field) override;

    int32_t GetUpdateCounter() const { return ApL2; }
    void SetUpdateCounter(int32_t counter) { ApL2 = counter; }
    double GetLastUpdateCheck() const { return ApR7; }
    void SetLastUpdateCheck(double date) { ApR7 = date; }
    double GetNextUpdateReminder() const { return ApR6; }
    void SetNextUpdateReminder(double date) { ApR6 = date; }

    bool HnWn = true;    // the insert-CD dialog copies the piece to the hard drive
    bool AtSr = true;    // the timeline follows the playhead during playback
    SRect BlwR;          // Blocks window
    SRect SqwR;          // Timeline window
    SRect VdwR;          // Movie window
    SRect KdwR;
    SRect BrwR;
    SRect CowR;
    bool ShWv = false;   // the waveform strip is shown
    bool ShTb = true;
    bool ShVl = false;   // the volume strip is shown
    SRect ApR1;          // main window
    SRect ApR2;          // music finder window
    SRect ApR3;
    SRect ApR4;
    SRect ApR5;
    double ApR6 = 0.0;   // next update reminder (OLE date)
    double ApR7 = 0.0;   // last update check (OLE date)
    bool ApB1 = false;   // search wizard looks for sound effects
    bool ApB2 = false;   // search wizard searches everything
    bool ApB3 = false;
    bool ApB4 = true;
    bool ApB5 = false;   // the snapping grid is on
    int32_t ApL1 = 0;    // one-time messages switched off, one bit each
    int32_t ApL2 = 0;    // number of the installed update
    int32_t ApL3 = 0;    // the music finder's last search scope
    int32_t ApL4 = 0;
    int32_t ApL5 = 0;
};

/** Record numbers of SPrefsCore::GetRecord. */
enum : int { PREFS_STARTUP_RECORD = 0, PREFS_USER_RECORD = 1, PREFS_APP_RECORD = 2 };

/** The core part that owns the records; made with their defaults, deleted without saving. */
class SPrefsCore
{
public:
    /** The User record takes its default library folder from `locations`. */
    explicit SPrefsCore(const SLocationCore& locations);
    virtual ~SPrefsCore();

    /** Loads the User record (a flag word of 0 becomes 0xFFFF0000), then the App record; the first
        non-zero status. The Startup record is not loaded. */
    int LoadAll();
    /** Saves the Startup record, then the User record; the first failure. */
    int SaveStartupAndUser();
    int SaveApp();

    SPrefsStartup& GetStartupPrefs() { return *m_startup; }
    SPrefsUser& GetUserPrefs() { return *m_user; }
    SPrefsApp& GetAppPrefs() { return *m_app; }
    /** PREFS_STARTUP_RECORD, PREFS_USER_RECORD or PREFS_APP_RECORD; none for another number. */
    SPrefsBase* GetRecord(int record);

private:
    std::unique_ptr<SPrefsStartup> m_startup;
    std::unique_ptr<SPrefsUser> m_user;
    std::unique_ptr<SPrefsApp> m_app;
    bool m_failureReported = false;  // a record could not be kept, and the user was told
};
