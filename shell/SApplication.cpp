/*
 * Keeps at most one project document alive and turns every request to open a file into work on it.
 * OpenFile picks the path by upper-cased extension: update packages yield a project path, sources
 * go to the sequence manager, and project files replace the open document. CloseProject may leave
 * the document in place, so NewProject and OpenFile look at m_project again before they make
 * another. A project that loads enters the recent list, which is written to the registry at once.
 * The free functions reach the application through g_app, which the constructor sets and the
 * destructor clears.
 */
#include "shell/SApplication.h"

#include "foundation/CRegistry.h"
#include "foundation/SCore.h"
#include "foundation/SFileChooser.h"
#include "foundation/SPrefsCore.h"
#include "media/SMovieEngine.h"
#include "model/SSequenceDocument.h"
#include "model/SSequenceManager.h"
#include "model/SSequenceManagerCore.h"
#include "platform/fs/SSameFile.h"
#include "updates/SUpdateManager.h"

#include <algorithm>
#include <cctype>

namespace {

SApplication* g_app = nullptr;

const char* const kRecentKey = "Software\\Tonvale Software\\Tunara\\Recent File List";
const char* const kProjectSpaceFailure = "Failed to create a new project space.";

// Null when there is no update part or it has no manager, so each caller tests the result before
// using it.
SUpdateManager* Updates()
{
    auto* core = GetCoreAs<SUpdateCore>();
    return core ? core->GetUpdateManager() : nullptr;
}

SSequenceManager* Sources()
{
    auto* core = GetCoreAs<SSequenceManagerCore>();
    return core ? &core->GetSequenceManager() : nullptr;
}

SSeqDocPackage::Display DisplayFromPrefs()
{
    // Without preferences the display keeps the defaults of its own type.
    SSeqDocPackage::Display display;
    if (auto* prefs = GetCoreAs<SPrefsCore>()) {
        const SPrefsApp& app = prefs->GetAppPrefs();
        display.grid = app.ApB5;
        display.waves = app.ShWv;
        display.volume = app.ShVl;
    }
    return display;
}

} // namespace

std::string UpperExtension(const std::string& path)
{
    std::string extension = SFileSpec(path).GetExtension();
    if (!extension.empty() && extension.front() == '.')
        extension.erase(0, 1);
    // The cast to unsigned char matters: std::toupper is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes. "song.seq" gives "SEQ".
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return extension;
}

// --- recent files ---------------------------------------------------------------------------------

void SRecentFiles::Load()
{
    m_files.clear();
    CRegistry key;
    if (key.Open(SRegistryRoot::CurrentUser, kRecentKey) != 0)
        return;
    for (size_t i = 1; i <= kCount; ++i) {
        std::string path;
        // Missing or empty slots are skipped, not kept as gaps: with only File1 and File3 stored,
        // the list has two entries, and the next Save writes them as File1 and File2.
        if (key.GetString("File" + std::to_string(i), path) == 0 && !path.empty())
            m_files.push_back(path);
    }
}

void SRecentFiles::Save() const
{
    CRegistry key;
    if (key.Open(SRegistryRoot::CurrentUser, kRecentKey) != 0)
        return;
    // All four slots are visited even for a shorter list, so entries of an earlier, longer one
    // don't come back on the next Load. With two files, File1 and File2 are written and File3 and
    // File4 deleted.
    for (size_t i = 1; i <= kCount; ++i) {
        const std::string name = "File" + std::to_string(i);
        if (i <= m_files.size())
            (void)key.SetString(name, m_files[i - 1]);
        else
            (void)key.DeleteValue(name);
    }
}

void SRecentFiles::Add(const std::string& path)
{
    // Removing first keeps the list free of duplicates: adding C to A, B, C, D gives C, A, B, D,
    // while adding E gives E, A, B, C and drops D. Entries are compared as exact text, so two
    // spellings of one path are two entries.
    Remove(path);
    m_files.insert(m_files.begin(), path);
    if (m_files.size() > kCount)
        m_files.resize(kCount);
}

bool SRecentFiles::Remove(const std::string& path)
{
    const auto found = std::find(m_files.begin(), m_files.end(), path);
    if (found == m_files.end())
        return false;
    m_files.erase(found);
    return true;
}

// --- the application ------------------------------------------------------------------------------

SApplication::SApplication(SAppWindows& windows) : m_windows(windows)
{
    g_app = this;
    m_recent.Load();
}

SApplication::~SApplication()
{
    // The project goes while g_app still points here, so code that runs during the closing can
    // still reach the application through GetTheApp.
    DiscardProject();
    // Another instance may have installed itself since; its pointer must stay.
    if (g_app == this)
        g_app = nullptr;
}

SApplication* GetTheApp()
{
    return g_app;
}

WSequenceDoc* GetCurrentProject()
{
    return g_app ? g_app->GetCurrentProject() : nullptr;
}

WSequenceDoc* SApplication::CreateProjectSpace()
{
    // An open project is returned untouched, which lets a source be opened into it. Callers that
    // want a fresh one must close the old one first.
    if (m_project)
        return m_project.get();
    auto* sequences = GetCoreAs<SSequenceManagerCore>();
    auto* playback = GetCoreAs<SMovieEngineCore>();
    auto* prefs = GetCoreAs<SPrefsCore>();
    if (!sequences || !playback || !prefs) {  // no running core to work with
        m_windows.ShowFailure(kProjectSpaceFailure);
        return nullptr;
    }
    m_project = std::make_unique<WSequenceDoc>(m_windows, DisplayFromPrefs(), SDocumentLinks{*sequences, *playback, *prefs});
    // The document has to exist first because the window is made for it. If the window fails, the
    // document is dropped again, so m_project is never left set without its Timeline window.
    if (!m_windows.CreateTimelineWindow(*m_project)) {
        m_project.reset();
        m_windows.ShowFailure(kProjectSpaceFailure);
        return nullptr;
    }
    // Set only once the window exists, and before the document's start-up calls below.
    // DiscardProject clears it again before OnCloseDocument.
    m_project->SetHasTimelineFrame(true);
    m_project->OnNewDocument();
    m_project->RegisterUndo();
    m_windows.RestoreBlocksWindow();
    return m_project.get();
}

void SApplication::CloseProject()
{
    if (!m_project)
        return;
    m_project->Close();
    // Close can end with the document still open, for instance when its save question is
    // cancelled. Then m_project stays set, and callers read that as a refusal to close.
    if (m_project->IsClosed())
        m_project.reset();
}

void SApplication::DiscardProject()
{
    if (!m_project)
        return;
    m_project->SetModifiedFlag(false);
    // In blocking mode the blocking document has a sequence with a modified flag of its own, so
    // clearing the project's flag alone would leave that one set.
    if (m_project->GetEditMode() == SSeqDocPackage::kModeBlocking)
        if (SSequence* blocked = m_project->GetBlockingDocument().GetSequence())
            blocked->SetModified(false);
    m_project->SetHasTimelineFrame(false);
    m_project->OnCloseDocument();
    m_project.reset();
}

WSequenceDoc* SApplication::OpenDocumentFile(const std::string& path)
{
    bool refused = false;
    return OpenFile(path, refused);
}

WSequenceDoc* SApplication::OpenFile(const std::string& path, bool& refused)
{
    SFileSpec file(path);
    std::string kind = UpperExtension(path);
    if (kind == "TVUP") {
        // The package is handled first because the project to open is asked for afterwards. If
        // there is one, it takes the place of the package as the file to open, and its own
        // extension decides the rest of the path.
        if (SUpdateManager* updates = Updates())
            updates->OpenUpdatePackage(file, m_windows.DialogOwner());
        const std::string project = UpdateProjectToOpen();
        if (project.empty())
            return CreateProjectSpace();
        file = SFileSpec(project);
        kind = UpperExtension(project);
    }
    // Any other extension, or none, counts as a source and is opened into the current project,
    // which stays open.
    if (kind != "SEQ" && kind != "XML") {
        WSequenceDoc* project = CreateProjectSpace();
        if (!project)
            return nullptr;
        if (SSequenceManager* sources = Sources())
            (void)sources->OpenSource(file, SSequence::kListed);
        if (SCore* core = GetCore())
            core->DispatchNext();
        // Read again instead of returning the earlier pointer, which would dangle if the calls
        // above had closed or replaced the project.
        return GetCurrentProject();
    }
    // An editor's export that cannot be imported is refused before anything is closed for it:
    // the program stays as it was, and the one message says why.
    if (kind == "XML" && !SSequenceDocument::CheckEditorProject(file)) {
        refused = true;
        return nullptr;
    }
    const std::string fullPath = file.GetFullPath();
    if (m_project) {
        // The open project's own file, however it is spelled (a link, another path to it);
        // a file whose name differs only in case is another file.
        if (!m_project->GetPathName().empty() && fsys::IsSameFile(m_project->GetPathName(), fullPath)) {
            // Opening the project's own file again offers to throw its changes away; without
            // changes there is nothing to reload, so its window just comes forward.
            if (m_project->IsModified())
                Revert();
            else
                m_windows.ActivateTimelineWindow();
            return GetCurrentProject();
        }
        CloseProject();
        // The user kept the open project, so the new file is not opened.
        if (m_project)
            return nullptr;
    }
    WSequenceDoc* project = CreateProjectSpace();
    if (!project)
        return nullptr;
    // The file opened is listed: an editor's XML file, not the unsaved project name it gets.
    if (project->OnOpenDocument(fullPath))
        AddRecentFile(fullPath);
    // Returned even when loading failed; in that case the file is just not added to the recent
    // list.
    return project;
}

void SApplication::AddRecentFile(const std::string& path)
{
    m_recent.Add(path);
    m_recent.Save();
    m_windows.RecentFilesChanged();
}

void SApplication::NewProject()
{
    CloseProject();
    // If the old project refused to close, it stays the current one and no empty project is made.
    if (!m_project)
        CreateProjectSpace();
}

void SApplication::OpenProject()
{
    const SFileSpec chosen = SFileChooser().ChooseSequence(m_windows.DialogOwner());
    if (chosen.IsSet())
        OpenDocumentFile(chosen.GetFullPath());
}

void SApplication::OpenRecentFile(size_t n)
{
    if (n >= m_recent.GetFiles().size())
        return;
    // A copy, not a reference: opening the file calls AddRecentFile, which reorders the list while
    // the path is still needed.
    const std::string path = m_recent.GetFiles()[n];
    if (!OpenDocumentFile(path)) {
        m_recent.Remove(path);
        m_recent.Save();
        m_windows.RecentFilesChanged();
    }
}

bool SApplication::CanRevert() const
{
    return m_project && !m_project->GetPathName().empty() && m_project->IsModified();
}

void SApplication::Revert()
{
    if (!m_project)
        return;
    // Copied before CloseProject destroys the document, since the path is needed to open the file
    // again.
    const std::string path = m_project->GetPathName();
    if (!m_windows.AskOkCancel("Revert to the last saved version of \"" + path + "\"?"))
        return;
    // With the flag cleared, closing has no changes to ask about. It also ends the loop with
    // OpenFile, which calls Revert only for a modified project.
    m_project->SetModifiedFlag(false);
    CloseProject();
    if (!path.empty() && SFileSpec(path).Exists())
        OpenDocumentFile(path);
}

void SApplication::ImportAudio()
{
    if (SSequenceManager* sources = Sources())
        sources->OpenFile(SSequence::kListed, m_windows.DialogOwner());
    // The file chosen above may have been an update package, so the update manager is asked only
    // after the choice has been handled.
    const std::string project = UpdateProjectToOpen();
    if (!project.empty() && SFileSpec(project).Exists())
        OpenDocumentFile(project);
}

void SApplication::OpenHandedOverFile(const std::string& file)
{
    if (UpperExtension(file) == "TVUP") {
        if (SUpdateManager* updates = Updates())
            updates->OpenUpdatePackage(SFileSpec(file), m_windows.DialogOwner());
    } else if (!file.empty()) {
        OpenDocumentFile(file);
    }
}

std::string SApplication::UpdateProjectToOpen()
{
    SUpdateManager* updates = Updates();
    if (!updates)
        return std::string();
    const SFileSpec project = updates->GetProjectToOpen();
    return project.IsSet() ? project.GetFullPath() : std::string();
}

bool SApplication::FinishStartUp(const std::string& commandLineFile, const std::string& projectToOpen)
{
    SWindowRef owner = m_windows.DialogOwner();
    // Tells the two null results of OpenFile apart: a refused file has already had its message and
    // the start continues with an empty project, while any other null ends the start with false.
    bool refused = false;
    if (commandLineFile.empty()) {
        NewProject();
    } else if (!OpenFile(commandLineFile, refused)) {
        if (!refused)
            return false;
        NewProject();  // a file refused with its message: the start goes on as without one
        if (!m_project)
            return false;
    }
    if (SUpdateManager* updates = Updates())
        updates->CheckForUpdatesOnStartup(owner);
    m_windows.RunStartupOffers();
    m_windows.HideSplash();
    // Comes last, so the project left by an update replaces whatever the command line or
    // NewProject opened, after the offers have been answered.
    if (!projectToOpen.empty() && SFileSpec(projectToOpen).Exists())
        OpenDocumentFile(projectToOpen);
    return true;
}
