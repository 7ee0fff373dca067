// The core's start-up stages and its message boxes, on a temporary root.
#include "fakes/DocumentParts.h"
#include "fakes/ScriptedLibraryDialogs.h"
#include "fakes/TempFolder.h"
#include "foundation/CRegistry.h"
#include "foundation/SChanges.h"
#include "library/SLibraryManager.h"
#include "model/SExport.h"
#include "model/SSequenceDocument.h"
#include "shell/STonvaleCore.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace {

// Runs the core through its life, StartStage2, StartStage3, sometimes RunStartupOffers, then
// Shutdown, and checks what each step returns, shows and stores. Several tests run one core after
// another on the same temporary root, so a later core reads back what an earlier one left, and
// that is how saving is told apart from a change in memory. ScriptedBoxes stands in for the
// message boxes: it gives a preset answer and records the texts it was asked to show. Shutdown
// leaves the global MessagesShutDown set, so the fixture clears it around each test.
struct ScriptedBoxes final : SMessageBoxes
{
    // Both kinds of box append here, but only Show appends to kinds, so an index is good for both
    // vectors only while ShowOnce has not been called.
    std::vector<std::string> shown;
    std::vector<int> kinds;
    bool answer = true;
    // What ShowOnce reports as the state of its "don't show again" box.
    bool tick = false;
    bool Show(const std::string& text, int kind) override
    {
        shown.push_back(text);
        kinds.push_back(kind);
        return answer;
    }
    bool ShowOnce(const std::string& text, bool& dontShowAgain) override
    {
        shown.push_back(text);
        dontShowAgain = tick;
        return answer;
    }
};

class CoreStagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The flag is global and a core's Shutdown sets it, so a value left by an earlier test
        // must not reach this one.
        MessagesShutDown = false;
    }
    void TearDown() override
    {
        // Most tests end with Shutdown, which leaves the flag true for whatever runs next in the
        // process.
        MessagesShutDown = false;
    }
    // As a fixture member it outlives every core made in a test body, so stored files are still
    // there for the second or third core.
    TempRoot root;
};

} // namespace

TEST_F(CoreStagesTest, StagesGiveTheDefaultExportTemplateAndKeepAStoredOne)
{
    {
        STonvaleCore core;
        EXPECT_EQ(core.StartStage2(), 0);
        EXPECT_TRUE(core.StartStage3());
        EXPECT_EQ(core.GetPrefs().GetUserPrefs().GetExportNameTemplate(), "#SN - #BN [#SM;#SS;#SF]");
        core.GetPrefs().GetUserPrefs().SetExportNameTemplate("#SN");
        // The explicit save is needed: a changed user preference is not written by Shutdown, as
        // the next test shows.
        EXPECT_EQ(core.GetPrefs().SaveStartupAndUser(), 0);
        core.Shutdown();
    }
    STonvaleCore again;
    EXPECT_EQ(again.StartStage2(), 0);
    EXPECT_TRUE(again.StartStage3());
    EXPECT_EQ(again.GetPrefs().GetUserPrefs().GetExportNameTemplate(), "#SN");
}

TEST_F(CoreStagesTest, AStartWithAStoredTemplateWritesNoRecordAndEndsWithTheStatusCleared)
{
    {
        STonvaleCore first;
        ASSERT_EQ(first.StartStage2(), 0);
        ASSERT_TRUE(first.StartStage3());  // stores the default template and writes the records
        first.Shutdown();
    }
    {
        STonvaleCore second;
        std::vector<std::pair<std::string, int>> statuses;
        second.SetStatusSink([&statuses](const std::string* text, int percent) {
            // A null text is recorded as "(splash)" to keep it apart from an empty text, which is
            // the cleared status expected at the end.
            statuses.emplace_back(text ? *text : "(splash)", percent);
        });
        ASSERT_EQ(second.StartStage2(), 0);
        // Changed but not saved: a stage that wrote the User record would keep it.
        ASSERT_EQ(second.GetPrefs().GetUserPrefs().DsFR, 30);  // the default
        // The value 25 now exists only in memory. If either StartStage3 or Shutdown wrote the User
        // record, the third core would read 25 instead of 30.
        second.GetPrefs().GetUserPrefs().SetFrameRate(25);
        ASSERT_FALSE(second.GetPrefs().GetStartupPrefs().SuDs);
        // The same probe for the Startup record: false is stored, true is in memory, and the third
        // core must still see false.
        second.GetPrefs().GetStartupPrefs().SuDs = true;
        ASSERT_TRUE(second.StartStage3());
        // Stops the test here when nothing was reported, since front() and back() on an empty
        // vector are undefined.
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.front(), (std::pair<std::string, int>{"Initializing...", 0}));
        EXPECT_EQ(statuses.back(), (std::pair<std::string, int>{"", 0}));
        second.Shutdown();
    }
    STonvaleCore third;
    ASSERT_EQ(third.StartStage2(), 0);
    EXPECT_EQ(third.GetPrefs().GetUserPrefs().DsFR, 30);
    EXPECT_FALSE(third.GetPrefs().GetStartupPrefs().SuDs);
}

TEST_F(CoreStagesTest, ACatalogueThatCannotBeOpenedEndsStage3WithAnInformationBox)
{
    STonvaleCore core;
    ScriptedBoxes boxes;
    core.SetMessageBoxes(&boxes);
    ASSERT_EQ(core.StartStage2(), 0);
    // No master catalogue in the libraries folder, and none shipped in the program folder.
    TempFolder emptyProgram;
    // Done between the stages, because StartStage3 is the one that looks for the catalogue and
    // must find the changed location.
    core.GetLocations().SetLocation(kLocProgramFolder, SFileSpec(emptyProgram.Path(), true));
    // The file name is appended directly, so the folder path has to end with a separator. Removing
    // a file that is not there is no error.
    std::filesystem::remove(core.GetLocations().GetLocation(kLocLibraries).GetFolderPath() + "Master Libraries.TXL");
    EXPECT_FALSE(core.StartStage3());
    ASSERT_EQ(boxes.kinds.size(), 1u);
    EXPECT_EQ(boxes.kinds[0], kMessageInformation);
    // Stage 3 creates the update manager, so a null here shows that the stage stopped before
    // reaching that step.
    EXPECT_EQ(core.GetUpdateCore().GetUpdateManager(), nullptr);
    core.Shutdown();
}

TEST_F(CoreStagesTest, ACoreStartedAfterAnotherShutDownQueuesChangesAgain)
{
    {
        STonvaleCore first;
        ASSERT_EQ(first.StartStage2(), 0);
        first.Shutdown();
    }
    // MessagesShutDown is not reset by hand after the first core's Shutdown, so the second core
    // has to get queueing working by itself.
    STonvaleCore second;
    ASSERT_EQ(second.StartStage2(), 0);
    SChanges changed;
    changed.MarkChanged();
    EXPECT_TRUE(changed.IsPending());
    // A queued change is looked up by its message number together with the parameter that
    // identifies this SChanges object.
    EXPECT_TRUE(second.IsQueued(10019, changed.ChangeParameter()));
    // Delivering the queue is what ends the pending state.
    second.DispatchAll();
    EXPECT_FALSE(changed.IsPending());
    second.Shutdown();
}

TEST_F(CoreStagesTest, ShowMessageOnceHonoursAndSetsItsBit)
{
    STonvaleCore core;
    ScriptedBoxes boxes;
    core.SetMessageBoxes(&boxes);
    ASSERT_EQ(core.StartStage2(), 0);

    boxes.tick = true;
    EXPECT_TRUE(core.ShowMessageOnce("QM_NONE", 3, "a", "b"));
    // Message number n uses bit n - 1, so number 3 with the box ticked stores 1 << 2 = 4.
    EXPECT_EQ(core.GetPrefs().GetAppPrefs().ApL1, 4);
    EXPECT_FALSE(core.ShowMessageOnce("QM_NONE", 3, "a", "b"));  // switched off: nothing shown
    EXPECT_EQ(boxes.shown.size(), 1u);
    // With bit n - 1, number 0 has no bit and 33 would need bit 32. Both are refused before a box
    // is shown, so the count stays at 1.
    EXPECT_FALSE(core.ShowMessageOnce("QM_NONE", 0, "a", "b"));   // no such number
    EXPECT_FALSE(core.ShowMessageOnce("QM_NONE", 33, "a", "b"));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(CoreStagesTest, ShowMessageComposesTwoTextsWithoutAKeyText)
{
    STonvaleCore core;
    ScriptedBoxes boxes;
    core.SetMessageBoxes(&boxes);
    boxes.answer = false;
    // No stage has run: composing a message needs only the boxes. The key has no text, so the two
    // given texts are joined by an empty line, and the box's false comes back as the result.
    EXPECT_FALSE(core.ShowMessage("NO_SUCH_KEY", kMessageQuestion, "first", "second"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0], "first\n\nsecond");
}

TEST_F(CoreStagesTest, ShutdownSavesTheAppRecordAndClearsTheCore)
{
    {
        STonvaleCore core;
        ASSERT_EQ(core.StartStage2(), 0);
        // Nothing saves this explicitly, so the next core can read 0x10 only if Shutdown wrote the
        // App record, unlike the User record.
        core.GetPrefs().GetAppPrefs().ApL1 = 0x10;
        core.Shutdown();
        // The core object is still in scope here; it is Shutdown, not the destructor, that clears
        // the global pointer.
        EXPECT_EQ(GetCore(), nullptr);
        EXPECT_TRUE(MessagesShutDown);
    }
    MessagesShutDown = false;
    STonvaleCore again;
    ASSERT_EQ(again.StartStage2(), 0);
    EXPECT_EQ(again.GetPrefs().GetAppPrefs().ApL1, 0x10);
}

TEST_F(CoreStagesTest, TheInstallationsFirstStartMarksItselfAndAsksAboutOlderInstallationsOnce)
{
    // Shared by both starts, so the recorded texts add up and a second question would show as a
    // count of 2.
    ScriptedBoxes boxes;
    boxes.answer = false;
    std::vector<std::string> marks;
    for (int start = 0; start < 2; ++start) {
        STonvaleCore core;
        core.SetMessageBoxes(&boxes);
        ASSERT_EQ(core.StartStage2(), 0);
        ASSERT_TRUE(core.StartStage3());
        // Read after stage 3 but before the offers, because RunStartupOffers turns the mark to
        // "No". A failed read leaves the text empty and fails the comparison below.
        CRegistry key;
        std::string mark;
        (void)key.Open(SRegistryRoot::LocalMachine, STonvaleCore::kInstallationKey);
        (void)key.GetString(STonvaleCore::kFirstStartValue, mark);
        marks.push_back(mark);
        core.RunStartupOffers(nullptr);
        core.Shutdown();
    }
    EXPECT_EQ(marks, (std::vector<std::string>{"Yes", "No"}));
    ASSERT_EQ(boxes.shown.size(), 1u) << "asked on the first start only";
    EXPECT_NE(boxes.shown[0].find("migrate"), std::string::npos);
    EXPECT_EQ(boxes.kinds[0], kMessageYesNoCancel);
}

TEST_F(CoreStagesTest, StartupOffersMigrateOnTheFirstStartAndRebuildWhenAskedOnLaterOnes)
{
    ScriptedBoxes boxes;
    // A failed ASSERT leaves only this lambda, not the test. Each start adds the marker library
    // anew, so every core's rebuild is judged by itself.
    auto start = [&](STonvaleCore& core) {
        core.SetMessageBoxes(&boxes);
        ASSERT_EQ(core.StartStage2(), 0);
        ASSERT_TRUE(core.StartStage3());
        // A library only the compiled catalogue has: a rebuild from the master drops it.
        SLibraryManager& manager = *core.GetLibraryCore().GetLibraryManager();
        ASSERT_TRUE(manager.FindOrAddLibrary("zz", "Only Compiled"));
        ASSERT_TRUE(manager.Save());
    };
    // True when the marker library "zz" is gone, which means the compiled catalogue was made again
    // from the master.
    auto rebuilt = [](STonvaleCore& core) { return !core.GetLibraryCore().GetLibraryManager()->FindLibraryByLibID("zz"); };
    auto installation = [](const char* name, const std::string& text) {
        CRegistry key;
        ASSERT_EQ(key.Open(SRegistryRoot::LocalMachine, STonvaleCore::kInstallationKey), 0);
        ASSERT_EQ(key.SetString(name, text), 0);
    };
    // Returns an empty text when the value cannot be read; ASSERT cannot be used here because the
    // lambda returns a value.
    auto read = [](const char* name) {
        CRegistry key;
        std::string text;
        (void)key.Open(SRegistryRoot::LocalMachine, STonvaleCore::kInstallationKey);
        (void)key.GetString(name, text);
        return text;
    };
    // An older installation beside the current one, with a file the migration should bring into
    // the libraries folder.
    root.Write("Program Files/Old Tunara/Libraries/old.OVI", "old");
    installation(STonvaleCore::kFirstStartValue, "Yes");
    installation("RebuildDBOnStartup", "Yes");
    {
        // The first start: the question, the migration and the rebuild; the request waits.
        STonvaleCore core;
        start(core);
        core.RunStartupOffers(nullptr);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].find("migrate"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(core.GetLocations().GetLocation(kLocLibraries).GetFolderPath() + "old.OVI"));
        EXPECT_TRUE(rebuilt(core));
        EXPECT_EQ(read(STonvaleCore::kFirstStartValue), "No");
        EXPECT_EQ(read("RebuildDBOnStartup"), "Yes");
        core.Shutdown();
    }
    {
        // A later start: no question; the request is taken once.
        STonvaleCore core;
        start(core);
        core.RunStartupOffers(nullptr);
        EXPECT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(rebuilt(core));
        EXPECT_EQ(read("RebuildDBOnStartup"), "No");
        core.Shutdown();
    }
    for (const char* request : {"No", "yes"}) {
        // Only "Yes" itself asks for a rebuild; a first start answered with Cancel migrates nothing.
        installation("RebuildDBOnStartup", request);
        STonvaleCore core;
        start(core);
        core.RunStartupOffers(nullptr);
        EXPECT_FALSE(rebuilt(core)) << request;
        core.Shutdown();
    }
    // Makes the next start a first one again. The refused question raises the count from 1 to 2,
    // and the mark still becomes "No", so refusing also uses up the question.
    installation(STonvaleCore::kFirstStartValue, "Yes");
    boxes.answer = false;
    STonvaleCore core;
    start(core);
    core.RunStartupOffers(nullptr);
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_FALSE(rebuilt(core));
    EXPECT_EQ(read(STonvaleCore::kFirstStartValue), "No");
    core.Shutdown();
}

TEST_F(CoreStagesTest, TheShellsExportAndUpdateWindowsAnswerOnlyOnceInstalled)
{
    struct RecordingExport final : SExportHost
    {
        // Differs from the kCancel given when nothing is installed, so the result tells which host
        // answered.
        int RunExportDialog(SSequenceDocument&, SExportSettings&) override { return kExport; }
        void InsertExportedFilesIntoHost(const SExportSettings&, const std::vector<SFileSpec>& files) override
        {
            inserted += int(files.size());
        }
        int inserted = 0;
    };
    struct RecordingUpdates final : SUpdateWindows
    {
        // Counts the call and returns true, since the count is at least 1 after the increment.
        bool RunUpdateDialog(SUpdateDlgBase&) override { return ++dialogs > 0; }
        void ShowPage(SHTMLDlgBase&) override {}
        int dialogs = 0;
    };
    RecordingExport exportWindows;
    RecordingUpdates updateWindows;
    // Declared before the document, which is built on its links, so the parts are destroyed after
    // it.
    DocumentParts parts;
    SSequenceDocument document{parts.Links()};
    SExportSettings settings;
    {
        // Nothing installed: the export is cancelled, and the update manager shows nothing.
        STonvaleCore core;
        ASSERT_EQ(core.StartStage2(), 0);
        ASSERT_TRUE(core.StartStage3());
        EXPECT_EQ(HandOff<SExportHost>().RunExportDialog(document, settings), SExportHost::kCancel);
        HandOff<SExportHost>().InsertExportedFilesIntoHost(settings, {SFileSpec("/music/a.wav")});
        ASSERT_NE(core.GetUpdateCore().GetUpdateManager(), nullptr);
        EXPECT_FALSE(core.GetUpdateCore().GetUpdateManager()->RunUpdateDialog(nullptr));
        core.Shutdown();
    }
    EXPECT_EQ(exportWindows.inserted, 0);
    EXPECT_EQ(updateWindows.dialogs, 0);

    // Installed before stage 3: the export and the update manager made there use them.
    STonvaleCore core;
    core.SetExportWindows(&exportWindows);
    core.SetUpdateWindows(&updateWindows);
    ASSERT_EQ(core.StartStage2(), 0);
    ASSERT_TRUE(core.StartStage3());
    EXPECT_EQ(HandOff<SExportHost>().RunExportDialog(document, settings), SExportHost::kExport);
    HandOff<SExportHost>().InsertExportedFilesIntoHost(settings, {SFileSpec("/music/a.wav")});
    EXPECT_EQ(exportWindows.inserted, 1);
    EXPECT_TRUE(core.GetUpdateCore().GetUpdateManager()->RunUpdateDialog(nullptr));
    EXPECT_EQ(updateWindows.dialogs, 1);
    core.Shutdown();
}

TEST_F(CoreStagesTest, LibraryDialogsAndLibraryFilesAreAnsweredThroughTheCore)
{
    STonvaleCore core;
    ASSERT_EQ(core.StartStage2(), 0);
    ASSERT_TRUE(core.StartStage3());

    // Without windows every library dialog is cancelled; installed ones answer.
    SLibraryRemoveDlgBase remove;
    EXPECT_FALSE(HandOff<SLibraryDialogs>().RunLibraryRemove(remove));
    ScriptedLibraryDialogs dialogs;
    dialogs.Script(true);
    core.SetLibraryDialogs(&dialogs);
    EXPECT_TRUE(HandOff<SLibraryDialogs>().RunLibraryRemove(remove));
    // The dialogs object is declared after the core and destroyed first, so the core must let go
    // of the pointer before the scope ends.
    core.SetLibraryDialogs(nullptr);

    // A library file is found by the title of one of its cue's formats.
    const std::string copy = root.Write("Copies/dawn.ovs", "sound");
    const std::string catalogue = root.Write("Catalogue.TXL",
        "<Libraries><Library name=\"Alpha\" LibID=\"A1\" status=\"44k\"><Cue UID=\"U1\" name=\"Dawn\">"
        "<Format name=\"44k\" location=\"Local\"><FilePath>" + copy + "</FilePath><Filename>dawn</Filename></Format>"
        "</Cue></Library></Libraries>");
    ASSERT_TRUE(core.GetLibraryCore().GetLibraryManager()->Load(SFileSpec(catalogue)));
    SFileSpec file;
    ASSERT_TRUE(core.FindLibraryFile("dawn", file));
    // The result is the path from the format's FilePath element, not one built from the title.
    EXPECT_EQ(file.GetFullPath(), copy);
    EXPECT_FALSE(core.FindLibraryFile("dusk", file));
    core.Shutdown();
}
