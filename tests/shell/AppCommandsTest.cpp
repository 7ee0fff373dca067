// The command vocabulary against the program's menus and keys, and the router: who answers a
// command from which active window, what is enabled, and that a disabled command never runs.
#include "shell/SAppCommands.h"
#include "shell/SCommandRouter.h"
#include "shell/ui/WCommandActions.h"

#include "fakes/DocumentParts.h"
#include "fakes/TestCore.h"
#include "foundation/SBroadcastMessage.h"
#include "model/SDocumentCommand.h"
#include "model/SSequence.h"
#include "model/SSequenceDocument.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct Expected
{
    AppCommandId id;
    const char* text;  // null: no menu item
    std::vector<std::string> keys;
    int32_t code;      // the document command (0: none)
};

// The menus and keys the program shows, item by item.
const std::vector<Expected> kExpected = {
    {57600, "&New Project\tCtrl+N", {"Ctrl+N", "Ctrl+F4"}, 0},
    {57601, "&Open Project...\tCtrl+O", {"Ctrl+O"}, 0},
    {57603, "&Save Project\tCtrl+S", {"Ctrl+S"}, 0},
    {57604, "Save Project &As...", {}, 0},
    {32783, "&Revert to Saved...", {}, 0},
    {32860, "&Close Project\tCtrl+W", {"Ctrl+W"}, 0},
    {32785, "Close File", {}, 0},
    {32711, "&Import Audio...\tCtrl+I", {"Ctrl+I"}, 0},
    {32786, "Export Soundtrack/Movie...\tCtrl+E", {"Ctrl+E"}, 1100},
    {32788, "Choose Movie...\tCtrl+Y", {"Ctrl+Y"}, 0},
    {32782, "Import Audio CD...\tCtrl+Shift+I", {"Ctrl+Shift+I"}, 0},
    {57665, "E&xit\tAlt+F4", {}, 0},
    {57643, "&Undo\tCtrl+Z", {"Ctrl+Z"}, 0},
    {57644, "&Redo\tCtrl+Shift+Z", {"Ctrl+Shift+Z"}, 0},
    {57635, "Cu&t\tCtrl+X", {"Ctrl+X"}, 12},
    {57634, "&Copy\tCtrl+C", {"Ctrl+C", "Ctrl+Ins"}, 13},
    {57637, "&Paste\tCtrl+V", {"Ctrl+V", "Shift+Ins"}, 14},
    {32791, "&Duplicate\tCtrl+D", {"Ctrl+D"}, 1221},
    {57632, "De&lete\tDelete", {"Backspace"}, 15},
    {32832, nullptr, {"Del"}, 15},
    {32857, "&Ripple Delete\tShift+Delete", {"Shift+Del"}, 1222},
    {32861, "Close &Gaps\tCtrl+Shift+G", {"Ctrl+Shift+G"}, 1249},
    {32789, "Select &All\tCtrl+A", {"Ctrl+A"}, 16},
    {32790, "Select To &End\tCtrl+Shift+A", {"Ctrl+Shift+A", "Shift+End", "Ctrl+Shift+End"}, 1220},
    {32793, "Zoom In\t+", {"=", "Alt+=", "Num++"}, 0},
    {32794, "Zoom Out\t-", {"-", "Alt+-", "Num+-"}, 0},
    {32795, "Zoom Selection\tCtrl + +", {"Ctrl+="}, 0},
    {32796, "Zoom All\tCtrl + -", {"Ctrl+-"}, 0},
    {32798, "Wave Display", {}, 0},
    {32799, "Volume Display", {}, 0},
    {32800, "Grid Enable", {}, 0},
    {32801, "Repeat Play", {}, 1254},
    {32802, "Scroll During Playback", {}, 0},
    {32821, "Options...\tCtrl+;", {"Ctrl+;"}, 0},
    {32807, "&Assistant...\tCtrl+H", {"Ctrl+H"}, 1800},
    {32855, "&Corvio...\tCtrl+M", {"Ctrl+M"}, 1802},
    {32812, "Nudge &Back One Frame\t[", {"["}, 1235},
    {32813, "Nudge &Forward One Frame\t]", {"]"}, 1236},
    {32850, "Nudge Back 1/2 Second\tShift + [", {"{"}, 1234},
    {32851, "Nudge Forward 1/2 Second\tShift + ]", {"}"}, 1239},
    {32844, "Back One Frame\t[Left Arrow]", {"Left"}, 9308},
    {32845, "Forward One Frame\t[Right Arrow]", {"Right"}, 9309},
    {32848, "Back 1/2 Second\tShift + [Left Arrow]", {"Shift+Left"}, 9310},
    {32849, "Forward 1/2 Second\tShift + [Right Arrow]", {"Shift+Right"}, 9311},
    {32822, "Go To Time...\tCtrl+G", {"Ctrl+G"}, 1007},
    {32839, "Play from Start\t\\", {"\\"}, 1001},
    {32836, "Play/Stop\tSpace", {"Space"}, 1002},
    {32823, "Goto Start\tReturn", {}, 0},
    {32826, nullptr, {"Return"}, 0},
    {32841, "Skip Back\tCtrl + [Left Arrow]", {"Ctrl+Left"}, 1004},
    {32840, "Skip Forward\tCtrl + [Right Arrow]", {"Ctrl+Right"}, 1005},
    {32837, nullptr, {}, 1000},
    {32808, "Fade/Smooth Options...\tCtrl+F", {"Ctrl+F"}, 1230},
    {32809, "Flex Extend\tCtrl+T", {"Ctrl+T"}, 1231},
    {32833, "Flex Razor\tCtrl+Shift+R", {"Ctrl+Shift+R"}, 1233},
    {32842, "Trim Start To Locator\t[Up Arrow]", {"Up"}, 1247},
    {32843, "Trim End To Locator\t[Down Arrow]", {"Down"}, 1248},
    {32810, "Razor At Locator\tCtrl+R", {"Ctrl+R"}, 1237},
    {32811, "Join Blocks\tCtrl+J", {"Ctrl+J"}, 1246},
    {32868, "Add Placeholder", {}, 1260},
    {32815, "Add Marker\tCtrl+K", {"Ctrl+K"}, 1240},
    {32816, "Marker Settings...", {}, 1241},
    {32817, "Set Grid", {}, 1244},
    {32818, "Align Grid", {}, 1245},
    {32819, "Grid Razor One Block", {}, 1242},
    {32820, "Grid Razor Selected", {}, 1243},
    {32803, "&Timeline\tCtrl+1", {"Ctrl+1"}, 0},
    {32865, "&Blocks\tCtrl+2", {"Ctrl+2"}, 0},
    {32863, "&Movie\tCtrl+3", {"Ctrl+3"}, 0},
    {32866, "&Arrange Windows\tCtrl+4", {"Ctrl+4"}, 0},
    {57667, "Tunara Pro &Help\tF1", {}, 0},
    {57670, nullptr, {"F1"}, 0},
    {57669, nullptr, {"Shift+F1"}, 0},
    {32831, "Tunara Pro &Web", {}, 0},
    {32856, "Rebuild Tonvale Database", {}, 0},
    {32854, "Library Update Check...", {}, 0},
    {57664, "&About Tunara Pro...", {}, 0},
    {57680, nullptr, {"F6"}, 0},
    {57681, nullptr, {"Shift+F6"}, 0},
};

void CollectIds(const SMenuEntry& entry, std::vector<AppCommandId>& ids)
{
    if (entry.kind == SMenuEntry::kCommand)
        ids.push_back(entry.id);
    for (const SMenuEntry& child : entry.entries)
        CollectIds(child, ids);
}

} // namespace

TEST(AppCommandsTest, EveryCommandHasTheMenuTextKeysAndDocumentCodeOfTheProgram)
{
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.id);
        const SAppCommand* command = FindAppCommand(e.id);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->text ? std::string(command->text) : std::string("(none)"),
                  e.text ? std::string(e.text) : std::string("(none)"));
        EXPECT_EQ(std::vector<std::string>(command->keys.begin(), command->keys.end()), e.keys);
        EXPECT_EQ(command->documentCode, e.code);
    }
    // Nothing more than those (the recent-file entry aside).
    EXPECT_EQ(GetAppCommands().size(), kExpected.size() + 1);
    EXPECT_EQ(FindAppCommand(kCommandRecentFile + 3)->id, kCommandRecentFile + 3);
    EXPECT_EQ(FindAppCommand(kCommandRecentFile + 4), nullptr);
    EXPECT_EQ(FindAppCommand(1), nullptr);
}

TEST(AppCommandsTest, NoKeyBelongsToTwoCommandsAndEveryMenuItemIsInTheMainMenuOnce)
{
    std::map<std::string, AppCommandId> owners;
    for (const SAppCommand& command : GetAppCommands())
        for (const char* key : command.keys)
            EXPECT_TRUE(owners.emplace(key, command.id).second) << key << " of " << command.id;

    std::vector<AppCommandId> inMenu;
    for (const SMenuEntry& top : GetMainMenu())
        CollectIds(top, inMenu);
    std::multiset<AppCommandId> counted(inMenu.begin(), inMenu.end());
    for (const SAppCommand& command : GetAppCommands()) {
        if (command.text && command.id != kCommandRecentFile) {
            EXPECT_EQ(counted.count(command.id), 1u) << command.id;
        }
    }
    EXPECT_EQ(counted.size(), inMenu.size());

    std::vector<std::string> titles;
    for (const SMenuEntry& top : GetMainMenu())
        titles.push_back(top.text);
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&View", "&Timeline", "&Window", "&Help"}));
}

TEST(AppCommandsTest, ContextMenusAndToolBarNameKnownCommands)
{
    const std::vector<std::pair<int, std::vector<AppCommandId>>> menus = {
        {kMenuTimeline, {32807, 32855, 57635, 57634, 57637, 32791, 57632, 32857, 32861, 32808, 32809, 32786}},
        {kMenuBlocks, {32807, 32855, 32711, 32785}},
        {kMenuMovie, {32788}},
    };
    for (const auto& [menu, expected] : menus) {
        std::vector<AppCommandId> ids;
        CollectIds(GetContextMenu(menu), ids);
        EXPECT_EQ(ids, expected) << menu;
    }
    for (const SMenuEntry& e : GetContextMenu(kMenuTimeline).entries) {
        if (e.id == kCommandCloseGaps || e.id == kCommandExport) {
            EXPECT_STREQ(e.text, e.id == kCommandCloseGaps ? "Close &Gaps" : "Export...\tCtrl+E");
        }
    }

    EXPECT_EQ(GetTimelineToolBar(), (std::vector<AppCommandId>{32837, 32839, 32836, 32841, 32840, 0, 32794, 32793, 0,
                                                               32815, 32809, 32810, 32808, 0, 32807, 32855}));
    const std::vector<std::string> tips = {"Stop", "Play from beginning", "Play", "Move backward", "Move forward",
                                           "Zoom Out", "Zoom In", "Add Marker", "Flex Extend", "Razor Block",
                                           "Fade options", "Assistant", "Corvio"};
    std::vector<std::string> shown;
    for (AppCommandId id : GetTimelineToolBar())
        if (id)
            shown.push_back(FindAppCommand(id)->toolTip ? FindAppCommand(id)->toolTip : "");
    EXPECT_EQ(shown, tips);
    // The buttons' tool tips name their keys as the menu does.
    EXPECT_EQ(ToolBarTip(*FindAppCommand(kCommandPlayStop)), "Play (Space)");
    EXPECT_EQ(ToolBarTip(*FindAppCommand(kCommandSkipBack)), "Move backward (Ctrl + [Left Arrow])");
    EXPECT_EQ(ToolBarTip(*FindAppCommand(kCommandCorvio)), "Corvio (Ctrl+M)");
    EXPECT_EQ(ToolBarTip(*FindAppCommand(kCommandStop)), "Stop");
}

TEST(AppCommandsTest, EveryDocumentCodeOfTheMenusKeysAndToolBarHasARowInTheDocumentsTable)
{
    // Menus, keys, context menus and tool-bar buttons all name commands of the vocabulary.
    for (const SAppCommand& command : GetAppCommands()) {
        if (command.documentCode == 0)
            continue;
        SCOPED_TRACE(command.id);
        const SDocumentCommand* row = SSequenceDocument::FindCommand(command.documentCode);
        ASSERT_NE(row, nullptr) << command.documentCode;
        EXPECT_NE(row->run, nullptr);
        // A command enabled by the document's state needs a row that answers one.
        if (command.rule == ECommandRule::kDocumentState || command.rule == ECommandRule::kNotInBlocks) {
            EXPECT_NE(row->query, ECommandStateQuery::kNone);
        }
    }
}

TEST(AppCommandsTest, EveryKeyIsOneKeyTheToolkitReads)
{
    for (const SAppCommand& command : GetAppCommands()) {
        const std::vector<std::string> read = WCommandActions::KeyTexts(command);
        ASSERT_EQ(read.size(), command.keys.size()) << command.id;
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_FALSE(read[i].empty()) << command.keys[i];
    }
    EXPECT_EQ(WCommandActions::KeyTexts(*FindAppCommand(kCommandZoomIn)),
              (std::vector<std::string>{"=", "Alt+=", "Num++"}));
}

TEST(AppCommandsTest, UndoAndSaveTexts)
{
    EXPECT_EQ(UndoMenuText(false, true, "Move"), "Undo Move\tCtrl+Z");
    EXPECT_EQ(UndoMenuText(true, true, "Move"), "Redo Move\tCtrl+Shift+Z");
    EXPECT_EQ(UndoMenuText(false, false, "Move"), "Can't Undo");
    EXPECT_EQ(UndoMenuText(true, false, ""), "Can't Redo");
    EXPECT_EQ(SaveMenuText(false, true), "&Save Blocking\tCtrl+S");
    EXPECT_EQ(SaveMenuText(false, false), "&Save Project\tCtrl+S");
    EXPECT_EQ(SaveMenuText(true, true), "Save Blocking &As...");
    EXPECT_EQ(SaveMenuText(true, false), "Save Project &As...");
}

namespace {

class RouterTest : public ::testing::Test, public SCommandContext
{
protected:
    EAppWindow ActiveWindow() override { return active; }
    SSequenceDocument* CurrentDocument() override { return project ? &document : nullptr; }

    void SetUp() override { document.CreateSequence(); }

    TestCore core;
    DocumentParts parts;
    SSequenceDocument document{parts.Links()};
    bool project = true;
    EAppWindow active = EAppWindow::kTimeline;
    SCommandRouter router{*this};
    std::vector<std::string> ran;
};

} // namespace

TEST_F(RouterTest, BlocksWindowAnswersItsOwnCommandsAndTheProjectsEditCommandsAreDisabledThere)
{
    router.HandleIn(EAppWindow::kBlocks, kCommandSelectAll, [&] { ran.push_back("blocks select"); });
    router.HandleIn(EAppWindow::kBlocks, kCommandDeleteKey, [&] { ran.push_back("close file"); });
    router.HandleIn(EAppWindow::kBlocks, kCommandPlayStop, [&] { ran.push_back("preview"); });
    active = EAppWindow::kBlocks;
    EXPECT_TRUE(router.Execute(kCommandSelectAll));
    EXPECT_TRUE(router.Execute(kCommandDeleteKey));
    EXPECT_TRUE(router.Execute(kCommandPlayStop));
    for (AppCommandId id : {kCommandCut, kCommandCopy, kCommandPaste, kCommandDelete, kCommandSkipBack, kCommandCloseFile}) {
        EXPECT_FALSE(router.GetState(id).enabled) << id;
        EXPECT_FALSE(router.Execute(id)) << id;
    }
    // "not in Blocks" commands, whatever the document says.
    EXPECT_FALSE(router.GetState(kCommandFadeOptions).enabled);
    EXPECT_EQ(ran, (std::vector<std::string>{"blocks select", "close file", "preview"}));

    // In the Timeline window the same keys go to the document.
    active = EAppWindow::kTimeline;
    EXPECT_TRUE(router.GetState(kCommandSelectAll).enabled);  // the document has a sequence
    EXPECT_TRUE(router.Execute(kCommandPlayFromStart));
    EXPECT_EQ(ran.size(), 3u);
}

TEST_F(RouterTest, MovieWindowStillZoomsTheTimelineAndChoosesAMovie)
{
    int zooms = 0;
    int movies = 0;
    active = EAppWindow::kMovie;
    EXPECT_FALSE(router.GetState(kCommandZoomIn).enabled);  // no Timeline window yet
    router.Handle(kCommandZoomIn, [&] { ++zooms; }, [&](SCommandState& s) { s.enabled = CurrentDocument() != nullptr; });
    router.Handle(kCommandChooseMovie, [&] { ++movies; });
    EXPECT_TRUE(router.Execute(kCommandZoomIn));
    EXPECT_TRUE(router.Execute(kCommandChooseMovie));
    EXPECT_FALSE(router.GetState(kCommandSelectAll).enabled);
    EXPECT_EQ(zooms, 1);
    EXPECT_EQ(movies, 1);
    // The Timeline window went: its commands with it.
    router.Forget(kCommandZoomIn);
    EXPECT_FALSE(router.Execute(kCommandZoomIn));
    EXPECT_EQ(zooms, 1);
}

TEST_F(RouterTest, ADisabledCommandNeverRunsAndUnknownIdsAreDisabled)
{
    bool allowed = false;
    int runs = 0;
    router.Handle(kCommandRevert, [&] { ++runs; }, [&](SCommandState& s) { s.enabled = allowed; });
    EXPECT_FALSE(router.Execute(kCommandRevert));
    allowed = true;
    EXPECT_TRUE(router.Execute(kCommandRevert));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(router.GetState(12345).enabled);
    EXPECT_FALSE(router.Execute(12345));
    // A command that needs a handler is disabled without one.
    EXPECT_FALSE(router.GetState(kCommandSaveProject).enabled);
}

TEST_F(RouterTest, EachRecentFileEntryRunsAndAnswersItsOwnHandler)
{
    std::vector<int> opened;
    const size_t listed = 3;
    for (int n = 0; n < kRecentFileCount; ++n)
        router.Handle(AppCommandId(kCommandRecentFile + n), [&opened, n] { opened.push_back(n); },
                      [listed, n](SCommandState& s) { s.enabled = size_t(n) < listed; });
    for (int n = 0; n < kRecentFileCount; ++n)
        EXPECT_EQ(router.GetState(AppCommandId(kCommandRecentFile + n)).enabled, size_t(n) < listed) << n;
    EXPECT_TRUE(router.Execute(kCommandRecentFile + 1));
    EXPECT_TRUE(router.Execute(kCommandRecentFile + 2));
    EXPECT_TRUE(router.Execute(kCommandRecentFile));
    EXPECT_FALSE(router.Execute(kCommandRecentFile + 3)) << "only three files are listed";
    EXPECT_EQ(opened, (std::vector<int>{1, 2, 0}));
}

TEST_F(RouterTest, DocumentCommandsFollowTheDocumentAndNeedAProject)
{
    // Repeat Play is the Timeline window's: its check mark comes from the document.
    document.SetRepeat(true);
    EXPECT_TRUE(router.DocumentState(1254).checked);
    EXPECT_TRUE(router.DocumentState(1254).enabled);
    project = false;
    EXPECT_FALSE(router.DocumentState(1254).enabled);
    EXPECT_FALSE(router.DocumentState(1254).checked);
    // Without a project the always-enabled movement commands run and change nothing.
    EXPECT_TRUE(router.Execute(kCommandBackFrame));
    EXPECT_FALSE(router.GetState(kCommandExport).enabled);
    EXPECT_FALSE(router.GetState(kCommandNudgeBackFrame).enabled);
}

TEST_F(RouterTest, FrameStepsAnnounceTheSelectionAfterTheDocumentCommand)
{
    active = EAppWindow::kBlocks;  // "always" commands work from every window
    EXPECT_TRUE(router.Execute(kCommandForwardFrame));
    EXPECT_TRUE(core.IsQueued(MSG_SELECTION_CHANGED, 0));
    EXPECT_GT(document.GetPlayhead(), 0);  // the document stepped
}

TEST_F(RouterTest, NoActiveChildDisablesTheNotInBlocksCommands)
{
    active = EAppWindow::kNone;
    EXPECT_FALSE(router.GetState(kCommandJoinBlocks).enabled);
    EXPECT_TRUE(router.GetState(kCommandNudgeBackHalfSecond).enabled);
}

TEST_F(RouterTest, PlaybackReachesTheProjectFromEveryWindowAndAsTheTimelinesToolBar)
{
    // Play/Stop, Play from Start and Stop: whichever window is active, the project's document
    // answers them; without a project they are disabled.
    for (EAppWindow window : {EAppWindow::kNone, EAppWindow::kTimeline, EAppWindow::kBlocks, EAppWindow::kMovie}) {
        active = window;
        for (AppCommandId id : {kCommandPlayStop, kCommandPlayFromStart, kCommandStop}) {
            project = true;
            EXPECT_TRUE(router.GetState(id).enabled) << id << " in " << int(window);
            project = false;
            EXPECT_FALSE(router.GetState(id).enabled) << id << " in " << int(window);
            EXPECT_FALSE(router.Execute(id));
        }
    }
    // The Timeline window's tool bar asks and runs as that window, whichever child is active.
    project = true;
    active = EAppWindow::kBlocks;
    EXPECT_FALSE(router.GetState(kCommandSkipBack).enabled);
    EXPECT_TRUE(router.GetStateIn(EAppWindow::kTimeline, kCommandSkipBack).enabled);
    document.SetPlayhead(44100, false, false);
    EXPECT_TRUE(router.ExecuteIn(EAppWindow::kTimeline, kCommandSkipBack));
    EXPECT_LT(document.GetPlayhead(), 44100);
}
