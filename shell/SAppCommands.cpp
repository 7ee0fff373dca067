/*
 * Builds fixed tables that describe commands, menus and the tool bar, and hands out references to
 * them. Each table is a function-local static, filled on the first call of its getter and
 * unchanged after that, so references and pointers into it stay valid while the program runs.
 * Menus and the tool bar hold only command ids; a reader takes an id to FindAppCommand for the
 * text, keys, reach and rule behind it. The last functions compose texts that depend on a
 * command's row or on the current state, and they keep nothing between calls.
 */
#include "shell/SAppCommands.h"

#include "model/SDocumentCommandCodes.h"

#include <algorithm>

namespace {

using R = ECommandReach;
using E = ECommandRule;

// Returns the rows by value for GetAppCommands to keep. Lookup takes the first row with a matching
// id, so an id must stand in one row only. No key text occurs in two rows either, which lets a key
// name its command without regard to row order.
std::vector<SAppCommand> MakeCommands()
{
    // Rows are filled by position, in the order of SAppCommand's fields, and what is left off at
    // the end keeps its default. A row that needs a later field must therefore spell out those
    // before it: Zoom In writes 0, false, false only to reach its tool tip, and Delete writes
    // false before the true that sets notWhileBlocking. The key label after the tab is display
    // text and binds nothing; Goto Start shows Return but has no keys, because the Return key
    // belongs to kCommandStopAndRewind.
    return {
        // File
        {kCommandNewProject, "&New Project\tCtrl+N", {"Ctrl+N", "Ctrl+F4"}, R::kAnywhere, E::kEnabled},
        {kCommandOpenProject, "&Open Project...\tCtrl+O", {"Ctrl+O"}, R::kAnywhere, E::kEnabled},
        {kCommandSaveProject, "&Save Project\tCtrl+S", {"Ctrl+S"}, R::kAnywhere, E::kHandler},
        {kCommandSaveProjectAs, "Save Project &As...", {}, R::kAnywhere, E::kHandler},
        {kCommandRevert, "&Revert to Saved...", {}, R::kAnywhere, E::kHandler},
        {kCommandCloseProject, "&Close Project\tCtrl+W", {"Ctrl+W"}, R::kAnywhere, E::kEnabled},
        {kCommandCloseFile, "Close File", {}, R::kBlocksActive, E::kHandler},
        {kCommandImportAudio, "&Import Audio...\tCtrl+I", {"Ctrl+I"}, R::kAnywhere, E::kEnabled},
        {kCommandExport, "Export Soundtrack/Movie...\tCtrl+E", {"Ctrl+E"}, R::kAnywhere, E::kDocumentState, kDocExport},
        {kCommandChooseMovie, "Choose Movie...\tCtrl+Y", {"Ctrl+Y"}, R::kAnywhere, E::kHandler},
        {kCommandImportAudioCD, "Import Audio CD...\tCtrl+Shift+I", {"Ctrl+Shift+I"}, R::kAnywhere, E::kHandler},
        {kCommandRecentFile, "Recent File", {}, R::kAnywhere, E::kHandler},
        {kCommandExit, "E&xit\tAlt+F4", {}, R::kAnywhere, E::kEnabled},
        // Edit
        {kCommandUndo, "&Undo\tCtrl+Z", {"Ctrl+Z"}, R::kAnywhere, E::kHandler},
        {kCommandRedo, "&Redo\tCtrl+Shift+Z", {"Ctrl+Shift+Z"}, R::kAnywhere, E::kHandler},
        {kCommandCut, "Cu&t\tCtrl+X", {"Ctrl+X"}, R::kTimelineActive, E::kDocumentState, kDocCut},
        {kCommandCopy, "&Copy\tCtrl+C", {"Ctrl+C", "Ctrl+Ins"}, R::kTimelineActive, E::kDocumentState, kDocCopy},
        {kCommandPaste, "&Paste\tCtrl+V", {"Ctrl+V", "Shift+Ins"}, R::kTimelineActive, E::kDocumentState, kDocPaste},
        {kCommandDuplicate, "&Duplicate\tCtrl+D", {"Ctrl+D"}, R::kTimelineActive, E::kDocumentState, kDocDuplicate},
        {kCommandDelete, "De&lete\tDelete", {"Backspace"}, R::kTimelineActive, E::kDocumentState, kDocDelete, false, true},
        {kCommandRippleDelete, "&Ripple Delete\tShift+Delete", {"Shift+Del"},
         R::kTimelineActive, E::kDocumentState, kDocRippleDelete},
        {kCommandCloseGaps, "Close &Gaps\tCtrl+Shift+G", {"Ctrl+Shift+G"}, R::kTimelineActive, E::kDocumentState, kDocCloseGaps},
        {kCommandSelectAll, "Select &All\tCtrl+A", {"Ctrl+A"}, R::kTimelineActive, E::kDocumentState, kDocSelectAll},
        {kCommandSelectToEnd, "Select To &End\tCtrl+Shift+A", {"Ctrl+Shift+A", "Shift+End", "Ctrl+Shift+End"},
         R::kTimelineActive, E::kDocumentState, kDocSelectToEnd},
        // View
        {kCommandZoomIn, "Zoom In\t=", {"=", "Alt+=", "Num++"}, R::kTimelineWindow, E::kHandler, 0, false, false, "Zoom In"},
        {kCommandZoomOut, "Zoom Out\t-", {"-", "Alt+-", "Num+-"}, R::kTimelineWindow, E::kHandler, 0, false, false, "Zoom Out"},
        {kCommandZoomSelection, "Zoom Selection\tCtrl+=", {"Ctrl+="}, R::kTimelineWindow, E::kHandler},
        {kCommandZoomAll, "Zoom All\tCtrl+-", {"Ctrl+-"}, R::kTimelineWindow, E::kHandler},
        {kCommandWaveDisplay, "Wave Display", {}, R::kTimelineWindow, E::kHandler},
        {kCommandVolumeDisplay, "Volume Display", {}, R::kTimelineWindow, E::kHandler},
        {kCommandGridEnable, "Grid Enable", {}, R::kTimelineWindow, E::kHandler},
        {kCommandRepeatPlay, "Repeat Play", {}, R::kTimelineWindow, E::kHandler, kDocRepeatPlay},
        {kCommandScrollDuringPlayback, "Scroll During Playback", {}, R::kTimelineWindow, E::kHandler},
        {kCommandOptions, "Options...\tCtrl+;", {"Ctrl+;"}, R::kAnywhere, E::kEnabled},
        // Timeline
        {kCommandAssistant, "&Assistant...\tCtrl+H", {"Ctrl+H"},
         R::kAnywhere, E::kDocumentState, kDocSearchWizard, false, false, "Assistant"},
        {kCommandCorvio, "&Corvio...\tCtrl+M", {"Ctrl+M"},
         R::kAnywhere, E::kDocumentState, kDocMusicFinder, false, false, "Corvio"},
        {kCommandNudgeBackFrame, "Nudge &Back One Frame\t[", {"["}, R::kAnywhere, E::kNotInBlocks, kDocNudgeBackFrame},
        {kCommandNudgeForwardFrame, "Nudge &Forward One Frame\t]", {"]"}, R::kAnywhere, E::kNotInBlocks, kDocNudgeForwardFrame},
        {kCommandNudgeBackHalfSecond, "Nudge Back 1/2 Second\tShift + [", {"{"}, R::kAnywhere, E::kEnabled, kDocNudgeBackHalf},
        {kCommandNudgeForwardHalfSecond, "Nudge Forward 1/2 Second\tShift + ]", {"}"},
         R::kAnywhere, E::kEnabled, kDocNudgeForwardHalf},
        {kCommandBackFrame, "Back One Frame\t[Left Arrow]", {"Left"}, R::kAnywhere, E::kEnabled, kDocPlayheadBackFrame, true},
        {kCommandForwardFrame, "Forward One Frame\t[Right Arrow]", {"Right"},
         R::kAnywhere, E::kEnabled, kDocPlayheadForwardFrame, true},
        {kCommandBackHalfSecond, "Back 1/2 Second\tShift + [Left Arrow]", {"Shift+Left"},
         R::kAnywhere, E::kEnabled, kDocPlayheadBackHalf, true},
        {kCommandForwardHalfSecond, "Forward 1/2 Second\tShift + [Right Arrow]", {"Shift+Right"}, R::kAnywhere, E::kEnabled,
         kDocPlayheadForwardHalf, true},
        {kCommandGoToTime, "Go To Time...\tCtrl+G", {"Ctrl+G"}, R::kAnywhere, E::kHandler, kDocGoToTime},
        // Playback is the project's from every window: a key, the menu or a tool-bar button starts
        // and stops the soundtrack whichever window is active.
        {kCommandPlayFromStart, "Play from Start\t\\", {"\\"}, R::kAnywhere, E::kProjectOpen, kDocPlayFromStart, false, false,
         "Play from beginning"},
        {kCommandPlayStop, "Play/Stop\tSpace", {"Space"}, R::kAnywhere, E::kProjectOpen, kDocPlayStop, false, false, "Play"},
        {kCommandGotoStart, "Goto Start\tReturn", {}, R::kAnywhere, E::kHandler},
        {kCommandSkipBack, "Skip Back\tCtrl + [Left Arrow]", {"Ctrl+Left"},
         R::kTimelineActive, E::kEnabled, kDocSkipBack, true, false,
         "Move backward"},
        {kCommandSkipForward, "Skip Forward\tCtrl + [Right Arrow]", {"Ctrl+Right"},
         R::kTimelineActive, E::kEnabled, kDocSkipForward, true,
         false, "Move forward"},
        {kCommandFadeOptions, "Fade/Smooth Options...\tCtrl+F", {"Ctrl+F"},
         R::kAnywhere, E::kNotInBlocks, kDocFadeOptions, false, false,
         "Fade options"},
        {kCommandFlexExtend, "Flex Extend\tCtrl+T", {"Ctrl+T"},
         R::kAnywhere, E::kNotInBlocks, kDocFlexExtend, false, false, "Flex Extend"},
        {kCommandFlexRazor, "Flex Razor\tCtrl+Shift+R", {"Ctrl+Shift+R"}, R::kAnywhere, E::kNotInBlocks, kDocFlexRazor},
        {kCommandTrimStart, "Trim Start To Locator\t[Up Arrow]", {"Up"}, R::kAnywhere, E::kEnabled, kDocTrimStart},
        {kCommandTrimEnd, "Trim End To Locator\t[Down Arrow]", {"Down"}, R::kAnywhere, E::kEnabled, kDocTrimEnd},
        {kCommandRazorAtLocator, "Razor At Locator\tCtrl+R", {"Ctrl+R"}, R::kAnywhere, E::kNotInBlocks, kDocRazor, false, false,
         "Razor Block"},
        {kCommandJoinBlocks, "Join Blocks\tCtrl+J", {"Ctrl+J"}, R::kAnywhere, E::kNotInBlocks, kDocJoinBlocks},
        {kCommandAddPlaceholder, "Add Placeholder", {}, R::kAnywhere, E::kEnabled, kDocAddPlaceholder},
        {kCommandAddMarker, "Add Marker\tCtrl+K", {"Ctrl+K"},
         R::kAnywhere, E::kDocumentState, kDocAddMarker, false, false, "Add Marker"},
        {kCommandMarkerSettings, "Marker Settings...", {}, R::kAnywhere, E::kDocumentState, kDocMarkerSettings},
        {kCommandSetGrid, "Set Grid", {}, R::kAnywhere, E::kNotInBlocks, kDocSetGrid},
        {kCommandAlignGrid, "Align Grid", {}, R::kAnywhere, E::kNotInBlocks, kDocAlignGrid},
        {kCommandGridRazorOne, "Grid Razor One Block", {}, R::kAnywhere, E::kNotInBlocks, kDocGridRazorOne},
        {kCommandGridRazorSelected, "Grid Razor Selected", {}, R::kAnywhere, E::kNotInBlocks, kDocGridRazorAll},
        // Window
        {kCommandWindowTimeline, "&Timeline\tCtrl+1", {"Ctrl+1"}, R::kAnywhere, E::kEnabled},
        {kCommandWindowBlocks, "&Blocks\tCtrl+2", {"Ctrl+2"}, R::kAnywhere, E::kEnabled},
        {kCommandWindowMovie, "&Movie\tCtrl+3", {"Ctrl+3"}, R::kAnywhere, E::kEnabled},
        {kCommandArrangeWindows, "&Arrange Windows\tCtrl+4", {"Ctrl+4"}, R::kAnywhere, E::kEnabled},
        // Help
        {kCommandHelp, "Tunara Pro &Help\tF1", {}, R::kAnywhere, E::kEnabled},
        {kCommandWeb, "Tunara Pro &Web", {}, R::kAnywhere, E::kEnabled},
        {kCommandRebuildDatabase, "Rebuild Tonvale Database", {}, R::kAnywhere, E::kEnabled},
        {kCommandUpdateCheck, "Library Update Check...", {}, R::kAnywhere, E::kEnabled},
        {kCommandAbout, "&About Tunara Pro...", {}, R::kAnywhere, E::kEnabled},
        // Keys and buttons without a menu item
        {kCommandDeleteKey, nullptr, {"Del"}, R::kTimelineActive, E::kEnabled, kDocDelete, false, true},
        {kCommandStopAndRewind, nullptr, {"Return"}, R::kAnywhere, E::kEnabled},
        {kCommandStop, nullptr, {}, R::kAnywhere, E::kProjectOpen, kDocStop, false, false, "Stop"},
        {kCommandHelpKey, nullptr, {"F1"}, R::kAnywhere, E::kEnabled},
        {kCommandHelpShiftKey, nullptr, {"Shift+F1"}, R::kAnywhere, E::kEnabled},
        {kCommandNextPane, nullptr, {"F6"}, R::kBlocksActive, E::kEnabled},
        {kCommandPreviousPane, nullptr, {"Shift+F6"}, R::kBlocksActive, E::kEnabled},
    };
}

// Makes a command entry. With text left null the entry shows the command's own text from the
// table; a given text replaces all of it, so the key label after the tab must be repeated if it is
// to show. Only the pointer is stored, hence the use of string literals.
SMenuEntry Cmd(AppCommandId id, const char* text = nullptr)
{
    return {SMenuEntry::kCommand, id, text, {}};
}

// Id 0 is no command in the table, so a separator can't be mistaken for one even where only ids
// are compared.
SMenuEntry Sep()
{
    return {SMenuEntry::kSeparator, 0, nullptr, {}};
}

// The entries are taken by value and moved into the result, so nested calls build a whole tree
// from the inside out. The title is kept as a pointer and must outlive the menu.
SMenuEntry Sub(const char* title, std::vector<SMenuEntry> entries)
{
    return {SMenuEntry::kSubmenu, 0, title, std::move(entries)};
}

// Builds the tree once for GetMainMenu. No entry overrides a text, so a wording changed in the
// command table shows up here by itself. Commands whose table text is null are left out, since
// they would have nothing to show.
std::vector<SMenuEntry> MakeMainMenu()
{
    // The recent-file entry is written out by hand because Cmd would give it the kind of a plain
    // command. This single entry stands for the whole list and carries the id of the first file,
    // from which the others are counted.
    return {
        Sub("&File", {Cmd(kCommandNewProject), Cmd(kCommandOpenProject), Cmd(kCommandSaveProject), Cmd(kCommandSaveProjectAs),
                      Cmd(kCommandRevert), Cmd(kCommandCloseProject), Cmd(kCommandCloseFile), Sep(), Cmd(kCommandImportAudio),
                      Cmd(kCommandExport), Sep(), Cmd(kCommandChooseMovie), Cmd(kCommandImportAudioCD), Sep(),
                      {SMenuEntry::kRecentFiles, kCommandRecentFile, nullptr, {}}, Sep(), Cmd(kCommandExit)}),
        Sub("&Edit", {Cmd(kCommandUndo), Cmd(kCommandRedo), Sep(), Cmd(kCommandCut), Cmd(kCommandCopy), Cmd(kCommandPaste),
                      Cmd(kCommandDuplicate), Cmd(kCommandDelete), Cmd(kCommandRippleDelete), Cmd(kCommandCloseGaps), Sep(),
                      Cmd(kCommandSelectAll), Cmd(kCommandSelectToEnd)}),
        Sub("&View", {Cmd(kCommandZoomIn), Cmd(kCommandZoomOut), Cmd(kCommandZoomSelection), Cmd(kCommandZoomAll), Sep(),
                      Cmd(kCommandWaveDisplay), Cmd(kCommandVolumeDisplay), Cmd(kCommandGridEnable), Sep(), Cmd(kCommandRepeatPlay),
                      Cmd(kCommandScrollDuringPlayback), Sep(), Cmd(kCommandOptions)}),
        Sub("&Timeline",
            {Cmd(kCommandAssistant), Cmd(kCommandCorvio), Sep(),
             Sub("&Position", {Cmd(kCommandNudgeBackFrame), Cmd(kCommandNudgeForwardFrame), Cmd(kCommandNudgeBackHalfSecond),
                               Cmd(kCommandNudgeForwardHalfSecond), Sep(), Cmd(kCommandBackFrame), Cmd(kCommandForwardFrame),
                               Cmd(kCommandBackHalfSecond), Cmd(kCommandForwardHalfSecond), Sep(), Cmd(kCommandGoToTime)}),
             Sub("&Controls", {Cmd(kCommandPlayFromStart), Cmd(kCommandPlayStop), Cmd(kCommandGotoStart), Cmd(kCommandSkipBack),
                               Cmd(kCommandSkipForward)}),
             Sep(), Cmd(kCommandFadeOptions), Cmd(kCommandFlexExtend), Cmd(kCommandFlexRazor), Sep(), Cmd(kCommandTrimStart),
             Cmd(kCommandTrimEnd), Cmd(kCommandRazorAtLocator), Cmd(kCommandJoinBlocks), Sep(), Cmd(kCommandAddPlaceholder),
             Cmd(kCommandAddMarker), Cmd(kCommandMarkerSettings), Sep(), Cmd(kCommandSetGrid), Cmd(kCommandAlignGrid),
             Cmd(kCommandGridRazorOne), Cmd(kCommandGridRazorSelected)}),
        Sub("&Window", {Cmd(kCommandWindowTimeline), Cmd(kCommandWindowBlocks), Cmd(kCommandWindowMovie), Sep(),
                        Cmd(kCommandArrangeWindows)}),
        Sub("&Help", {Cmd(kCommandHelp), Cmd(kCommandWeb), Sep(), Cmd(kCommandRebuildDatabase), Cmd(kCommandUpdateCheck), Sep(),
                      Cmd(kCommandAbout)}),
    };
}

} // namespace

const std::vector<SAppCommand>& GetAppCommands()
{
    // Initialization of a local static runs once, even when several threads make the first call
    // together. FindAppCommand returns pointers into this vector, so it must stay const: a
    // reallocation would leave them dangling.
    static const std::vector<SAppCommand> commands = MakeCommands();
    return commands;
}

// Ids just after the first recent file, 57617 to 57619, are served from a small table of their
// own. The first one, 57616, and all other ids go through the search of the main table, so 57620
// ends there and gives null.
const SAppCommand* FindAppCommand(AppCommandId id)
{
    // Each recent file is a command of its own, as the table's first: the router finds the
    // handler and the state of the entry asked for, not those of the first.
    if (id > kCommandRecentFile && id < kCommandRecentFile + kRecentFileCount) {
        // Built on the first request for a later recent file and kept, so the returned pointers
        // stay valid like those into the main table.
        static const std::vector<SAppCommand> recent = [] {
            // The nested call asks for the first id, which fails the range test above and goes to
            // the main table. It therefore does not enter this static again while it is being
            // initialized. Its result is dereferenced unchecked, so the main table must keep its
            // recent-file row.
            std::vector<SAppCommand> entries(size_t(kRecentFileCount), *FindAppCommand(kCommandRecentFile));
            // The copies differ only in id. Slot 0 repeats the first id so that the offset from it
            // can serve as the index, although the range test never leads to that slot.
            for (size_t n = 0; n < entries.size(); ++n)
                entries[n].id = AppCommandId(kCommandRecentFile + n);
            return entries;
        }();
        // The range test keeps the offset between 1 and 3, inside the four entries; id 57618, for
        // example, gives index 2.
        return &recent[size_t(id - kCommandRecentFile)];
    }
    const auto& commands = GetAppCommands();
    // A linear search is enough for a table of this size and leaves the rows free to follow menu
    // order instead of id order.
    const auto found = std::find_if(commands.begin(), commands.end(), [id](const SAppCommand& c) { return c.id == id; });
    // The address is that of the element in the static vector, not of a copy, so the caller must
    // not free it and needs to test for null.
    return found == commands.end() ? nullptr : &*found;
}

const std::vector<SMenuEntry>& GetMainMenu()
{
    // The tree refers to commands by id alone, so building it does not require the command table
    // to exist yet.
    static const std::vector<SMenuEntry> menu = MakeMainMenu();
    return menu;
}

// All three menus are built on the first call, whichever is asked for. Each is a submenu entry
// whose children are the items to show.
const SMenuEntry& GetContextMenu(int menu)
{
    // The overriding texts serve this menu only. "Close &Gaps" leaves out the tab part and so
    // shows no key here, while the export entry is shortened but repeats its key label. Entries
    // without a text follow the command table.
    static const SMenuEntry timeline =
        Sub("Timeline", {Cmd(kCommandAssistant, "Assistant...\tCtrl+H"), Cmd(kCommandCorvio, "&Corvio...\tCtrl+M"),
                         Cmd(kCommandCut), Cmd(kCommandCopy), Cmd(kCommandPaste), Cmd(kCommandDuplicate), Cmd(kCommandDelete),
                         Cmd(kCommandRippleDelete), Cmd(kCommandCloseGaps, "Close &Gaps"), Cmd(kCommandFadeOptions),
                         Cmd(kCommandFlexExtend), Cmd(kCommandExport, "Export...\tCtrl+E")});
    static const SMenuEntry blocks =
        Sub("Blocks", {Cmd(kCommandAssistant, "&Assistant...\tCtrl+H"), Cmd(kCommandCorvio, "Corvio...\tCtrl+M"),
                       Cmd(kCommandImportAudio, "Import Audio...\tCtrl+I"), Cmd(kCommandCloseFile, "Close File")});
    static const SMenuEntry movie = Sub("Movie", {Cmd(kCommandChooseMovie, "Choose Movie...\tCtrl+Y")});
    switch (menu) {
    case kMenuBlocks:
        return blocks;
    case kMenuMovie:
        return movie;
    // Any number other than the Blocks and Movie ones gets the Timeline menu, including 0. The 0
    // from ContextMenuOfWindow means that no menu opens, so a caller must test for it before
    // coming here.
    default:
        return timeline;
    }
}

int ContextMenuOfWindow(EAppWindow window)
{
    // Every window is listed and there is no default, which lets a compiler warn when a new
    // EAppWindow value is not handled. No active window is treated like the Timeline window and
    // gives 0.
    switch (window) {
    case EAppWindow::kBlocks:
        return kMenuBlocks;
    case EAppWindow::kMovie:
        return kMenuMovie;
    case EAppWindow::kTimeline:
    case EAppWindow::kNone:
        break;
    }
    return 0;
}

const std::vector<AppCommandId>& GetTimelineToolBar()
{
    // Each command here has a toolTip in the command table, and one added here needs it too. As
    // separators have no picture, a button's picture index is its position less the separators
    // before it: Zoom Out is at position 6 with one separator ahead, so it takes picture 5. Moving
    // a button means moving its picture as well.
    static const std::vector<AppCommandId> buttons = {
        kCommandStop,      kCommandPlayFromStart, kCommandPlayStop,  kCommandSkipBack,      kCommandSkipForward, 0,
        kCommandZoomOut,   kCommandZoomIn,        0,             kCommandAddMarker,     kCommandFlexExtend,  kCommandRazorAtLocator,
        kCommandFadeOptions, 0,               kCommandAssistant, kCommandCorvio};
    return buttons;
}

// The key comes from the label in the menu text, not from the keys list, so tip and menu agree in
// wording: Skip Back gives "Move backward (Ctrl + [Left Arrow])".
std::string ToolBarTip(const SAppCommand& command)
{
    // Both pointers may be null, and a std::string must not be constructed from a null pointer, so
    // an empty text takes its place. Stop has no menu text and so ends up with its bare tip.
    std::string tip = command.toolTip ? command.toolTip : "";
    const std::string text = command.text ? command.text : "";
    const size_t tab = text.find('\t');
    // The second test keeps a text that ends in its tab from adding empty brackets.
    if (tab != std::string::npos && tab + 1 < text.size())
        tip += " (" + text.substr(tab + 1) + ")";
    return tip;
}

std::string UndoMenuText(bool redo, bool can, const std::string& actionName)
{
    // The action name is ignored here and may be empty. No key label is added to these texts.
    if (!can)
        return redo ? "Can't Redo" : "Can't Undo";
    // The brackets around the first choice are needed because + binds tighter than ?:. With redo
    // false and the name "Cut" the result is "Undo Cut", a tab and "Ctrl+Z". The key labels repeat
    // those in the command table and must change along with them.
    return (redo ? "Redo " : "Undo ") + actionName + (redo ? "\tCtrl+Shift+Z" : "\tCtrl+Z");
}

// Only the noun changes with the document; the mnemonic letters, S for Save and A for Save As,
// stay the same in both states.
std::string SaveMenuText(bool saveAs, bool blocking)
{
    if (saveAs)
        return blocking ? "Save Blocking &As..." : "Save Project &As...";
    // The project texts here and above equal the command table's rows, so the menu reads the same
    // before and after its first update; change them together.
    return blocking ? "&Save Blocking\tCtrl+S" : "&Save Project\tCtrl+S";
}
