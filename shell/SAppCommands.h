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
    kCommandNewProject = 57600,
    kCommandOpenProject = 57601,
    kCommandSaveProject = 57603,
    kCommandSaveProjectAs = 57604,
    kCommandRevert = 32783,
    kCommandCloseProject = 32860,
    kCommandCloseFile = 32785,
    kCommandImportAudio = 32711,
    kCommandExport = 32786,
    kCommandChooseMovie = 32788,
    kCommandImportAudioCD = 32782,
    kCommandRecentFile = 57616,  // the first of the recent files; 57616 + n is the n-th after it
    kCommandExit = 57665,
    // Edit
    kCommandUndo = 57643,
    kCommandRedo = 57644,
    kCommandCut = 57635,
    kCommandCopy = 57634,
    kCommandPaste = 57637,
    kCommandDuplicate = 32791,
    kCommandDelete = 57632,
    kCommandDeleteKey = 32832,
    kCommandRippleDelete = 32857,
    kCommandCloseGaps = 32861,
    kCommandSelectAll = 32789,
    kCommandSelectToEnd = 32790,
    // View
    kCommandZoomIn = 32793,
    kCommandZoomOut = 32794,
    kCommandZoomSelection = 32795,
    kCommandZoomAll = 32796,
    kCommandWaveDisplay = 32798,
    kCommandVolumeDisplay = 32799,
    kCommandGridEnable = 32800,
    kCommandRepeatPlay = 32801,
    kCommandScrollDuringPlayback = 32802,
    kCommandOptions = 32821,
    // Timeline
    kCommandAssistant = 32807,
    kCommandCorvio = 32855,
    kCommandNudgeBackFrame = 32812,
    kCommandNudgeForwardFrame = 32813,
    kCommandNudgeBackHalfSecond = 32850,
    kCommandNudgeForwardHalfSecond = 32851,
    kCommandBackFrame = 32844,
    kCommandForwardFrame = 32845,
    kCommandBackHalfSecond = 32848,
    kCommandForwardHalfSecond = 32849,
    kCommandGoToTime = 32822,
    kCommandPlayFromStart = 32839,
    kCommandPlayStop = 32836,
    kCommandGotoStart = 32823,
    kCommandStopAndRewind = 32826,
    kCommandSkipBack = 32841,
    kCommandSkipForward = 32840,
    kCommandStop = 32837,
    kCommandFadeOptions = 32808,
    kCommandFlexExtend = 32809,
    kCommandFlexRazor = 32833,
    kCommandTrimStart = 32842,
    kCommandTrimEnd = 32843,
    kCommandRazorAtLocator = 32810,
    kCommandJoinBlocks = 32811,
    kCommandAddPlaceholder = 32868,
    kCommandAddMarker = 32815,
    kCommandMarkerSettings = 32816,
    kCommandSetGrid = 32817,
    kCommandAlignGrid = 32818,
    kCommandGridRazorOne = 32819,
    kCommandGridRazorSelected = 32820,
    // Window
    kCommandWindowTimeline = 32803,
    kCommandWindowBlocks = 32865,
    kCommandWindowMovie = 32863,
    kCommandArrangeWindows = 32866,
    // Help
    kCommandHelp = 57667,
    kCommandHelpKey = 57670,
    kCommandHelpShiftKey = 57669,
    kCommandWeb = 32831,
    kCommandRebuildDatabase = 32856,
    kCommandUpdateCheck = 32854,
    kCommandAbout = 57664,
    // Panes of the Blocks window
    kCommandNextPane = 57680,
    kCommandPreviousPane = 57681,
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
    kProjectOpen,    // a project is open and its current document has a sequence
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
/** The command with the id; null for an unknown id. A recent-file id (57616 + n) is answered by
    an entry of its own with that id, alike the first's. */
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
/** The context menu a right click anywhere in the window opens, at the click: 205 in the Blocks
    window, 453 in the Movie window; 0 for the Timeline window, whose strips open 204 themselves. */
int ContextMenuOfWindow(EAppWindow window);

/** The Timeline window's tool-bar buttons, in order (0: a separator). Their pictures are the
    images of the tool-bar strips in the same order, separators left out. */
const std::vector<AppCommandId>& GetTimelineToolBar();
/** A tool-bar button's tool tip: the command's tip with its key, as the menu shows it, in brackets
    ("Play (Space)"); the tip alone for a command without a key. */
std::string ToolBarTip(const SAppCommand& command);

/** The Undo and Redo texts: "Undo " + the action's name + "\tCtrl+Z" when there is one to undo,
    else "Can't Undo" (likewise "Redo " ... "\tCtrl+Shift+Z" and "Can't Redo"). */
std::string UndoMenuText(bool redo, bool can, const std::string& actionName);
/** The Save and Save As texts while the blocking document, or the timeline document, is current. */
std::string SaveMenuText(bool saveAs, bool blocking);
