// The program's command vocabulary: every command id of the main window with its menu text, its keys,
// who answers it and when it is enabled, the layout of the main menu and of the three context menus,
// and the Timeline window's tool bar. GUI-free: the shell builds its menus, keys and tool bars from
// these tables (shell/ui/WCommandActions), and the router (SCommandRouter) runs the commands.
//
// Keys are written as Qt's portable key texts ("Ctrl+Shift+Z", "Num++"); a typed character is the
// character itself ("[", "{", "=").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** A command id of the main window (16 bits). */
using AppCommandId = uint16_t;

enum : AppCommandId {
    // File
    kCmdNewProject = 57600,
    kCmdOpenProject = 57601,
    kCmdSaveProject = 57603,
    kCmdSaveProjectAs = 57604,
    kCmdRevert = 32783,
    kCmdCloseProject = 32860,
    kCmdCloseFile = 32785,
    kCmdImportAudio = 32711,
    kCmdExport = 32786,
    kCmdChooseMovie = 32788,
    kCmdImportAudioCD = 32782,
    kCmdRecentFile = 57616,  // the first of the recent files; 57616 + n is the n-th after it
    kCmdExit = 57665,
    // Edit
    kCmdUndo = 57643,
    kCmdRedo = 57644,
    kCmdCut = 57635,
    kCmdCopy = 57634,
    kCmdPaste = 57637,
    kCmdDuplicate = 32791,
    kCmdDelete = 57632,
    kCmdDeleteKey = 32832,
    kCmdRippleDelete = 32857,
    kCmdCloseGaps = 32861,
    kCmdSelectAll = 32789,
    kCmdSelectToEnd = 32790,
    // View
    kCmdZoomIn = 32793,
    kCmdZoomOut = 32794,
    kCmdZoomSelection = 32795,
    kCmdZoomAll = 32796,
    kCmdWaveDisplay = 32798,
    kCmdVolumeDisplay = 32799,
    kCmdGridEnable = 32800,
    kCmdRepeatPlay = 32801,
    kCmdScrollDuringPlayback = 32802,
    kCmdOptions = 32821,
    // Timeline
    kCmdAssistant = 32807,
    kCmdCorvio = 32855,
    kCmdNudgeBackFrame = 32812,
    kCmdNudgeForwardFrame = 32813,
    kCmdNudgeBackHalfSecond = 32850,
    kCmdNudgeForwardHalfSecond = 32851,
    kCmdBackFrame = 32844,
    kCmdForwardFrame = 32845,
    kCmdBackHalfSecond = 32848,
    kCmdForwardHalfSecond = 32849,
    kCmdGoToTime = 32822,
    kCmdPlayFromStart = 32839,
    kCmdPlayStop = 32836,
    kCmdGotoStart = 32823,
    kCmdStopAndRewind = 32826,
    kCmdSkipBack = 32841,
    kCmdSkipForward = 32840,
    kCmdStop = 32837,
    kCmdFadeOptions = 32808,
    kCmdFlexExtend = 32809,
    kCmdFlexRazor = 32833,
    kCmdTrimStart = 32842,
    kCmdTrimEnd = 32843,
    kCmdRazorAtLocator = 32810,
    kCmdJoinBlocks = 32811,
    kCmdAddPlaceholder = 32868,
    kCmdAddMarker = 32815,
    kCmdMarkerSettings = 32816,
    kCmdSetGrid = 32817,
    kCmdAlignGrid = 32818,
    kCmdGridRazorOne = 32819,
    kCmdGridRazorSelected = 32820,
    // Window
    kCmdWindowTimeline = 32803,
    kCmdWindowBlocks = 32865,
    kCmdWindowMovie = 32863,
    kCmdArrangeWindows = 32866,
    // Help
    kCmdHelp = 57667,
    kCmdHelpKey = 57670,
    kCmdHelpShiftKey = 57669,
    kCmdWeb = 32831,
    kCmdRebuildDatabase = 32856,
    kCmdUpdateCheck = 32854,
    kCmdAbout = 57664,
    // Panes of the Blocks window
    kCmdNextPane = 57680,
    kCmdPreviousPane = 57681,
};

/** The number of recent files the File menu lists. */
constexpr int kRecentFileCount = 4;

/** Where a command can be reached from. */
enum class ECommandReach : uint8_t {
    kAnywhere,        // the application, the main frame or the class library: from every window
    kTimelineActive,  // the project document: only while the Timeline window is the active child
    kBlocksActive,    // only the Blocks window (while it is the active child) answers it
    kTimelineWindow,  // the Timeline window, from every window, while a Timeline window exists
};

/** When a command is enabled (besides being reachable). */
enum class ECommandRule : uint8_t {
    kEnabled,        // always, or no state handler: enabled while reachable
    kDocumentState,  // the current document's state of the document code
    kNotInBlocks,    // a project is open, a child window other than the Blocks window is active,
                     // and the document state of the code
    kHandler,        // the state function registered with the handler decides
};

/** The windows that can be the main window's active child. */
enum class EAppWindow : uint8_t { kNone, kTimeline, kBlocks, kMovie };

/** One command of the vocabulary. */
struct SAppCommand
{
    AppCommandId id;
    const char* text;                // the main menu's text (tab and key label included); null: none
    std::vector<const char*> keys;   // accelerator keys, the first the main one
    ECommandReach reach;
    ECommandRule rule;
    int32_t documentCode = 0;        // the document command it runs (0: a handler runs it)
    bool announceSelection = false;  // 10010 (parameter 0) is broadcast after the document command
    bool notWhileBlocking = false;   // the document command does nothing while the blocking
                                     // document is current
    const char* toolTip = nullptr;   // the tool tip of its tool-bar button (null: none)
};

/** The whole vocabulary, in the order of the main menu (items without a menu entry last). */
const std::vector<SAppCommand>& GetAppCommands();
/** The command with the id; null for an unknown id (a recent-file id is answered by 57616). */
const SAppCommand* FindAppCommand(AppCommandId id);

/** One entry of a menu layout: a command, a separator, a submenu, or the recent-file list. */
struct SMenuEntry
{
    enum Kind : uint8_t { kCommand, kSeparator, kSubmenu, kRecentFiles };
    Kind kind = kCommand;
    AppCommandId id = 0;               // kCommand
    const char* text = nullptr;        // kSubmenu: its title; kCommand: a text other than the
                                       // command's own (context menus), else null
    std::vector<SMenuEntry> entries;   // kSubmenu: its entries
};

/** The main menu: its six top-level menus as submenus, in order. */
const std::vector<SMenuEntry>& GetMainMenu();
/** The context menus: 204 "Timeline", 205 "Blocks" and 453 "Movie". */
enum : int { kMenuTimeline = 204, kMenuBlocks = 205, kMenuMovie = 453 };
const SMenuEntry& GetContextMenu(int menu);

/** The Timeline window's tool-bar buttons, in order (0: a separator). */
const std::vector<AppCommandId>& GetTimelineToolBar();

/** The Undo and Redo texts: "Undo " + the action's name + "\tCtrl+Z" when there is one to undo,
    else "Can't Undo" (likewise "Redo " ... "\tCtrl+Shift+Z" and "Can't Redo"). */
std::string UndoMenuText(bool redo, bool can, const std::string& actionName);
/** The Save and Save As texts while the blocking document, or the timeline document, is current. */
std::string SaveMenuText(bool saveAs, bool blocking);
