#include "shell/STonvaleCore.h"

#include "foundation/CRegistry.h"
#include "foundation/SChanges.h"
#include "library/SBlockingInfo.h"
#include "library/SCueInfo.h"
#include "library/SLibraryManager.h"
#include "media/SMediaLayer.h"
#include "platform/fs/SFileSystem.h"
#include "shell/ui/WDragValue.h"

namespace {
const char* const kDefaultExportNameTemplate = "#SN - #BN [#SM;#SS;#SF]";
const int32_t kMinimumMediaLayerVersion = 0x05010000;
const char* const kMasterCatalogueName = "Master Libraries.TXL";
const char* const kMigrationQuestion =
    "If you have existing Tonvale applications, your libraries and sound files can be migrated to the new Tonvale "
    "common area.  Would you like to scan the Program Files folder and migrate any Tonvale libraries and sound files?";

/** The installation's text value; empty when it is missing or not a text. */
std::string InstallationText(CRegistry& key, const char* name)
{
    std::string text;
    return key.IsOpen() && key.GetString(name, text) == 0 ? text : std::string();
}
}

STonvaleCore::STonvaleCore()
    : m_prefs(m_locations),
      m_movieEngine(static_cast<SSourceMovieList&>(*this)),
      m_library(m_locations, m_prefs),
      m_updates(m_locations, m_prefs),
      m_sequences({m_flexs, *this, *this, m_movieEngine, *this})
{
    ProvidePart(m_strings);
    ProvidePart(m_locations);
    ProvidePart(m_prefs);
    ProvidePart(m_flexs);
    ProvidePart(m_movieEngine);
    ProvidePart(m_library);
    ProvidePart(m_updates);
    ProvidePart(m_sequences);
    ProvideAll(*this, STonvaleOwnHandOffs{});
    ProvideAll(m_sequences, SSequenceManagerCore::HandOffs{});
    SetCore(this);
}

STonvaleCore::~STonvaleCore()
{
    if (m_started && !m_shutDown)
        Shutdown();
    // The parts are destroyed next: nothing may reach them through the accessor meanwhile.
    if (GetCore() == this)
        SetCore(nullptr);
}

bool STonvaleCore::StartStage1()
{
    SetCore(this);
    return m_strings.LoadStringDatabase();
}

int STonvaleCore::StartStage2()
{
    SetCore(this);
    m_started = true;
    // A new run: the shut-down step of an earlier core in this process (a program run again, as
    // the whole-program tests do) must not keep this run's model objects from queuing changes.
    MessagesShutDown = false;
    m_locations.SetAllLocations();
    if (!StartQuickTime(true, kMinimumMediaLayerVersion, m_prefs.GetStartupPrefs().SuDs))
        return kErrMediaLayerMissing;
    const int loaded = m_prefs.LoadAll();
    m_prefsLoaded = loaded == 0;
    return loaded;
}

bool STonvaleCore::StartStage3()
{
    SetStatus("Initializing...", 0);
    // The installer's job on other systems: the libraries folder gets the shipped master catalogue
    // and, on that first start, the demo library, so the first catalogue is built with it; and the
    // first-start mark is set (unless this installation has one), so that the start-up offers ask
    // about older installations once.
    const std::string master = m_locations.GetLocation(kLocLibraries).GetFullPath() + "/" + kMasterCatalogueName;
    const std::string shipped = m_locations.GetLocation(kLocProgramFolder).GetFullPath() + "/" + kMasterCatalogueName;
    if (fsys::KindOf(master) == fsys::SKind::kMissing && fsys::KindOf(shipped) == fsys::SKind::kFile) {
        m_library.InstallDemoLibrary();
        fsys::CopyFile(shipped, master);
        CRegistry installation;
        if (installation.Open(SRegistryRoot::LocalMachine, kInstallationKey) == 0 &&
            installation.GetValueSize(kFirstStartValue) == 0)
            (void)installation.SetString(kFirstStartValue, "Yes");
    }
    if (!m_library.OpenDatabases()) {
        ShowMessage("LIBMGR_CANNOT_OPEN_LIBRARY_DATABASE", kMessageInformation, std::string(), std::string());
        m_startFailed = true;
        return false;
    }
    // A start that finds a stored template writes nothing: the records are written when they change.
    SPrefsUser& user = m_prefs.GetUserPrefs();
    if (user.GetExportNameTemplate().empty()) {
        user.SetExportNameTemplate(kDefaultExportNameTemplate);
        m_prefs.SaveStartupAndUser();
    }
    m_updates.CreateManager(m_library.GetLibraryManager(), m_updateWindows);
    ClearStatus();
    return true;
}

void STonvaleCore::BringLibrariesOnline()
{
    if (SLibraryManager* manager = m_library.GetLibraryManager())
        manager->AddLibraries(false, nullptr);
}

void STonvaleCore::RunStartupOffers(SWindowRef mainWindow)
{
    SLibraryManager* manager = m_library.GetLibraryManager();
    if (!manager)
        return;
    CRegistry installation;
    (void)installation.Open(SRegistryRoot::LocalMachine, kInstallationKey);
    if (InstallationText(installation, kFirstStartValue) == "Yes") {
        if (GetMessageBoxes() && GetMessageBoxes()->Show(kMigrationQuestion, kMessageYesNoCancel) &&
            manager->MigrateOldInstallation(m_locations.GetLocation(kLocProgramFiles), mainWindow) != 0)
            manager->RebuildDatabase(nullptr);
        (void)installation.SetString(kFirstStartValue, "No");
    } else if (InstallationText(installation, "RebuildDBOnStartup") == "Yes") {
        (void)installation.SetString("RebuildDBOnStartup", "No");
        manager->RebuildDatabase(nullptr);
    }
}

bool STonvaleCore::PreDispatch(int32_t id, intptr_t parameter)
{
    return ConsumeModelMessage(id, parameter);
}

void STonvaleCore::SetStatus(const std::string& text, int percent)
{
    if (m_splashStatus)
        m_splashStatus(text);
    if (m_statusSink)
        m_statusSink(m_splashStatus ? nullptr : &text, percent);
}

SPrefsApp& STonvaleCore::SwitchedOffMessages()
{
    return m_prefs.GetAppPrefs();
}

bool STonvaleCore::LocateCueFile(const SCueInfo& cue, SFileSpec& file)
{
    SLibraryManager* manager = m_library.GetLibraryManager();
    return manager && manager->LocateCueFile(cue, &file, true);
}

std::unique_ptr<SBlockingInfo> STonvaleCore::GetCueBlocking(const SCueInfo& cue)
{
    SLibraryManager* manager = m_library.GetLibraryManager();
    return manager ? manager->GetCueBlocking(cue) : nullptr;
}

SCueInfo STonvaleCore::GetBestInstanceOfCue(const SCueInfo& cue)
{
    SLibraryManager* manager = m_library.GetLibraryManager();
    return manager ? manager->GetBestInstanceOfCue(cue) : cue;
}

bool STonvaleCore::FindLibraryFile(const std::string& title, SFileSpec& file)
{
    SLibraryManager* manager = m_library.GetLibraryManager();
    SCueInfo cue;
    return manager && manager->IsLoaded() && manager->FindCueByFileName(title, cue) && manager->LocateCueFile(cue, &file, true);
}

bool STonvaleCore::FindCueByFileName(const std::string& title, SCueInfo& cue)
{
    SLibraryManager* manager = m_library.GetLibraryManager();
    return manager && manager->FindCueByFileName(title, cue);
}

void STonvaleCore::OpenUpdatePackage(const SFileSpec& package)
{
    if (SUpdateManager* updates = m_updates.GetUpdateManager())
        updates->OpenUpdatePackage(package, nullptr);
}

bool STonvaleCore::RunMarkersDialog(SMarkers& list)
{
    return m_markersDialog && m_markersDialog->RunMarkersDialog(list);
}

int32_t STonvaleCore::DoDragValue(uint32_t value, uint32_t clipboardFormat)
{
    return ::DoDragValue(value, clipboardFormat);
}

void STonvaleCore::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // The update manager writes the installed update version into the App record saved next.
    m_updates.DeleteManager();
    // A record that was never loaded is not written over the stored one; a start that stopped
    // before the program ran changed nothing in it (and its failure was told already).
    if (m_prefsLoaded && !m_startFailed)
        m_prefs.SaveApp();
    m_movieEngine.DeleteControllers();
    if (SSequenceManager* sources = m_sequences.PeekSequenceManager())
        sources->CloseAll();
    // The catalogue and the user data are saved while the core (and its message dialog) is still
    // here, not later from the library part's destructor.
    m_library.DeleteManagers();
    MessagesShutDown = true;
    StopQuickTime();
    if (GetCore() == this)
        SetCore(nullptr);
    m_started = false;
}
