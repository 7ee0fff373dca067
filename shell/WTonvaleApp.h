// The application: start-up, the main loop and shut-down. main() only calls RunTunaraApp, which
// makes the program's application object, WTonvaleApp: the program's windows around the
// application's rules (SApplication), the handlers of the commands that belong to no window, and
// the permanent Movie and Blocks windows with the project's Timeline window.
#pragma once

#include "shell/SApplication.h"
#include "shell/SCommandRouter.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMainWindow;
class STonvaleCore;
class WDocumentDialogs;
class WTunaraBlockFrm;
class WTunaraMainFrame;
class WTunaraMovieFrm;
class WTunaraTimelineFrm;

/** Runs the program with its command line; returns the process exit code. `onShown`, when given,
    is called once the main window is shown (a whole-program test uses it to drive the window). */
int RunTunaraApp(int argc, char** argv, std::function<void(QMainWindow&)> onShown = {});

/** The program's application object: its windows, for the application's rules it holds. */
class WTonvaleApp final : public SAppWindows
{
public:
    WTonvaleApp(WTunaraMainFrame& frame, WDocumentDialogs& dialogs, STonvaleCore& core);
    /** The commands that reach this object go with it. */
    ~WTonvaleApp() override;
    WTonvaleApp(const WTonvaleApp&) = delete;
    WTonvaleApp& operator=(const WTonvaleApp&) = delete;

    SApplication& App() { return *m_app; }
    /** Makes the application's rules (before any command can run). */
    void MakeApplication();
    /** The Timeline window of the project; none without a project. */
    WTunaraTimelineFrm* Timeline() const { return m_timeline; }
    /** The current project of the application: none without one. */
    WSequenceDoc* Project() const { return m_app ? m_app->GetCurrentProject() : nullptr; }

    /** Start-up step 15: the Movie window, then the Blocks window. */
    void CreateChildFrames();
    /** Places the child windows once the main window has its size. */
    void PlaceChildFrames();
    /** The handlers of the commands that belong to no window. */
    void RegisterCommands();
    /** The main window's title: the program's, with the open project's. */
    void UpdateMainTitle();

    // --- SAppWindows ----------------------------------------------------------------------------------
    bool CreateTimelineWindow(WSequenceDoc& project) override;
    void DestroyTimelineWindow() override;
    void SetTimelineEditMode(int32_t mode) override;
    int AskYesNoCancel(const std::string& text) override;
    bool AskOkCancel(const std::string& text) override;
    void ShowFailure(const std::string& text) override;
    SWindowRef DialogOwner() override;
    void HideBlocksWindow() override;
    void ActivateMovieWindow() override;
    void RestoreMovieWindow() override;
    void RestoreBlocksWindow() override;
    void ActivateTimelineWindow() override;
    void TitleChanged(const std::string& title) override;
    void RecentFilesChanged() override;
    void RunStartupOffers() override;
    void HideSplash() override;

private:
    /** Registers the program's handler of the id, forgotten again with this object. */
    void Handle(AppCommandId id, SCommandRouter::Run run, SCommandRouter::State state = {});
    /** The current document with the Timeline window, Goto Start's and Go To Time's state. */
    bool PlayheadCommandsEnabled();

    QObject m_guard;  // the context of its connections: they end with it
    WTunaraMainFrame& m_frame;
    WDocumentDialogs& m_dialogs;
    STonvaleCore& m_core;
    std::unique_ptr<SApplication> m_app;
    std::vector<AppCommandId> m_handled;
    WTunaraTimelineFrm* m_timeline = nullptr;
    WTunaraBlockFrm* m_blocks = nullptr;
    WTunaraMovieFrm* m_movie = nullptr;
};
