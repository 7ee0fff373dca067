#include "shell/WTonvaleApp.h"

#include "foundation/CUndoManager.h"
#include "foundation/SFileChooser.h"
#include "foundation/SInstanceHandOver.h"
#include "foundation/SSystemServices.h"
#include "foundation/SWaitCursor.h"
#include "foundation/ui/WPainterDrawContext.h"
#include "foundation/ui/WWindowRef.h"
#include "library/SLibraryManager.h"
#include "media/SMediaLayer.h"
#include "media/SMovie.h"
#include "model/SDocumentCommandCodes.h"
#include "shell/SApplication.h"
#include "shell/SHandOverQueue.h"
#include "shell/SHostWindowSystem.h"
#include "shell/STonvaleCore.h"
#include "shell/SWindowPlacement.h"
#include "shell/WEventLoopPump.h"
#include "shell/ui/WAppWindows.h"
#include "shell/ui/WTunaraBlockFrm.h"
#include "shell/ui/WCommandActions.h"
#include "shell/ui/WExportWindows.h"
#include "shell/ui/WFileDialogs.h"
#include "shell/ui/WHTMLDlg.h"
#include "shell/ui/WKeyStateService.h"
#include "shell/ui/WLibraryDialogRunner.h"
#include "shell/ui/WTunaraMainFrame.h"
#include "shell/ui/WMessageBoxes.h"
#include "shell/ui/WTunaraMovieFrm.h"
#include "shell/ui/WPictures.h"
#include "shell/ui/WQTProgressBox.h"
#include "shell/ui/WSplashWindow.h"
#include "shell/ui/WTunaraTimelineFrm.h"
#include "shell/ui/WWindowOpeners.h"
#include "timeline/ui/WTimelineDialogs.h"
#include "timeline/ui/WTunaraMovieView.h"
#include "updates/ui/WUpdateDlg.h"

#include <QApplication>
#include <QCursor>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyleHints>
#include <QTimer>

#include <future>
#include <memory>

namespace {

const char* const kAppTitle = "Tunara Pro";

QRect ToQRect(const SRect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace

WTonvaleApp::WTonvaleApp(WTunaraMainFrame& frame, WDocumentDialogs& dialogs, STonvaleCore& core)
    : m_frame(frame), m_dialogs(dialogs), m_core(core)
{
    QObject::connect(frame.Client(), &QMdiArea::subWindowActivated, &m_guard, [this] { UpdateMainTitle(); });
}

WTonvaleApp::~WTonvaleApp()
{
    for (AppCommandId id : m_handled)
        m_frame.Router().Forget(id);
}

void WTonvaleApp::MakeApplication()
{
    m_app = std::make_unique<SApplication>(*this);
}

void WTonvaleApp::CreateChildFrames()
{
    m_movie = new WTunaraMovieFrm(*m_frame.Client(), m_core.GetPrefs());
    m_blocks = new WTunaraBlockFrm(*m_frame.Client(), m_frame.Router(), m_core.GetSequenceManagerCore(), m_core.GetPrefs());
    QObject::connect(m_movie, &QObject::destroyed, &m_guard, [this] { m_movie = nullptr; });
    QObject::connect(m_blocks, &QObject::destroyed, &m_guard, [this] { m_blocks = nullptr; });
    // A right click in the Blocks window opens its menu owned by the main window, one in the Movie
    // window Choose Movie's owned by the movie view; their commands go the menu bar's way.
    m_blocks->SetContextMenuHandler(
        [this](int menu, QPoint at) { m_frame.Actions().PopupContextMenu(menu, &m_frame, at); });
    m_movie->SetContextMenuHandler([this](int menu, QPoint at) {
        if (m_movie)
            m_frame.Actions().PopupContextMenu(menu, &m_movie->View(), at);
    });
}

void WTonvaleApp::PlaceChildFrames()
{
    for (WTunaraMDIChildFrm* child : {static_cast<WTunaraMDIChildFrm*>(m_movie), static_cast<WTunaraMDIChildFrm*>(m_blocks),
                               static_cast<WTunaraMDIChildFrm*>(m_timeline)})
        if (child) {
            child->Place();
            child->show();
        }
}

void WTonvaleApp::Handle(AppCommandId id, SCommandRouter::Run run, SCommandRouter::State state)
{
    m_frame.Router().Handle(id, std::move(run), std::move(state));
    m_handled.push_back(id);
}

bool WTonvaleApp::CreateTimelineWindow(WSequenceDoc& project)
{
    m_timeline = new WTunaraTimelineFrm(*m_frame.Client(), m_frame.Router(), m_frame.Actions(), m_core.GetSequenceManagerCore(),
                                        m_core.GetPrefs());
    QObject::connect(m_timeline, &QObject::destroyed, &m_guard, [this, made = m_timeline] {
        if (m_timeline == made)
            m_timeline = nullptr;
    });
    m_timeline->SetVideoWindow(m_movie ? m_movie->GetVideoWindow() : nullptr);
    project.GetTimelineDocument().SetDialogs(&m_dialogs);
    project.GetBlockingDocument().SetDialogs(&m_dialogs);
    if (m_frame.isVisible()) {
        m_timeline->Place();
        m_timeline->show();
    }
    return true;
}

void WTonvaleApp::DestroyTimelineWindow()
{
    if (m_timeline)
        m_timeline->Retire();
    m_timeline = nullptr;
    UpdateMainTitle();
}

void WTonvaleApp::SetTimelineEditMode(int32_t mode)
{
    if (m_timeline)
        m_timeline->SetEditMode(mode);
}

int WTonvaleApp::AskYesNoCancel(const std::string& text)
{
    QWidget* owner = m_timeline ? static_cast<QWidget*>(m_timeline) : &m_frame;
    switch (QMessageBox::question(owner, WSequenceDoc::kQuestionCaption, QString::fromStdString(text),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return kYes;
    case QMessageBox::No:
        return kNo;
    default:
        return kCancel;
    }
}

bool WTonvaleApp::AskOkCancel(const std::string& text)
{
    return QMessageBox::question(&m_frame, kAppTitle, QString::fromStdString(text),
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void WTonvaleApp::ShowFailure(const std::string& text)
{
    QMessageBox::warning(&m_frame, kAppTitle, QString::fromStdString(text));
}

SWindowRef WTonvaleApp::DialogOwner()
{
    return WWindowRef::Of(&m_frame);
}

void WTonvaleApp::HideBlocksWindow()
{
    if (m_blocks)
        m_blocks->hide();
}

void WTonvaleApp::ActivateMovieWindow()
{
    if (m_movie && m_movie->isVisible())
        m_frame.Client()->setActiveSubWindow(m_movie);
}

void WTonvaleApp::RestoreMovieWindow()
{
    if (m_movie)
        m_movie->RestoreAndActivate();
}

void WTonvaleApp::RestoreBlocksWindow()
{
    if (m_blocks)
        m_blocks->RestoreAndActivate();
}

void WTonvaleApp::ActivateTimelineWindow()
{
    if (m_timeline)
        m_timeline->RestoreAndActivate();
}

void WTonvaleApp::TitleChanged(const std::string& title)
{
    if (m_timeline)
        m_timeline->setWindowTitle(QString::fromStdString(title));
    UpdateMainTitle();
}

void WTonvaleApp::RecentFilesChanged()
{
    m_frame.Actions().SetRecentFiles(m_app->RecentFiles().GetFiles());
}

void WTonvaleApp::RunStartupOffers()
{
    m_core.RunStartupOffers(WWindowRef::Of(&m_frame));
}

void WTonvaleApp::HideSplash()
{
    if (WSplashWindow* splash = WSplashWindow::Current())
        splash->Hide();
}

void WTonvaleApp::UpdateMainTitle()
{
    // The open project names the main window whichever child is active: the user always sees
    // which project the commands work on.
    QString document;
    if (WSequenceDoc* project = Project())
        document = QString::fromStdString(project->GetTitle());
    m_frame.setWindowTitle(document.isEmpty() ? QString(kAppTitle) : QString(kAppTitle) + " - " + document);
}

bool WTonvaleApp::PlayheadCommandsEnabled()
{
    WSequenceDoc* project = Project();
    if (!project)
        return false;
    SSequence* sequence = project->GetCurrentDocument().GetSequence();
    const EAppWindow active = m_frame.ActiveWindow();
    return sequence && sequence->GetMovie() && active != EAppWindow::kNone && active != EAppWindow::kBlocks;
}

void WTonvaleApp::RegisterCommands()
{
    SCommandRouter& router = m_frame.Router();
    const auto project = [this] { return Project(); };
    Handle(kCommandNewProject, [this] { m_app->NewProject(); });
    Handle(kCommandCloseProject, [this] { m_app->NewProject(); });
    Handle(kCommandOpenProject, [this] { m_app->OpenProject(); });
    for (const bool saveAs : {false, true}) {
        Handle(
            saveAs ? kCommandSaveProjectAs : kCommandSaveProject,
            [project, saveAs] {
                if (WSequenceDoc* p = project())
                    saveAs ? p->SaveAs() : p->Save();
            },
            [project, saveAs](SCommandState& s) {
                WSequenceDoc* p = project();
                s.enabled = p && p->CanSave(saveAs);
                s.text = SaveMenuText(saveAs, p && p->GetEditMode() == SSeqDocPackage::kModeBlocking);
            });
    }
    Handle(kCommandRevert, [this] { m_app->Revert(); }, [this](SCommandState& s) { s.enabled = m_app->CanRevert(); });
    Handle(kCommandImportAudio, [this] { m_app->ImportAudio(); });
    Handle(
        kCommandChooseMovie,
        [project] {
            if (WSequenceDoc* p = project())
                p->GetCurrentDocument().ImportMovie(nullptr);
        },
        [project](SCommandState& s) {
            WSequenceDoc* p = project();
            s.enabled = p && p->GetEditMode() != SSeqDocPackage::kModeBlocking;
        });
    for (int i = 0; i < kRecentFileCount; ++i)
        Handle(AppCommandId(kCommandRecentFile + i), [this, i] { m_app->OpenRecentFile(size_t(i)); },
                      [this, i](SCommandState& s) { s.enabled = size_t(i) < m_app->RecentFiles().GetFiles().size(); });
    for (const bool redo : {false, true}) {
        Handle(
            redo ? kCommandRedo : kCommandUndo,
            [project, redo] {
                WSequenceDoc* p = project();
                if (!p)
                    return;
                CUndoManager& undo = GetUndoManager();
                const SUndoOwner owner = p->GetCurrentDocument().GetUndoOwner();
                redo ? undo.Redo(owner, 1) : undo.Undo(owner, 1, true);
            },
            [project, redo](SCommandState& s) {
                WSequenceDoc* p = project();
                CUndoManager& undo = GetUndoManager();
                const SUndoOwner owner = p ? p->GetCurrentDocument().GetUndoOwner() : SUndoOwner();
                const bool can = p && (redo ? undo.CanRedo(owner, 1) : undo.CanUndo(owner, 1));
                s.enabled = can;
                s.text = UndoMenuText(redo, can, can ? undo.GetActionName(owner, redo, 0) : std::string());
            });
    }
    const auto playheadState = [this](SCommandState& s) { s.enabled = PlayheadCommandsEnabled(); };
    Handle(kCommandGoToTime, [&router] { router.DocumentCommand(kDocGoToTime); }, playheadState);
    Handle(kCommandGotoStart, [project] {
        if (WSequenceDoc* p = project())
            p->GetCurrentDocument().SetPlayhead(0, false, true);
    }, playheadState);
    Handle(kCommandStopAndRewind, [this, project, &router] {
        if (m_timeline && m_timeline->GetController())
            m_timeline->Stop();
        else
            router.DocumentCommand(kDocStop);
        if (WSequenceDoc* p = project())
            p->GetCurrentDocument().SetPlayhead(0, false, true);
    });
    Handle(kCommandWindowTimeline, [this] {
        if (m_timeline)
            m_timeline->RestoreAndActivate();
    });
    Handle(kCommandWindowBlocks, [this] { RestoreBlocksWindow(); });
    Handle(kCommandWindowMovie, [this] { RestoreMovieWindow(); });
    Handle(kCommandArrangeWindows, [this] {
        if (!m_movie)
            return;
        for (WTunaraMDIChildFrm* child : {static_cast<WTunaraMDIChildFrm*>(m_movie), static_cast<WTunaraMDIChildFrm*>(m_timeline),
                                   static_cast<WTunaraMDIChildFrm*>(m_blocks)})
            if (child)
                child->Arrange();
    });
}

namespace {

/** The services the process reaches through globals, installed for the run and restored after. */
struct StProcessServices
{
    WEventLoopPump pump;
    StMessagePump pumpInstalled{pump};
    StWaitCursorHooks waitCursor{[] { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); },
                                 [] { QApplication::restoreOverrideCursor(); }};
    WKeyStateService keyState;
    StClockService keyStateInstalled{keyState};
    StMouseButtonHook mouseButton{[] { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); }};
    StDoubleClickInterval doubleClick{[] { return int32_t(QGuiApplication::styleHints()->mouseDoubleClickInterval()); }};
    WFileDialogs fileDialogs;
    StFileDialogs fileDialogsInstalled{fileDialogs};
};

/** The core's dialogs and the media layer's progress box, for the whole run. */
struct WRunDialogs
{
    WMessageBoxes boxes;
    WLibraryDialogRunner library;
    WExportWindows exportWindows{SHostWindowSystem::NoHostWindows()};  // no host windows on this desktop
    WUpdateWindows updateWindows{[](SHTMLDlgBase& page) {
        SHTMLDlg(page).DoModal();  // delivered pages in the page dialog
    }};
    WQTProgressBox mediaProgress;
};

/** The timeline's markers dialog, given to the core for its lifetime. */
class StMarkersDialog
{
public:
    StMarkersDialog(STonvaleCore& core, SMarkersDialogHost& dialog) : m_core(core) { m_core.SetMarkersDialog(&dialog); }
    ~StMarkersDialog() { m_core.SetMarkersDialog(nullptr); }
    StMarkersDialog(const StMarkersDialog&) = delete;
    StMarkersDialog& operator=(const StMarkersDialog&) = delete;

private:
    STonvaleCore& m_core;
};

/** The program's Qt application, which counts how deep event deliveries are nested: 1 while the
    main loop delivers an event with nothing under it, more inside a modal window's loop or long work
    that lets events through from inside an event. */
class WTunaraQtApplication final : public QApplication
{
public:
    WTunaraQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

    static int EventDepth() { return s_depth; }

    bool notify(QObject* receiver, QEvent* event) override
    {
        struct StDepth
        {
            StDepth() { ++s_depth; }
            ~StDepth() { --s_depth; }
        } depth;
        return QApplication::notify(receiver, event);
    }

private:
    static inline int s_depth = 0;
};

/** Files handed over by later starts while this object lives: the window comes to the front at
    once, and the files are opened one at a time when nothing is under way (SHandOverQueue). */
class WHandOverReceiver
{
public:
    WHandOverReceiver(WTunaraMainFrame& frame, WTonvaleApp& windows) : m_frame(frame), m_windows(windows)
    {
        // Hand-overs still coming in are read again every few milliseconds: the server never
        // waits for a peer, so a peer that sends nothing cannot hold this thread.
        m_coming.setSingleShot(true);
        m_coming.setInterval(10);
        m_opening.setSingleShot(true);
        if (m_server.Listen() != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(m_server.Descriptor(), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &frame, [this] { Serve(); });
        QObject::connect(&m_coming, &QTimer::timeout, &frame, [this] { Serve(); });
        QObject::connect(&m_opening, &QTimer::timeout, &frame, [this] { OpenNext(); });
    }

    /** The start-up is over and the main loop is about to run: waiting files may open from now on. */
    void StartOpening()
    {
        m_started = true;
        ScheduleOpen(0);
    }

private:
    /** Reads what has come in (in any loop: it only queues) and schedules the opening. */
    void Serve()
    {
        for (const std::string& file : m_server.TakeHandOvers()) {
            if (m_frame.isMinimized())
                m_frame.showNormal();
            m_frame.raise();
            m_frame.activateWindow();
            if (!file.empty())
                m_queue.Add(file);
        }
        if (m_server.HasPendingPeers())
            m_coming.start();
        ScheduleOpen(0);
    }

    /** Nothing under way: the main loop's own event, no modal window up. */
    bool IsQuiet() const
    {
        return m_started && WTunaraQtApplication::EventDepth() == 1 && QApplication::activeModalWidget() == nullptr;
    }

    void ScheduleOpen(int milliseconds)
    {
        if (m_queue.HasWaiting() && !m_opening.isActive())
            m_opening.start(milliseconds);
    }

    void OpenNext()
    {
        const bool quiet = IsQuiet();
        const bool more = m_queue.OpenNext(
            quiet, [this](const std::string& file) { m_windows.App().OpenHandedOverFile(file); },
            [this](size_t dropped) { m_windows.ShowFailure(SHandOverQueue::DroppedText(dropped)); });
        // The next file after this one's open has unwound; while something is under way, another
        // look at the main window's pace.
        if (more)
            ScheduleOpen(quiet ? 0 : 100);
    }

    WTunaraMainFrame& m_frame;
    WTonvaleApp& m_windows;
    SInstanceServer m_server;
    SHandOverQueue m_queue;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_coming;
    QTimer m_opening;
    bool m_started = false;
};

/** The file named on the command line, in its stored letter case; empty without one. */
std::string CommandLineFile(int argc, char** argv)
{
    return argc > 1 && argv[1] ? GetLongPathCase(argv[1]) : std::string();
}

void NameApplication()
{
    QApplication::setApplicationName(kAppTitle);
    QApplication::setOrganizationName("Tonvale Software");
    QApplication::setWindowIcon(GetAppIcon());
}

/** Start-up step 2: the core's first two stages (a missing string database is not fatal). 0, or
    the failure's code once the core is shut down again. */
int StartCore(STonvaleCore& core, WRunDialogs& dialogs)
{
    core.SetMessageBoxes(&dialogs.boxes);
    core.SetLibraryDialogs(&dialogs.library);
    core.SetExportWindows(&dialogs.exportWindows);
    core.SetUpdateWindows(&dialogs.updateWindows);
    core.StartStage1();
    const int code = core.StartStage2();
    if (code != 0)
        core.Shutdown();
    return code;
}

/** The timeline's small dialogs: go to, fade options and the movie question. */
void ConnectTimelineDialogs(WDocumentDialogs& documentDialogs, WTimelineDialogs& timelineDialogs)
{
    documentDialogs.goTo = [&timelineDialogs](const std::string& prompt, int32_t& time) {
        return timelineDialogs.RunGoTo(prompt, time);
    };
    documentDialogs.goToDlg = [&timelineDialogs](SGoToDlg& dialog) { return timelineDialogs.RunGoToDlg(dialog); };
    documentDialogs.blockProperties = [&timelineDialogs](SSequenceDocument& document, SElementBasic& element) {
        return timelineDialogs.RunBlockProperties(document, element);
    };
    documentDialogs.blockPropertiesDlg = [&timelineDialogs](SBlockPropertiesDlg& dialog) {
        return timelineDialogs.RunBlockPropertiesDlg(dialog);
    };
    documentDialogs.askReplaceMovie = [&timelineDialogs] { return timelineDialogs.AskReplaceMovie(); };
}

/** Start-up step 9: the main frame placed from its saved rectangle. */
void PlaceMainFrame(WTunaraMainFrame& frame, const SPrefsApp& prefs)
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        frame.setGeometry(ToQRect(PlaceMainWindow(prefs.ApR1, ToSRect(screen->availableGeometry()))));
}

/** The application's rules behind the main frame: its commands, recent files, hooks and status. */
void ConnectApplication(WTunaraMainFrame& frame, WTonvaleApp& windows, STonvaleCore& core)
{
    windows.MakeApplication();
    windows.RegisterCommands();
    windows.RecentFilesChanged();
    frame.SetCurrentDocumentHook([&windows]() -> SSequenceDocument* {
        WSequenceDoc* project = windows.Project();
        return project ? &project->GetCurrentDocument() : nullptr;
    });
    frame.SetTickHook([&windows] {
        if (WTunaraTimelineFrm* timeline = windows.Timeline())
            timeline->OnIdleUpdate();
    });
    frame.SetCloseQuestion([&windows] {
        windows.App().CloseProject();
        return windows.Project() == nullptr;
    });
    core.SetStatusSink([&windows](const std::string* text, int percent) {
        if (WTunaraTimelineFrm* timeline = windows.Timeline()) {
            if (text)
                timeline->SetStatusText(*text);
            timeline->SetStatusProgress(percent);
        }
    });
}

/** The splash window's picture, read on another thread while the start-up goes on up to the splash
    (its reading is a good part of the time the splash takes to show). */
std::future<QImage> ReadSplashPicture()
{
    return std::async(std::launch::async, [] { return LoadPicture(WSplashWindow::kPictureId); });
}

/** Start-up step 12: the splash window, current until it goes, showing the core's status. The
    main window's shut-down deletes it if it is still there, before the core ends. */
QPointer<WSplashWindow> ShowSplash(STonvaleCore& core, std::future<QImage>& picture)
{
    QPointer<WSplashWindow> splash = new WSplashWindow(core, picture.get());
    splash->Show();
    return splash;
}

/** Start-up step 13: local updates; the project an update left to open, or empty. */
std::string InstallLocalUpdates(WTunaraMainFrame& frame, STonvaleCore& core)
{
    SUpdateManager* updates = core.GetUpdateCore().GetUpdateManager();
    if (!updates)
        return std::string();
    updates->CheckForUpdates(WWindowRef::Of(&frame));
    return SApplication::UpdateProjectToOpen();
}

/** Start-up step 15: the Movie and Blocks windows, then the main window. */
void ShowWindows(WTunaraMainFrame& frame, WTonvaleApp& windows)
{
    windows.CreateChildFrames();
    frame.show();
    windows.PlaceChildFrames();
}

/** Steps 16 to 22 (the command line, the update reminder, the first start's or the installation's
    requests, the splash asked to go, the project left by an update), then the main loop. The
    program's exit code. */
int FinishStartUpAndRun(WTunaraMainFrame& frame, WTonvaleApp& windows, WHandOverReceiver& handOvers,
                        const std::string& commandLineFile, const std::string& projectToOpen,
                        const std::function<void(QMainWindow&)>& onShown)
{
    if (!windows.App().FinishStartUp(commandLineFile, projectToOpen))
        return 1;
    handOvers.StartOpening();
    if (onShown)
        QTimer::singleShot(0, &frame, [&frame, &onShown] { onShown(frame); });
    return QApplication::exec();
}

/** Shut-down of the main window: the splash and the core's window sinks go, the main window's
    rectangle is kept for the App record written at shut-down, the project goes without questions. */
void CloseMainWindow(WTunaraMainFrame& frame, WTonvaleApp& windows, STonvaleCore& core, QPointer<WSplashWindow> splash)
{
    delete splash.data();  // still waiting for its minimum time when the program ends
    core.SetStatusSink({});
    const SRect placed = ToSRect(frame.frameGeometry());
    if (!frame.isMinimized() && IsMainWindowRectWorthSaving(placed))
        core.GetPrefs().GetAppPrefs().ApR1 = ToSRect(frame.geometry());
    windows.App().DiscardProject();
}

/** Start-up steps 9 to 22, the main loop and the main window's shut-down. The exit code. */
int RunMainWindow(STonvaleCore& core, WRunDialogs& dialogs, const std::string& commandLineFile,
                  std::future<QImage>& splashPicture, const std::function<void(QMainWindow&)>& onShown)
{
    WTunaraMainFrame frame(core);
    WDocumentDialogs documentDialogs;
    RegisterDocumentDialogs(documentDialogs, frame, core.GetLibraryCore(), core.GetSequenceManagerCore());
    WTimelineDialogs timelineDialogs(&frame);
    ConnectTimelineDialogs(documentDialogs, timelineDialogs);
    const StMarkersDialog markersDialog(core, timelineDialogs);
    WTonvaleApp windows(frame, documentDialogs, core);
    PlaceMainFrame(frame, core.GetPrefs().GetAppPrefs());
    // 10. The media layer's progress box; 11. the catalogue and the update manager.
    const StProgressTarget mediaProgress(dialogs.mediaProgress);
    if (!core.StartStage3())
        return 1;
    ConnectApplication(frame, windows, core);
    const QPointer<WSplashWindow> splash = ShowSplash(core, splashPicture);
    const std::string projectToOpen = InstallLocalUpdates(frame, core);
    // 14. The libraries of the mounted volumes, before a project of the command line needs them.
    core.BringLibrariesOnline();
    ShowWindows(frame, windows);
    WHandOverReceiver handOvers(frame, windows);
    const int result = FinishStartUpAndRun(frame, windows, handOvers, commandLineFile, projectToOpen, onShown);
    CloseMainWindow(frame, windows, core, splash);
    return result;
}

} // namespace

int RunTunaraApp(int argc, char** argv, std::function<void(QMainWindow&)> onShown)
{
    // 1. A second start hands its file (or none) to the running instance and ends; a file the
    // running one does not take is opened here.
    const std::string commandLineFile = CommandLineFile(argc, argv);
    if (const SStartHandOver handOver = HandOverAtStart(commandLineFile); handOver != SStartHandOver::kRunHere)
        return handOver == SStartHandOver::kHandedOver ? 0 : 1;

    WTunaraQtApplication qtApp(argc, argv);
    NameApplication();
    const StProcessServices services;
    WRunDialogs dialogs;
    auto core = std::make_unique<STonvaleCore>();
    if (const int code = StartCore(*core, dialogs); code != 0)
        return code;
    // Read while the drawing strip, the main frame and the core's third stage are made.
    std::future<QImage> splashPicture = ReadSplashPicture();
    int result = 0;
    {
        // 3. The undo manager; 4. the drawing strip.
        CUndoManager undo;
        const StUndoManager undoInstalled(undo);
        LoadDrawBitmaps();
        result = RunMainWindow(*core, dialogs, commandLineFile, splashPicture, onShown);
    }
    core->Shutdown();
    core.reset();
    return result;
}
