// The application core: the one place that wires the program. It owns the parts of subsystems 1
// to 4 as members (the strings, the folders, the preferences, the layers, the movie engine, the
// library, the update manager and the sources), builds each with the parts it works with as
// references and hands them out through its getters (GetPrefs(), GetLibraryCore()...); it
// registers them for the look-ups that remain (GetCoreAs, foundation/SCore.h). It is itself the
// message centre and implements the hand-offs of STonvaleOwnHandOffs; the sources' part implements
// the rest of STonvaleHandOffs; all are provided at construction. The application object makes it
// at start-up, installs it as the process-wide core, runs its three start-up stages and deletes it
// at exit after its shut-down step. Its message dialog (SMessageDialog) shows boxes through an
// SMessageBoxes the shell installs (Qt boxes in the program, a scripted one in tests); the
// library's dialogs, the export windows and the update manager's windows are the shell's too,
// installed the same way (none: nothing is shown).
#pragma once

#include "foundation/SCore.h"
#include "foundation/SLocationCore.h"
#include "foundation/SPrefsCore.h"
#include "foundation/SStringDatabase.h"
#include "foundation/SWindowRef.h"
#include "library/SLibraryCore.h"
#include "library/SLibraryDialogs.h"
#include "media/SMovieEngine.h"
#include "model/SDragValueHost.h"
#include "model/SExportHost.h"
#include "model/SFlexsManagerCore.h"
#include "model/SMarkersDialogHost.h"
#include "model/SSequenceManagerCore.h"
#include "shell/SMessageDialog.h"
#include "updates/SUpdateManager.h"

#include <functional>
#include <string>

/** The hand-offs the core implements itself: the interfaces other layers declare for the core to
    answer. SCueFilesHost and SUpdatePackageHost are only handed to the sequence manager's part;
    SSourceMovieList only to the movie engine's part, which is built before the sources' part: the
    core answers it with that part's movies. */
using STonvaleOwnHandOffs = SHandOffList<SMessageDialogBase, SSourceMovieList, SMarkersDialogHost, SDragValueHost,
                                         SCueFilesHost, SUpdatePackageHost, SLibraryDialogs, SExportHost>;
/** Every hand-off the core provides: its own, and those of the sources that its sequence manager
    part implements. */
using STonvaleHandOffs = SHandOffJoin<STonvaleOwnHandOffs, SSequenceManagerCore::HandOffs>::type;

class STonvaleCore : public SCore,
                     public SMessageDialog,
                     public SSourceMovieList,
                     public SMarkersDialogHost,
                     public SDragValueHost,
                     public SCueFilesHost,
                     public SUpdatePackageHost,
                     public SLibraryDialogs,
                     public SExportHost
{
public:
    /** Wires the parts, registers them and provides every hand-off; installs the core. */
    STonvaleCore();
    /** Runs the shut-down step when stage 2 was started and the step has not run yet. */
    ~STonvaleCore() override;

    // --- the parts ----------------------------------------------------------------------------
    SStringDatabaseCore& GetStringDatabaseCore() { return m_strings; }
    SLocationCore& GetLocations() { return m_locations; }
    SPrefsCore& GetPrefs() { return m_prefs; }
    SFlexsManagerCore& GetFlexsManagerCore() { return m_flexs; }
    SMovieEngineCore& GetMovieEngineCore() { return m_movieEngine; }
    SLibraryCore& GetLibraryCore() { return m_library; }
    SUpdateCore& GetUpdateCore() { return m_updates; }
    SSequenceManagerCore& GetSequenceManagerCore() { return m_sequences; }

    /** Stage 1: loads the string database; its result is ignored by the caller. */
    bool StartStage1();
    /** Stage 2: the numbered folders, the media layer and the preferences. 0, or the code that
        ends start-up (201 when the media layer does not start). */
    int StartStage2();
    /** Stage 3: the library catalogue (the shipped master catalogue is laid into the libraries
        folder when that has none, which is the installation's first start: the first-start mark
        kFirstStartValue is then set to "Yes" unless it was ever set); the default export name
        template, stored with the Startup and User records only when none was stored; the update
        manager; the status cleared. False when the catalogue cannot be opened (the user is told
        with an information box). */
    bool StartStage3();
    /** Start-up, before the windows are made and the command line's project opens: the libraries
        of the mounted volumes come online (new ones are offered for installation, over no window). */
    void BringLibrariesOnline();
    /** The library offers of start-up, once the main window is up and the command line is done.
        On the first start after an installation (the machine-wide value kFirstStartValue reads
        "Yes"), the offer to migrate
        older installations below the program files folder, rebuilding the catalogue when anything
        was copied or moved; on any other start, the rebuild an installation asked for
        ("RebuildDBOnStartup" reading exactly "Yes" becomes "No"). The first-start mark is then
        cleared. */
    void RunStartupOffers(SWindowRef mainWindow);

    /** Consumes 10015 (the element rebuilds) and 10019 (the object commits); every other id goes
        to the listeners. */
    bool PreDispatch(int32_t id, intptr_t parameter) override;

    /** Status text: the splash window while it exists, else the timeline frame's control bar; the
        percent always goes to the bar. */
    void SetStatus(const std::string& text, int percent) override;
    /** The timeline frame's control bar; it gets no text (null) while the splash window shows it. */
    void SetStatusSink(std::function<void(const std::string*, int)> sink) { m_statusSink = std::move(sink); }
    /** The splash window's status line while the window exists; an empty function when it is gone. */
    void SetSplashStatus(std::function<void(const std::string&)> splash) { m_splashStatus = std::move(splash); }


    // --- the sources --------------------------------------------------------------------------
    /** The source of the sound file, opened as a listed source when it is not open; 0 or the
        code of the open. */
    int OpenSource(const SFileSpec& file, SSequence*& source)
    {
        return m_sequences.GetSequenceManager().OpenSourceFile(nullptr, file, SSequence::kListed, source);
    }
    /** The library manager's cue file (copying allowed), blocking and best instance of a cue. */
    bool LocateCueFile(const SCueInfo& cue, SFileSpec& file) override;
    std::unique_ptr<SBlockingInfo> GetCueBlocking(const SCueInfo& cue) override;
    SCueInfo GetBestInstanceOfCue(const SCueInfo& cue) override;
    /** The catalogue's cue one of whose formats has the file title, and its file as LocateCueFile
        finds it. */
    bool FindLibraryFile(const std::string& title, SFileSpec& file) override;
    /** The catalogue's cue one of whose formats has the file title. */
    bool FindCueByFileName(const std::string& title, SCueInfo& cue) override;
    /** The update manager adds the package to its list and shows the updates dialog. */
    void OpenUpdatePackage(const SFileSpec& package) override;
    /** The movies of the sources' part. */
    void ListSourceMovies(std::vector<SMovieWrapper*>& movies) override { m_sequences.ListSourceMovies(movies); }

    // --- what the windows show -------------------------------------------------------------------
    /** The timeline's markers dialog; cancelled (false) until the timeline installs it. */
    bool RunMarkersDialog(SMarkers& list) override;
    /** Installs the markers dialog (not owned); none removes it. */
    void SetMarkersDialog(SMarkersDialogHost* dialog) { m_markersDialog = dialog; }
    /** A modal drag of the value in the private format (DoDragValue of the shell's controls). */
    int32_t DoDragValue(uint32_t value, uint32_t clipboardFormat) override;
    /** The export dialog, and the hand-off of exported files to a running host application: those
        of the installed export windows, else the export is cancelled and nothing is handed off. */
    int RunExportDialog(SSequenceDocument& document, SExportSettings& settings) override
    {
        return ExportWindows().RunExportDialog(document, settings);
    }
    void InsertExportedFilesIntoHost(const SExportSettings& settings, const std::vector<SFileSpec>& files) override
    {
        ExportWindows().InsertExportedFilesIntoHost(settings, files);
    }
    /** Installs the export windows (not owned; the shell's); none removes them. */
    void SetExportWindows(SExportHost* windows) { m_exportWindows = windows; }
    /** Installs the update manager's windows (the updates dialog, delivered pages) for the manager
        stage 3 makes (not owned; they outlive the core). Without them the manager shows nothing. */
    void SetUpdateWindows(SUpdateWindows* windows) { m_updateWindows = windows; }

    // --- the library's dialogs: those installed, else each answers as cancelled -------------------
    bool RunRequestMedia(SRequestMediaDlgBase& dialog) override { return LibraryDialogs().RunRequestMedia(dialog); }
    bool RunLibraryCopyCD(SLibraryCopyCDDlgBase& dialog) override { return LibraryDialogs().RunLibraryCopyCD(dialog); }
    bool RunLibraryRemove(SLibraryRemoveDlgBase& dialog) override { return LibraryDialogs().RunLibraryRemove(dialog); }
    bool RunLibraryFormat(SLibraryFormatDlgBase& dialog) override { return LibraryDialogs().RunLibraryFormat(dialog); }
    bool RunLicenseAgreement(SLicenseAgreementDlgBase& dialog) override
    {
        return LibraryDialogs().RunLicenseAgreement(dialog);
    }
    std::unique_ptr<SProgressBoxBase> MakeProgressBox(SWindowRef parent, bool cancelAllowed) override
    {
        return LibraryDialogs().MakeProgressBox(parent, cancelAllowed);
    }
    /** Installs the library's windows (not owned); none removes them. */
    void SetLibraryDialogs(SLibraryDialogs* dialogs) { m_libraryDialogs = dialogs; }

    /** The core's shut-down step at exit, in this order: deletes the update manager, saves the App
        record (only when stage 2 loaded it), deletes the movie engine's controllers, closes every source, saves and
        deletes the library managers, stops change
        messages for good (MessagesShutDown), stops the media layer and clears the core accessor. */
    void Shutdown();

    /** The machine-wide key of the installation's requests, and its first-start value. */
    static constexpr const char* kInstallationKey = "Software\\Tonvale Software\\Tunara\\";
    static constexpr const char* kFirstStartValue = "FirstStart";

protected:
    SPrefsApp& SwitchedOffMessages() override;

private:
    SLibraryDialogs& LibraryDialogs() { return m_libraryDialogs ? *m_libraryDialogs : SLibraryDialogs::DoNothing(); }
    SExportHost& ExportWindows() { return m_exportWindows ? *m_exportWindows : SExportHost::DoNothing(); }

    std::function<void(const std::string*, int)> m_statusSink;
    std::function<void(const std::string&)> m_splashStatus;
    SLibraryDialogs* m_libraryDialogs = nullptr;
    SMarkersDialogHost* m_markersDialog = nullptr;
    SUpdateWindows* m_updateWindows = nullptr;
    SExportHost* m_exportWindows = nullptr;
    bool m_started = false;      // stage 2 began: the shut-down step runs at destruction
    bool m_prefsLoaded = false;  // the preference records were loaded: the App record may be saved
    bool m_startFailed = false;  // stage 3 failed: the program never ran, the user was told
    bool m_shutDown = false;

    // The parts, made in this order and destroyed in the reverse, after the fields above and before
    // the interfaces the core implements: each is given parts declared before it, which outlive it
    // (the movie engine's part reaches the sources' movies through the core). The sources' part
    // goes first, while the movie engine, the layers and the library it calls are still here.
    SStringDatabaseCore m_strings;     // the message texts
    SLocationCore m_locations;         // the numbered folders
    SPrefsCore m_prefs;                // the preference records
    SFlexsManagerCore m_flexs;         // the adaptive layers of the cues in use
    SMovieEngineCore m_movieEngine;    // the movie controllers; it services the sources' movies
    SLibraryCore m_library;            // the catalogue and the user data
    SUpdateCore m_updates;             // the update manager
    SSequenceManagerCore m_sequences;  // the open sources
};

static_assert(kImplementsHandOffs<STonvaleCore, STonvaleOwnHandOffs>, "the core implements every hand-off of its own");
