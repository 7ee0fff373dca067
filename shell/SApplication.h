// The application's rules without its windows: the one project space (the project document with its
// Timeline window), opening a file by its kind, New, Open, Revert, Import Audio, the recent files,
// files handed over by a second start, and the start-up steps after the main window exists. The
// program's application object (WTonvaleApp) gives it the windows through SAppWindows; tests give it
// a script.
#pragma once

#include "shell/WSequenceDoc.h"

#include <memory>
#include <string>
#include <vector>

/** What the application asks of its windows besides the project's questions. */
class SAppWindows : public SProjectWindows
{
public:
    /** Makes the Timeline window for the project; false when it cannot be made. */
    virtual bool CreateTimelineWindow(WSequenceDoc& project) = 0;
    /** The Timeline window is brought to the front. */
    virtual void ActivateTimelineWindow() {}
    /** The Blocks window is shown with the restore command. */
    virtual void RestoreBlocksWindow() {}
    /** A box with the exclamation icon and the application's title. */
    virtual void ShowFailure(const std::string& text) { (void)text; }
    /** OK and Cancel with the question icon; true on OK. */
    virtual bool AskOkCancel(const std::string& text) = 0;
    /** The recent-file list changed. */
    virtual void RecentFilesChanged() {}
    /** The library offers of start-up: the first start's migration question or the installation's
        rebuild request (the libraries of the mounted volumes came online before the windows). */
    virtual void RunStartupOffers() {}
    /** The splash window is asked to go (its minimum time over). */
    virtual void HideSplash() {}
};

/** The recent files, newest first, at most four; kept under the program's key. */
class SRecentFiles
{
public:
    static constexpr size_t kCount = 4;
    /** The list as stored (nothing when none is). */
    void Load();
    /** Stores the list. */
    void Save() const;
    /** The path goes to the front (an equal entry moves there). */
    void Add(const std::string& path);
    /** The entry goes; false when it was not listed. */
    bool Remove(const std::string& path);
    const std::vector<std::string>& GetFiles() const { return m_files; }

private:
    std::vector<std::string> m_files;
};

class SApplication
{
public:
    /** Installs itself as the application (GetTheApp). */
    explicit SApplication(SAppWindows& windows);
    /** Closes the project without questions and uninstalls itself. */
    ~SApplication();
    SApplication(const SApplication&) = delete;
    SApplication& operator=(const SApplication&) = delete;

    WSequenceDoc* GetCurrentProject() const { return m_project.get(); }
    SRecentFiles& RecentFiles() { return m_recent; }
    /** The path enters the recent-file list, which is stored. */
    void AddRecentFile(const std::string& path);

    /** The current project, made with its Timeline window when there is none; null (after
        "Failed to create a new project space.") when the window cannot be made. */
    WSequenceDoc* CreateProjectSpace();
    /** The project closes with its save questions and goes when it did close. */
    void CloseProject();
    /** Closes the project without questions (at exit). */
    void DiscardProject();
    /** Opens a file by its kind: an update package, a project (".SEQ", ".XML") or a source. The
        project, or null when no project space could be made or the open project stayed. An editor's
        export that cannot be imported is refused with its message before the open project is
        closed: null, and everything stays as it was. */
    WSequenceDoc* OpenDocumentFile(const std::string& path);

    // --- commands ----------------------------------------------------------------------------------
    /** New Project and Close Project: the project closes; an empty one is made when none is left. */
    void NewProject();
    /** Open Project: the user chooses a project file, which is opened. */
    void OpenProject();
    /** The n-th recent file (0 the newest) is opened; an entry that gives no project goes. */
    void OpenRecentFile(size_t n);
    /** Revert to Saved: asks, then closes the project unmodified and opens its file again. */
    void Revert();
    bool CanRevert() const;
    /** Import Audio: the user chooses a sound file, opened as a listed source; a project left
        by an update package chosen there is opened. */
    void ImportAudio();
    /** A file (or an empty text) handed over by a second start: an update package goes to the
        update manager, any other file is opened. */
    void OpenHandedOverFile(const std::string& file);

    /** The start-up steps after the main window and the Movie and Blocks windows exist:
        the command line (no file: an empty project), the update reminder, the library offers,
        the splash asked to go, and the project an update left to open. False when the command line's file gave no project space. `projectToOpen`
        is what the update manager remembered before the windows were made. */
    bool FinishStartUp(const std::string& commandLineFile, const std::string& projectToOpen);
    /** The update manager's project to open (empty when none). */
    static std::string UpdateProjectToOpen();

    /** 0 once the CD-reading part turned out to be missing (until the next start). */
    bool IsCDImportEnabled() const { return m_cdImport; }
    void DisableCDImport() { m_cdImport = false; }

private:
    /** OpenDocumentFile; `refused` is set when the file was refused before anything was closed
        for it (an editor's export with nothing to import). */
    WSequenceDoc* OpenFile(const std::string& path, bool& refused);

    SAppWindows& m_windows;
    std::unique_ptr<WSequenceDoc> m_project;
    SRecentFiles m_recent;
    bool m_cdImport = true;
};

/** The installed application; null when none runs. */
SApplication* GetTheApp();
/** The current project; null without one. */
WSequenceDoc* GetCurrentProject();
/** The extension of the path, upper-cased, without its dot. */
std::string UpperExtension(const std::string& path);
