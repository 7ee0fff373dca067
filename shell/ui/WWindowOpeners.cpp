/*
 * Fills the command router and the document dialogs with lambdas that open windows over the main
 * window. The lambdas keep pointers and references to the main window, the core and its parts, so
 * these must outlive every use of the router and of the dialogs. Managers are fetched when a
 * lambda runs, not at registration, so registering may come before they are made.
 */
#include "foundation/ui/WWindowRef.h"
#include "shell/ui/WWindowOpeners.h"

#include "library/ui/WMusicFinderDlg.h"
#include "library/ui/WCorvioSheet.h"
#include "shell/SApplication.h"
#include "shell/SCommandRouter.h"
#include "shell/SFinderDocumentTarget.h"
#include "shell/STonvaleCore.h"
#include "shell/ui/WRipperDlg.h"
#include "shell/ui/WPRFSheet.h"
#include "shell/ui/WTunaraAboutDlg.h"
#include "updates/SUpdateManager.h"

#include <QWidget>

void RegisterWindowOpeners(SCommandRouter& router, QWidget& mainWindow, STonvaleCore& core)
{
    QWidget* parent = &mainWindow;
    STonvaleCore* running = &core;
    router.Handle(kCommandAbout, [parent] { WTunaraAboutDlg(parent).exec(); });
    // The second lambda supplies the command's enabled state: on while there is no application
    // object, otherwise whatever IsCDImportEnabled answers at that moment.
    router.Handle(kCommandImportAudioCD, [parent, running] {
                      RunImportCDCommand(running->GetMovieEngineCore(), running->GetSequenceManagerCore().GetSequenceManager(),
                                         parent);
                  },
                  [](SCommandState& state) { state.enabled = GetTheApp() == nullptr || GetTheApp()->IsCDImportEnabled(); });
    router.Handle(kCommandOptions, [parent, running] { WPRFSheet::RunOptions(*running, parent); });
    router.Handle(kCommandUpdateCheck, [parent, running] {
        if (SUpdateManager* updates = running->GetUpdateCore().GetUpdateManager())
            updates->RunUpdateDialog(WWindowRef::Of(parent));
    });
}

// Sets only musicFinder and searchWizard; the other dialogs stay as they were.
void RegisterDocumentDialogs(WDocumentDialogs& dialogs, QWidget& mainWindow, SLibraryCore& library,
                             SSequenceManagerCore& sources)
{
    QWidget* parent = &mainWindow;
    dialogs.musicFinder = [parent, &library, &sources](SMusicFinderDlg& dialog) {
        // The target lives on the stack for this one run, so the dialog must not keep its address
        // afterwards. A parent named by the dialog takes precedence over the main window.
        SFinderDocumentTarget target(sources, dialog.document);
        return RunMusicFinderDialog(library.GetLibraryManager(), &target, dialog,
                                    dialog.m_parent ? WWindowRef::Widget(dialog.m_parent) : parent);
    };
    dialogs.searchWizard = [parent, &library, &sources](SAssistantDlg& dialog, SCueInfo& cue) {
        SFinderDocumentTarget target(sources, dialog.document);
        return RunSearchWizardDialog(library.GetLibraryManager(), &target, cue,
                                     dialog.m_parent ? WWindowRef::Widget(dialog.m_parent) : parent);
    };
}
