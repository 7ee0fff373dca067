// The command vocabulary against the program's menus and keys, and the router: who answers a
// command from which active window, what is enabled, and that a disabled command never runs.
#include "shell/SAppCommands.h"
#include "shell/SCommandRouter.h"
#include "shell/ui/WCommandActions.h"

#include "fakes/DocumentParts.h"
#include "fakes/TestCore.h"
#include "foundation/SBroadcastMessage.h"
#include "model/SDocumentCommandCodes.h"
#include "model/SDocumentCommand.h"
#include "model/SSequence.h"
#include "model/SSequenceDocument.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

void CollectIds(const SMenuEntry& entry, std::vector<AppCommandId>& ids)
{
    if (entry.kind == SMenuEntry::kCommand)
        ids.push_back(entry.id);
    for (const SMenuEntry& child : entry.entries)
        CollectIds(child, ids);
}

} // namespace

TEST(AppCommandsTest, EveryCommandIsFoundByItsIdAndTheRecentFilesByTheirRange)
{
    std::set<AppCommandId> ids;
    for (const SAppCommand& command : GetAppCommands()) {
        SCOPED_TRACE(command.id);
        EXPECT_TRUE(ids.insert(command.id).second) << "two rows";
        EXPECT_EQ(FindAppCommand(command.id), &command);
        // A command the document's state enables runs a document code; one without a menu item
        // is reached by a key or a button.
        if (command.rule == ECommandRule::kDocumentState || command.rule == ECommandRule::kNotInBlocks) {
            EXPECT_NE(command.documentCode, 0);
        }
        if (!command.text) {
            EXPECT_TRUE(!command.keys.empty() || command.toolTip);
        }
    }
    // Each of the File menu's recent files is a command of its own, like the table's first.
    for (int i = 0; i < kRecentFileCount; ++i)
        EXPECT_EQ(FindAppCommand(AppCommandId(kCommandRecentFile + i))->id, kCommandRecentFile + i);
    EXPECT_EQ(FindAppCommand(AppCommandId(kCommandRecentFile + kRecentFileCount)), nullptr);
    EXPECT_EQ(FindAppCommand(1), nullptr);
    // Spot checks of rows the user meets first.
    EXPECT_STREQ(FindAppCommand(kCommandNewProject)->text, "&New Project\tCtrl+N");
    EXPECT_EQ(FindAppCommand(kCommandCut)->documentCode, kDocCut);
    EXPECT_EQ(FindAppCommand(kCommandPlayStop)->documentCode, kDocPlayStop);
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
    // A right click anywhere in the Blocks or Movie window opens its menu; the Timeline window's
    // comes from its strips.
    EXPECT_EQ(ContextMenuOfWindow(EAppWindow::kBlocks), kMenuBlocks);
    EXPECT_EQ(ContextMenuOfWindow(EAppWindow::kMovie), kMenuMovie);
    EXPECT_EQ(ContextMenuOfWindow(EAppWindow::kTimeline), 0);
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
    EXPECT_TRUE(router.DocumentState(kDocRepeatPlay).checked);
    EXPECT_TRUE(router.DocumentState(kDocRepeatPlay).enabled);
    project = false;
    EXPECT_FALSE(router.DocumentState(kDocRepeatPlay).enabled);
    EXPECT_FALSE(router.DocumentState(kDocRepeatPlay).checked);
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
