// Where the program's windows and dialogs are hooked to what opens them: the menu commands that
// open a window (one line each in RegisterWindowOpeners) and the dialogs a sequence document runs
// while it executes a command (one line each in RegisterDocumentDialogs).
#pragma once

#include "model/SAssistantDlg.h"
#include "model/SDocumentDialogs.h"
#include "model/SMusicFinderDlg.h"

#include <functional>

class SCommandRouter;
class SLibraryCore;
class SSequenceManagerCore;
class STonvaleCore;
class QWidget;

/** The dialogs of the sequence documents, each forwarded to the window that implements it; a
    dialog nobody registered answers as cancelled. The dialog objects (SGoToDlg,
    SBlockPropertiesDlg, SAssistantDlg, SMusicFinderDlg) built on it show through the same windows. */
class WDocumentDialogs : public SDocumentDialogs
{
public:
    std::function<bool(const std::string&, int32_t&)> goTo;
    std::function<bool(SGoToDlg&)> goToDlg;
    std::function<bool(SSequenceDocument&, SElementBasic&)> blockProperties;
    std::function<bool(SBlockPropertiesDlg&)> blockPropertiesDlg;
    std::function<bool(SAssistantDlg&, SCueInfo&)> searchWizard;
    std::function<bool(SMusicFinderDlg&)> musicFinder;
    std::function<int()> askReplaceMovie;

    bool RunGoTo(const std::string& prompt, int32_t& time) override { return goTo && goTo(prompt, time); }
    bool RunGoToDlg(SGoToDlg& dialog) override { return goToDlg && goToDlg(dialog); }
    bool RunBlockProperties(SSequenceDocument& document, SElementBasic& element) override
    {
        return blockProperties && blockProperties(document, element);
    }
    bool RunBlockPropertiesDlg(SBlockPropertiesDlg& dialog) override
    {
        return blockPropertiesDlg && blockPropertiesDlg(dialog);
    }
    bool RunSearchWizard(SAssistantDlg& dialog, SCueInfo& cue) override
    {
        return searchWizard && searchWizard(dialog, cue);
    }
    bool RunMusicFinder(SMusicFinderDlg& dialog) override { return musicFinder && musicFinder(dialog); }
    int AskReplaceMovie() override { return askReplaceMovie ? askReplaceMovie() : kCancelReplace; }
};

/** The commands that open a window or dialog over the core's parts, with the main window as their
    parent. The update check does nothing until the core has made its update manager. */
void RegisterWindowOpeners(SCommandRouter& router, QWidget& mainWindow, STonvaleCore& core);
/** The dialogs the sequence documents run; the finder and the wizard search the library's
    catalogue (none until the library's managers are made) and open cues as sources of `sources`. */
void RegisterDocumentDialogs(WDocumentDialogs& dialogs, QWidget& mainWindow, SLibraryCore& library,
                             SSequenceManagerCore& sources);
