#include "shell/SAppCommands.h"

#include <algorithm>

namespace {

using R = ECommandReach;
using E = ECommandRule;

std::vector<SAppCommand> MakeCommands()
{
    return {
        // File
        {kCmdNewProject, "&New Project\tCtrl+N", {"Ctrl+N", "Ctrl+F4"}, R::kAnywhere, E::kEnabled},
        {kCmdOpenProject, "&Open Project...\tCtrl+O", {"Ctrl+O"}, R::kAnywhere, E::kEnabled},
        {kCmdSaveProject, "&Save Project\tCtrl+S", {"Ctrl+S"}, R::kAnywhere, E::kHandler},
        {kCmdSaveProjectAs, "Save Project &As...", {}, R::kAnywhere, E::kHandler},
        {kCmdRevert, "&Revert to Saved...", {}, R::kAnywhere, E::kHandler},
        {kCmdCloseProject, "&Close Project\tCtrl+W", {"Ctrl+W"}, R::kAnywhere, E::kEnabled},
        {kCmdCloseFile, "Close File", {}, R::kBlocksActive, E::kHandler},
        {kCmdImportAudio, "&Import Audio...\tCtrl+I", {"Ctrl+I"}, R::kAnywhere, E::kEnabled},
        {kCmdExport, "Export Soundtrack/Movie...\tCtrl+E", {"Ctrl+E"}, R::kAnywhere, E::kDocumentState, 1100},
        {kCmdChooseMovie, "Choose Movie...\tCtrl+Y", {"Ctrl+Y"}, R::kAnywhere, E::kHandler},
        {kCmdImportAudioCD, "Import Audio CD...\tCtrl+Shift+I", {"Ctrl+Shift+I"}, R::kAnywhere, E::kHandler},
        {kCmdRecentFile, "Recent File", {}, R::kAnywhere, E::kHandler},
        {kCmdExit, "E&xit\tAlt+F4", {}, R::kAnywhere, E::kEnabled},
        // Edit
        {kCmdUndo, "&Undo\tCtrl+Z", {"Ctrl+Z"}, R::kAnywhere, E::kHandler},
        {kCmdRedo, "&Redo\tCtrl+Shift+Z", {"Ctrl+Shift+Z"}, R::kAnywhere, E::kHandler},
        {kCmdCut, "Cu&t\tCtrl+X", {"Ctrl+X"}, R::kTimelineActive, E::kDocumentState, 12},
        {kCmdCopy, "&Copy\tCtrl+C", {"Ctrl+C", "Ctrl+Ins"}, R::kTimelineActive, E::kDocumentState, 13},
        {kCmdPaste, "&Paste\tCtrl+V", {"Ctrl+V", "Shift+Ins"}, R::kTimelineActive, E::kDocumentState, 14},
        {kCmdDuplicate, "&Duplicate\tCtrl+D", {"Ctrl+D"}, R::kTimelineActive, E::kDocumentState, 1221},
        {kCmdDelete, "De&lete\tDelete", {"Backspace"}, R::kTimelineActive, E::kDocumentState, 15, false, true},
        {kCmdRippleDelete, "&Ripple Delete\tShift+Delete", {"Shift+Del"}, R::kTimelineActive, E::kDocumentState, 1222},
        {kCmdCloseGaps, "Close &Gaps\tCtrl+Shift+G", {"Ctrl+Shift+G"}, R::kTimelineActive, E::kDocumentState, 1249},
        {kCmdSelectAll, "Select &All\tCtrl+A", {"Ctrl+A"}, R::kTimelineActive, E::kDocumentState, 16},
        {kCmdSelectToEnd, "Select To &End\tCtrl+Shift+A", {"Ctrl+Shift+A", "Shift+End", "Ctrl+Shift+End"},
         R::kTimelineActive, E::kDocumentState, 1220},
        // View
        {kCmdZoomIn, "Zoom In\t+", {"=", "Alt+=", "Num++"}, R::kTimelineWindow, E::kHandler, 0, false, false, "Zoom In"},
        {kCmdZoomOut, "Zoom Out\t-", {"-", "Alt+-", "Num+-"}, R::kTimelineWindow, E::kHandler, 0, false, false, "Zoom Out"},
        {kCmdZoomSelection, "Zoom Selection\tCtrl + +", {"Ctrl+="}, R::kTimelineWindow, E::kHandler},
        {kCmdZoomAll, "Zoom All\tCtrl + -", {"Ctrl+-"}, R::kTimelineWindow, E::kHandler},
        {kCmdWaveDisplay, "Wave Display", {}, R::kTimelineWindow, E::kHandler},
        {kCmdVolumeDisplay, "Volume Display", {}, R::kTimelineWindow, E::kHandler},
        {kCmdGridEnable, "Grid Enable", {}, R::kTimelineWindow, E::kHandler},
        {kCmdRepeatPlay, "Repeat Play", {}, R::kTimelineWindow, E::kHandler, 1254},
        {kCmdScrollDuringPlayback, "Scroll During Playback", {}, R::kTimelineWindow, E::kHandler},
        {kCmdOptions, "Options...\tCtrl+;", {"Ctrl+;"}, R::kAnywhere, E::kEnabled},
        // Timeline
        {kCmdAssistant, "&Assistant...\tCtrl+H", {"Ctrl+H"}, R::kAnywhere, E::kDocumentState, 1800, false, false, "Assistant"},
        {kCmdCorvio, "&Corvio...\tCtrl+M", {"Ctrl+M"}, R::kAnywhere, E::kDocumentState, 1802, false, false, "Corvio"},
        {kCmdNudgeBackFrame, "Nudge &Back One Frame\t[", {"["}, R::kAnywhere, E::kNotInBlocks, 1235},
        {kCmdNudgeForwardFrame, "Nudge &Forward One Frame\t]", {"]"}, R::kAnywhere, E::kNotInBlocks, 1236},
        {kCmdNudgeBackHalfSecond, "Nudge Back 1/2 Second\tShift + [", {"{"}, R::kAnywhere, E::kEnabled, 1234},
        {kCmdNudgeForwardHalfSecond, "Nudge Forward 1/2 Second\tShift + ]", {"}"}, R::kAnywhere, E::kEnabled, 1239},
        {kCmdBackFrame, "Back One Frame\t[Left Arrow]", {"Left"}, R::kAnywhere, E::kEnabled, 9308, true},
        {kCmdForwardFrame, "Forward One Frame\t[Right Arrow]", {"Right"}, R::kAnywhere, E::kEnabled, 9309, true},
        {kCmdBackHalfSecond, "Back 1/2 Second\tShift + [Left Arrow]", {"Shift+Left"}, R::kAnywhere, E::kEnabled, 9310, true},
        {kCmdForwardHalfSecond, "Forward 1/2 Second\tShift + [Right Arrow]", {"Shift+Right"}, R::kAnywhere, E::kEnabled,
         9311, true},
        {kCmdGoToTime, "Go To Time...\tCtrl+G", {"Ctrl+G"}, R::kAnywhere, E::kHandler, 1007},
        {kCmdPlayFromStart, "Play from Start\t\\", {"\\"}, R::kTimelineActive, E::kEnabled, 1001, false, false,
         "Play from beginning"},
        {kCmdPlayStop, "Play/Stop\tSpace", {"Space"}, R::kTimelineActive, E::kEnabled, 1002, false, false, "Play"},
        {kCmdGotoStart, "Goto Start\tReturn", {}, R::kAnywhere, E::kHandler},
        {kCmdSkipBack, "Skip Back\tCtrl + [Left Arrow]", {"Ctrl+Left"}, R::kTimelineActive, E::kEnabled, 1004, true, false,
         "Move backward"},
        {kCmdSkipForward, "Skip Forward\tCtrl + [Right Arrow]", {"Ctrl+Right"}, R::kTimelineActive, E::kEnabled, 1005, true,
         false, "Move forward"},
        {kCmdFadeOptions, "Fade/Smooth Options...\tCtrl+F", {"Ctrl+F"}, R::kAnywhere, E::kNotInBlocks, 1230, false, false,
         "Fade options"},
        {kCmdFlexExtend, "Flex Extend\tCtrl+T", {"Ctrl+T"}, R::kAnywhere, E::kNotInBlocks, 1231, false, false, "Flex Extend"},
        {kCmdFlexRazor, "Flex Razor\tCtrl+Shift+R", {"Ctrl+Shift+R"}, R::kAnywhere, E::kNotInBlocks, 1233},
        {kCmdTrimStart, "Trim Start To Locator\t[Up Arrow]", {"Up"}, R::kAnywhere, E::kEnabled, 1247},
        {kCmdTrimEnd, "Trim End To Locator\t[Down Arrow]", {"Down"}, R::kAnywhere, E::kEnabled, 1248},
        {kCmdRazorAtLocator, "Razor At Locator\tCtrl+R", {"Ctrl+R"}, R::kAnywhere, E::kNotInBlocks, 1237, false, false,
         "Razor Block"},
        {kCmdJoinBlocks, "Join Blocks\tCtrl+J", {"Ctrl+J"}, R::kAnywhere, E::kNotInBlocks, 1246},
        {kCmdAddPlaceholder, "Add Placeholder", {}, R::kAnywhere, E::kEnabled, 1260},
        {kCmdAddMarker, "Add Marker\tCtrl+K", {"Ctrl+K"}, R::kAnywhere, E::kDocumentState, 1240, false, false, "Add Marker"},
        {kCmdMarkerSettings, "Marker Settings...", {}, R::kAnywhere, E::kDocumentState, 1241},
        {kCmdSetGrid, "Set Grid", {}, R::kAnywhere, E::kNotInBlocks, 1244},
        {kCmdAlignGrid, "Align Grid", {}, R::kAnywhere, E::kNotInBlocks, 1245},
        {kCmdGridRazorOne, "Grid Razor One Block", {}, R::kAnywhere, E::kNotInBlocks, 1242},
        {kCmdGridRazorSelected, "Grid Razor Selected", {}, R::kAnywhere, E::kNotInBlocks, 1243},
        // Window
        {kCmdWindowTimeline, "&Timeline\tCtrl+1", {"Ctrl+1"}, R::kAnywhere, E::kEnabled},
        {kCmdWindowBlocks, "&Blocks\tCtrl+2", {"Ctrl+2"}, R::kAnywhere, E::kEnabled},
        {kCmdWindowMovie, "&Movie\tCtrl+3", {"Ctrl+3"}, R::kAnywhere, E::kEnabled},
        {kCmdArrangeWindows, "&Arrange Windows\tCtrl+4", {"Ctrl+4"}, R::kAnywhere, E::kEnabled},
        // Help
        {kCmdHelp, "Tunara Pro &Help\tF1", {}, R::kAnywhere, E::kEnabled},
        {kCmdWeb, "Tunara Pro &Web", {}, R::kAnywhere, E::kEnabled},
        {kCmdRebuildDatabase, "Rebuild Tonvale Database", {}, R::kAnywhere, E::kEnabled},
        {kCmdUpdateCheck, "Library Update Check...", {}, R::kAnywhere, E::kEnabled},
        {kCmdAbout, "&About Tunara Pro...", {}, R::kAnywhere, E::kEnabled},
        // Keys and buttons without a menu item
        {kCmdDeleteKey, nullptr, {"Del"}, R::kTimelineActive, E::kEnabled, 15, false, true},
        {kCmdStopAndRewind, nullptr, {"Return"}, R::kAnywhere, E::kEnabled},
        {kCmdStop, nullptr, {}, R::kTimelineActive, E::kEnabled, 1000, false, false, "Stop"},
        {kCmdHelpKey, nullptr, {"F1"}, R::kAnywhere, E::kEnabled},
        {kCmdHelpShiftKey, nullptr, {"Shift+F1"}, R::kAnywhere, E::kEnabled},
        {kCmdNextPane, nullptr, {"F6"}, R::kBlocksActive, E::kEnabled},
        {kCmdPreviousPane, nullptr, {"Shift+F6"}, R::kBlocksActive, E::kEnabled},
    };
}

SMenuEntry Cmd(AppCommandId id, const char* text = nullptr)
{
    return {SMenuEntry::kCommand, id, text, {}};
}

SMenuEntry Sep()
{
    return {SMenuEntry::kSeparator, 0, nullptr, {}};
}

SMenuEntry Sub(const char* title, std::vector<SMenuEntry> entries)
{
    return {SMenuEntry::kSubmenu, 0, title, std::move(entries)};
}

std::vector<SMenuEntry> MakeMainMenu()
{
    return {
        Sub("&File", {Cmd(kCmdNewProject), Cmd(kCmdOpenProject), Cmd(kCmdSaveProject), Cmd(kCmdSaveProjectAs),
                      Cmd(kCmdRevert), Cmd(kCmdCloseProject), Cmd(kCmdCloseFile), Sep(), Cmd(kCmdImportAudio),
                      Cmd(kCmdExport), Sep(), Cmd(kCmdChooseMovie), Cmd(kCmdImportAudioCD), Sep(),
                      {SMenuEntry::kRecentFiles, kCmdRecentFile, nullptr, {}}, Sep(), Cmd(kCmdExit)}),
        Sub("&Edit", {Cmd(kCmdUndo), Cmd(kCmdRedo), Sep(), Cmd(kCmdCut), Cmd(kCmdCopy), Cmd(kCmdPaste),
                      Cmd(kCmdDuplicate), Cmd(kCmdDelete), Cmd(kCmdRippleDelete), Cmd(kCmdCloseGaps), Sep(),
                      Cmd(kCmdSelectAll), Cmd(kCmdSelectToEnd)}),
        Sub("&View", {Cmd(kCmdZoomIn), Cmd(kCmdZoomOut), Cmd(kCmdZoomSelection), Cmd(kCmdZoomAll), Sep(),
                      Cmd(kCmdWaveDisplay), Cmd(kCmdVolumeDisplay), Cmd(kCmdGridEnable), Sep(), Cmd(kCmdRepeatPlay),
                      Cmd(kCmdScrollDuringPlayback), Sep(), Cmd(kCmdOptions)}),
        Sub("&Timeline",
            {Cmd(kCmdAssistant), Cmd(kCmdCorvio), Sep(),
             Sub("&Position", {Cmd(kCmdNudgeBackFrame), Cmd(kCmdNudgeForwardFrame), Cmd(kCmdNudgeBackHalfSecond),
                               Cmd(kCmdNudgeForwardHalfSecond), Sep(), Cmd(kCmdBackFrame), Cmd(kCmdForwardFrame),
                               Cmd(kCmdBackHalfSecond), Cmd(kCmdForwardHalfSecond), Sep(), Cmd(kCmdGoToTime)}),
             Sub("&Controls", {Cmd(kCmdPlayFromStart), Cmd(kCmdPlayStop), Cmd(kCmdGotoStart), Cmd(kCmdSkipBack),
                               Cmd(kCmdSkipForward)}),
             Sep(), Cmd(kCmdFadeOptions), Cmd(kCmdFlexExtend), Cmd(kCmdFlexRazor), Sep(), Cmd(kCmdTrimStart),
             Cmd(kCmdTrimEnd), Cmd(kCmdRazorAtLocator), Cmd(kCmdJoinBlocks), Sep(), Cmd(kCmdAddPlaceholder),
             Cmd(kCmdAddMarker), Cmd(kCmdMarkerSettings), Sep(), Cmd(kCmdSetGrid), Cmd(kCmdAlignGrid),
             Cmd(kCmdGridRazorOne), Cmd(kCmdGridRazorSelected)}),
        Sub("&Window", {Cmd(kCmdWindowTimeline), Cmd(kCmdWindowBlocks), Cmd(kCmdWindowMovie), Sep(),
                        Cmd(kCmdArrangeWindows)}),
        Sub("&Help", {Cmd(kCmdHelp), Cmd(kCmdWeb), Sep(), Cmd(kCmdRebuildDatabase), Cmd(kCmdUpdateCheck), Sep(),
                      Cmd(kCmdAbout)}),
    };
}

} // namespace

const std::vector<SAppCommand>& GetAppCommands()
{
    static const std::vector<SAppCommand> commands = MakeCommands();
    return commands;
}

const SAppCommand* FindAppCommand(AppCommandId id)
{
    if (id > kCmdRecentFile && id < kCmdRecentFile + kRecentFileCount)
        id = kCmdRecentFile;
    const auto& commands = GetAppCommands();
    const auto found = std::find_if(commands.begin(), commands.end(), [id](const SAppCommand& c) { return c.id == id; });
    return found == commands.end() ? nullptr : &*found;
}

const std::vector<SMenuEntry>& GetMainMenu()
{
    static const std::vector<SMenuEntry> menu = MakeMainMenu();
    return menu;
}

const SMenuEntry& GetContextMenu(int menu)
{
    static const SMenuEntry timeline =
        Sub("Timeline", {Cmd(kCmdAssistant, "Assistant...\tCtrl+H"), Cmd(kCmdCorvio, "&Corvio...\tCtrl+M"),
                         Cmd(kCmdCut), Cmd(kCmdCopy), Cmd(kCmdPaste), Cmd(kCmdDuplicate), Cmd(kCmdDelete),
                         Cmd(kCmdRippleDelete), Cmd(kCmdCloseGaps, "Close &Gaps"), Cmd(kCmdFadeOptions),
                         Cmd(kCmdFlexExtend), Cmd(kCmdExport, "Export...\tCtrl+E")});
    static const SMenuEntry blocks =
        Sub("Blocks", {Cmd(kCmdAssistant, "&Assistant...\tCtrl+H"), Cmd(kCmdCorvio, "Corvio...\tCtrl+M"),
                       Cmd(kCmdImportAudio, "Import Audio...\tCtrl+I"), Cmd(kCmdCloseFile, "Close File")});
    static const SMenuEntry movie = Sub("Movie", {Cmd(kCmdChooseMovie, "Choose Movie...\tCtrl+Y")});
    switch (menu) {
    case kMenuBlocks:
        return blocks;
    case kMenuMovie:
        return movie;
    default:
        return timeline;
    }
}

const std::vector<AppCommandId>& GetTimelineToolBar()
{
    static const std::vector<AppCommandId> buttons = {
        kCmdStop,      kCmdPlayFromStart, kCmdPlayStop,  kCmdSkipBack,      kCmdSkipForward, 0,
        kCmdZoomOut,   kCmdZoomIn,        0,             kCmdAddMarker,     kCmdFlexExtend,  kCmdRazorAtLocator,
        kCmdFadeOptions, 0,               kCmdAssistant, kCmdCorvio};
    return buttons;
}

std::string UndoMenuText(bool redo, bool can, const std::string& actionName)
{
    if (!can)
        return redo ? "Can't Redo" : "Can't Undo";
    return (redo ? "Redo " : "Undo ") + actionName + (redo ? "\tCtrl+Shift+Z" : "\tCtrl+Z");
}

std::string SaveMenuText(bool saveAs, bool blocking)
{
    if (saveAs)
        return blocking ? "Save Blocking &As..." : "Save Project &As...";
    return blocking ? "&Save Blocking\tCtrl+S" : "&Save Project\tCtrl+S";
}
