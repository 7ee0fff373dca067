// The project document and the application's project rules, on a temporary root with the real
// core: titles and Save As names, the save questions in both edit modes, saving and reopening,
// opening files by their kind, the recent-file list and Revert.
#include "shell/SApplication.h"
#include "shell/SBlocksFrame.h"
#include "shell/STimelineFrame.h"
#include "shell/STonvaleCore.h"
#include "shell/WSequenceDoc.h"

#include "fakes/ScriptedFileDialogs.h"
#include "fakes/TempFolder.h"
#include "foundation/CUndoManager.h"
#include "foundation/SChanges.h"
#include "model/SDocumentCommandCodes.h"
#include "model/SSequenceManager.h"
#include "fakes/MovieTestSupport.h"
#include "timeline/SStripViewport.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

/** The windows and the user, from a script. */
class ScriptedWindows final : public SAppWindows
{
public:
    // Answers are used up from the front. With none left the answer is Cancel, so a question the
    // test did not expect stops the operation instead of letting it through, and the text is kept
    // in either case.
    int AskYesNoCancel(const std::string& text) override
    {
        questions.push_back(text);
        if (answers.empty())
            return kCancel;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool AskOkCancel(const std::string& text) override
    {
        questions.push_back(text);
        return okAnswer;
    }
    // The attempt is counted even when canCreate makes it fail. A count of 0 therefore means that
    // no window was asked for at all.
    bool CreateTimelineWindow(WSequenceDoc&) override
    {
        ++timelines;
        return canCreate;
    }
    void DestroyTimelineWindow() override { ++destroyed; }
    void ActivateTimelineWindow() override { ++activations; }
    void ShowFailure(const std::string& text) override { failures.push_back(text); }
    void TitleChanged(const std::string& title) override { titles.push_back(title); }
    void SetTimelineEditMode(int32_t mode) override { modes.push_back(mode); }
    void HideBlocksWindow() override { ++blocksHidden; }
    void RestoreBlocksWindow() override { ++blocksRestored; }

    std::deque<int> answers;
    bool okAnswer = true;
    bool canCreate = true;
    std::vector<std::string> questions;
    std::vector<std::string> failures;
    std::vector<std::string> titles;
    std::vector<int32_t> modes;
    int timelines = 0;
    int destroyed = 0;
    int activations = 0;
    int blocksHidden = 0;
    int blocksRestored = 0;
};

// Takes the place of the message boxes and answers true at once, so a test never waits for a user.
// ShowOnce leaves the caller's flag as it was.
struct RecordingBoxes final : SMessageBoxes
{
    bool Show(const std::string& text, int) override
    {
        shown.push_back(text);
        return true;
    }
    bool ShowOnce(const std::string& text, bool&) override
    {
        shown.push_back(text);
        return true;
    }
    std::vector<std::string> shown;
};

class ProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The flag is global and outlives the fixture. It is cleared here and again after the
        // shutdown, so that no test starts with a value left by the one before.
        MessagesShutDown = false;
        // The order matters: the core is started first, then the undo manager is installed, and
        // the application that works with both comes last.
        ASSERT_EQ(core.StartStage2(), 0);
        undoInstalled.emplace(undo);
        app.emplace(windows);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp. The application goes while the undo manager
        // and the core it works with are still there.
        app.reset();
        undoInstalled.reset();
        core.Shutdown();
        MessagesShutDown = false;
    }

    std::string Sound(const std::string& name)
    {
        // Sample f has the value f % 500 in both channels, so 499 is followed by 0 again. The file
        // has 44100 frames, which is why the tests below use the range 0 to 44099 for a whole
        // file.
        return folder.Write(name, movietest::Wave(44100, 2, movietest::Pcm16(44100, [](int64_t f, int) {
            return int16_t(f % 500);
        })));
    }
    // Only joins the names. Nothing is created, and a "./" in the name stays in the result.
    std::string Path(const std::string& name) const { return (std::filesystem::path(folder.Path()) / name).string(); }
    /** A listed source of a new sound file. */
    SSequence* Source(const std::string& name)
    {
        SSequence* source = nullptr;
        // A failure is recorded but does not end the test, and the caller then gets the null
        // pointer set above.
        EXPECT_EQ(core.GetSequenceManagerCore().GetSequenceManager().OpenSourceFile(nullptr, SFileSpec(Sound(name)), SSequence::kListed, source), 0);
        return source;
    }
    /** The project with the source blocked in its blocking document, in blocking mode. */
    WSequenceDoc& Blocking(SSequence* source)
    {
        // The space must be one that can be made: CreateProjectSpace answers null otherwise, and
        // the result is used at once.
        WSequenceDoc& project = *app->CreateProjectSpace();
        // The source is set before the mode changes, so blocking mode starts with a sequence to
        // show.
        project.GetBlockingDocument().SetSequence(source);
        EXPECT_TRUE(project.SetEditMode(SSeqDocPackage::kModeBlocking));
        return project;
    }

    // Declared first, so the temporary root is in place before the core is constructed and goes
    // only after it.
    TempRoot root;
    STonvaleCore core;
    CUndoManager undo;
    // Optional, because the undo manager must be installed after the core has started and removed
    // before it shuts down, not at the fixture's own construction and destruction.
    std::optional<StUndoManager> undoInstalled;
    ScriptedFileDialogs dialogs;
    ScriptedWindows windows;
    std::optional<SApplication> app;
    TempFolder folder;
};

} // namespace

TEST_F(ProjectTest, NewProjectIsUntitledAndSaveAsNamesItAndListsIt)
{
    app->NewProject();
    WSequenceDoc* project = GetCurrentProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetTitle(), "Timeline");
    EXPECT_EQ(windows.modes, std::vector<int32_t>{SSeqDocPackage::kModeTimeline});
    EXPECT_EQ(windows.blocksRestored, 1);
    // A fresh project has no changes to save, but it can still be saved under a name.
    EXPECT_FALSE(project->CanSave(false));
    EXPECT_TRUE(project->CanSave(true));
    EXPECT_EQ(project->SuggestedSaveName(), "Untitled.seq");
    project->SetModifiedFlag(true);
    EXPECT_EQ(project->SaveQuestionText(), "Save changes to the Tunara Pro project (Untitled) before closing?");

    // The answer has to wait in the fake before Save is called, because a project without a path
    // opens the dialog from inside Save.
    dialogs.Answer(Path("Cut.seq"));
    EXPECT_TRUE(project->Save());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].title, "Save Project");
    EXPECT_FALSE(project->IsModified());
    EXPECT_EQ(project->GetTitle(), "Timeline: Cut.seq");
    // With a path of its own the project suggests that full path, no longer the bare
    // "Untitled.seq".
    EXPECT_EQ(project->SuggestedSaveName(), Path("Cut.seq"));
    EXPECT_TRUE(std::filesystem::exists(Path("Cut.seq")));
    EXPECT_EQ(app->RecentFiles().GetFiles(), std::vector<std::string>{Path("Cut.seq")});

    // Saved again: to its path, without a dialog.
    project->SetModifiedFlag(true);
    EXPECT_TRUE(project->Save());
    EXPECT_EQ(dialogs.requests.size(), 1u);
}

TEST_F(ProjectTest, ReopeningFromTheRecentListAndTheSameFileAgain)
{
    app->NewProject();
    dialogs.Answer(Path("Cut.seq"));
    // SaveAs also puts the file on the recent list, and that is the entry 0 opened below.
    ASSERT_TRUE(GetCurrentProject()->SaveAs());

    // The open project's own file again, unmodified: only brought to the front.
    WSequenceDoc* same = GetCurrentProject();
    app->OpenRecentFile(0);
    EXPECT_EQ(GetCurrentProject(), same);
    EXPECT_EQ(windows.activations, 1);

    // Modified: the revert question; OK reloads it.
    same->SetModifiedFlag(true);
    EXPECT_TRUE(app->CanRevert());
    app->OpenDocumentFile(Path("./Cut.seq"));  // the same file, by another path
    ASSERT_EQ(windows.questions.size(), 1u);
    // The question names the path the project was saved under, not the "./" form just passed in,
    // so the two were recognised as one file.
    EXPECT_EQ(windows.questions[0], "Revert to the last saved version of \"" + Path("Cut.seq") + "\"?");
    // Read afresh and not through the earlier pointer, since the revert may have put another
    // project in its place.
    ASSERT_NE(GetCurrentProject(), nullptr);
    EXPECT_FALSE(GetCurrentProject()->IsModified());
    EXPECT_EQ(GetCurrentProject()->GetTitle(), "Timeline: Cut.seq");

    // Closed, then reopened from the list.
    app->CloseProject();
    EXPECT_EQ(GetCurrentProject(), nullptr);
    app->OpenRecentFile(0);
    ASSERT_NE(GetCurrentProject(), nullptr);
    EXPECT_EQ(GetCurrentProject()->GetPathName(), Path("Cut.seq"));
    EXPECT_FALSE(GetCurrentProject()->IsClosed());

    // A name that differs only in case is another file: it is opened, not reverted to.
    std::filesystem::copy_file(Path("Cut.seq"), Path("cut.seq"));
    // Marked modified so that the way taken shows in the question asked: a revert question if the
    // two names were taken for one file, a save question if not.
    GetCurrentProject()->SetModifiedFlag(true);
    windows.answers = {SProjectWindows::kNo};  // the changes to Cut.seq are not saved
    app->OpenDocumentFile(Path("cut.seq"));
    ASSERT_NE(GetCurrentProject(), nullptr);
    EXPECT_EQ(GetCurrentProject()->GetPathName(), Path("cut.seq"));
    ASSERT_EQ(windows.questions.size(), 2u);  // the save question, no revert
    // rfind with position 0 finds the text only at the very start, so this is a test for a prefix.
    EXPECT_EQ(windows.questions[1].rfind("Save changes", 0), 0u) << windows.questions[1];
    // Still the one activation from the first part: opening the other file did not just bring the
    // project to the front.
    EXPECT_EQ(windows.activations, 1);
}

TEST_F(ProjectTest, SaveAsWritesTheNameGivenBesideAFileOfAnotherCase)
{
    // The two names differ only in case, so the test needs a file system that keeps them apart.
    const std::string other = folder.Write("mix.seq", "the user's own file");
    app->NewProject();
    dialogs.Answer(Path("Mix.seq"));
    ASSERT_TRUE(GetCurrentProject()->SaveAs());
    EXPECT_EQ(TempFolder::Read(other), "the user's own file");
    EXPECT_TRUE(std::filesystem::is_regular_file(Path("Mix.seq")));
    EXPECT_EQ(GetCurrentProject()->GetTitle(), "Timeline: Mix.seq");
    EXPECT_EQ(app->RecentFiles().GetFiles(), std::vector<std::string>{Path("Mix.seq")});
}

TEST_F(ProjectTest, RecentEntryGoesWhenTheSaveQuestionIsCancelledAndStaysWhenItFailsToLoad)
{
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // opened.
    std::ofstream(Path("Broken.seq")) << "not a project";
    app->RecentFiles().Add(Path("Broken.seq"));
    // Added last, so it is entry 0 and Broken.seq is entry 1. No such file is written, and the
    // cancelled question comes before that could matter.
    app->RecentFiles().Add(Path("Other.seq"));

    app->NewProject();
    GetCurrentProject()->SetModifiedFlag(true);
    windows.answers = {SProjectWindows::kCancel};
    app->OpenRecentFile(0);  // Other.seq: the open project stays
    EXPECT_EQ(app->RecentFiles().GetFiles(), std::vector<std::string>{Path("Broken.seq")});
    EXPECT_TRUE(GetCurrentProject()->IsModified());

    // Other.seq has left the list, so entry 0 is now Broken.seq. The project is still modified,
    // and No lets it go.
    windows.answers = {SProjectWindows::kNo};
    app->OpenRecentFile(0);  // loads nothing: an empty, untitled project, the entry stays
    ASSERT_NE(GetCurrentProject(), nullptr);
    EXPECT_EQ(GetCurrentProject()->GetTitle(), "Timeline");
    EXPECT_TRUE(GetCurrentProject()->GetPathName().empty());
    EXPECT_EQ(app->RecentFiles().GetFiles(), std::vector<std::string>{Path("Broken.seq")});

    // The list is kept between runs, newest first, at most four.
    for (const char* name : {"1.seq", "2.seq", "3.seq", "4.seq"})
        app->RecentFiles().Add(Path(name));
    // Four names have been added after Broken.seq, which pushed it off the end of the list.
    app->RecentFiles().Save();
    // A second list that shares nothing with the first but what was stored, so its content proves
    // the saving and the loading together.
    SRecentFiles stored;
    stored.Load();
    EXPECT_EQ(stored.GetFiles(), (std::vector<std::string>{Path("4.seq"), Path("3.seq"), Path("2.seq"), Path("1.seq")}));
}

TEST_F(ProjectTest, ClosingInBlockingModeAsksTwiceAndCancelGoesBackToBlocking)
{
    SSequence* source = Source("Tone.wav");
    WSequenceDoc& project = Blocking(source);
    EXPECT_EQ(project.GetTitle(), "Blocking: Tone.wav");
    // Two separate states are set here: the flag of the document now being edited, and the one
    // kept by the soundtrack's own sequence. Each leads to its own question.
    project.SetModifiedFlag(true);                           // the blocking
    project.GetTimelineDocument().GetSequence()->SetModified(true);  // the soundtrack

    // The first answer goes to the blocking, the second to the project. Cancel at the second one
    // has to undo a close that is already half done.
    windows.answers = {SProjectWindows::kNo, SProjectWindows::kCancel};
    project.Close();
    ASSERT_EQ(windows.questions.size(), 2u);
    EXPECT_EQ(windows.questions[0], "Save changes to the blocking document 'Tone.wav' before closing?");
    EXPECT_EQ(windows.questions[1], "Save changes to the Tunara Pro project (Untitled) before closing?");
    EXPECT_EQ(project.GetEditMode(), SSeqDocPackage::kModeBlocking);
    EXPECT_FALSE(project.IsClosed());
    EXPECT_EQ(windows.destroyed, 0);
    // The blocking's answer (No) stuck; the soundtrack is still modified.
    EXPECT_FALSE(project.IsModified());
    // No was given only for the blocking, so the change to the soundtrack must still be there to
    // ask about.
    EXPECT_TRUE(project.GetTimelineDocument().GetSequence()->IsModified());

    // One answer is enough only if one question comes. If the blocking were asked about again it
    // would use up this No, the project's question would find the script empty and get Cancel, and
    // the project would stay open.
    windows.answers = {SProjectWindows::kNo};
    app->CloseProject();
    EXPECT_EQ(windows.questions.size(), 3u);  // the blocking is not asked about again
    EXPECT_EQ(GetCurrentProject(), nullptr);
    EXPECT_EQ(windows.destroyed, 1);
    EXPECT_EQ(windows.blocksHidden, 1);
}

TEST_F(ProjectTest, SwitchingModesKeepsEachDocumentsModifiedState)
{
    SSequence* source = Source("Tone.wav");
    WSequenceDoc& project = *app->CreateProjectSpace();
    // Set in timeline mode, so it belongs to the timeline document. The switches below must
    // neither carry it into the blocking nor lose it.
    project.SetModifiedFlag(true);
    project.GetBlockingDocument().SetSequence(source);
    ASSERT_TRUE(project.SetEditMode(SSeqDocPackage::kModeBlocking));
    // The same call now reports on the blocking document, which has not been changed.
    EXPECT_FALSE(project.IsModified());
    EXPECT_FALSE(project.SetEditMode(SSeqDocPackage::kModeBlocking));  // unchanged
    ASSERT_TRUE(project.SetEditMode(SSeqDocPackage::kModeTimeline));
    EXPECT_TRUE(project.IsModified());
    EXPECT_EQ(project.GetTitle(), "Timeline");
}

TEST_F(ProjectTest, ALibraryCuesBlockingIsNeverAskedAboutNorSaved)
{
    SSequence* source = Source("Cue.wav");
    auto* layer = reinterpret_cast<SFlexLayer*>(uintptr_t(0x10));  // only its presence is looked at
    source->SetFlexLayer(layer);
    WSequenceDoc& project = Blocking(source);
    project.SetModifiedFlag(true);
    EXPECT_FALSE(project.CanSave(false));
    EXPECT_FALSE(project.CanSave(true));
    // True means that the caller may go on. Here it comes without a question, although the
    // document is marked modified.
    EXPECT_TRUE(project.SaveModified());
    EXPECT_TRUE(project.QuerySaveBlocking());
    EXPECT_TRUE(windows.questions.empty());
    // The pointer leads to no object, so it is taken out again before the source is torn down with
    // the core.
    source->SetFlexLayer(nullptr);
}

TEST_F(ProjectTest, SavingABlockingMarksTheSoundtrackChangedSavingTheProjectDoesNot)
{
    SSequence* source = Source("Tone.wav");
    WSequenceDoc& project = *app->CreateProjectSpace();
    // Kept by pointer, since the project's current document is the blocking one later in the test
    // while this state still has to be read.
    SSequence* soundtrack = project.GetTimelineDocument().GetSequence();
    ASSERT_NE(soundtrack, nullptr);
    project.SetModifiedFlag(true);
    dialogs.Answer(Path("Song.seq"));
    ASSERT_TRUE(project.Save());
    EXPECT_FALSE(soundtrack->IsModified());

    project.GetBlockingDocument().SetSequence(source);
    ASSERT_TRUE(project.SetEditMode(SSeqDocPackage::kModeBlocking));
    // The suggestion comes from the source file: its folder and name, with the extension changed
    // from wav to ovs.
    EXPECT_EQ(project.SuggestedSaveName(), Path("Tone.ovs"));
    project.SetModifiedFlag(true);
    dialogs.Answer(Path("Tone.ovs"));
    ASSERT_TRUE(project.Save());
    EXPECT_EQ(dialogs.requests.back().title, "Save Blocking File");
    // Saving the project cleared this state above. Saving the blocking sets it, so the project has
    // to be saved once more.
    EXPECT_TRUE(soundtrack->IsModified());
    EXPECT_EQ(app->RecentFiles().GetFiles(), std::vector<std::string>{Path("Song.seq")});  // blockings are not listed
}

TEST_F(ProjectTest, AFailedSaveKeepsTheProjectModifiedAndTheCloseStops)
{
    app->NewProject();
    WSequenceDoc* project = GetCurrentProject();
    project->SetModifiedFlag(true);
    windows.answers = {SProjectWindows::kYes};
    // The folder in this path does not exist, so the dialog succeeds and the writing fails.
    dialogs.Answer(Path("missing folder/Cut.seq"));
    app->NewProject();
    // NewProject has to close the open project first. The user chose to save, the save failed, and
    // going on would lose the changes, so the old project stays current.
    EXPECT_EQ(GetCurrentProject(), project);
    EXPECT_TRUE(project->IsModified());
    EXPECT_FALSE(project->IsClosed());
    // Save As cancelled: nothing changes either.
    windows.answers = {SProjectWindows::kYes};
    app->NewProject();
    // No answer was queued for the dialog this time, so it counts as cancelled, and the close
    // stops in the same way.
    EXPECT_EQ(GetCurrentProject(), project);
}

TEST_F(ProjectTest, OpeningASoundFileAddsASourceToAProjectMadeForIt)
{
    const std::string sound = Sound("Tone.wav");
    WSequenceDoc* project = app->OpenDocumentFile(sound);
    ASSERT_NE(project, nullptr);
    // The file is looked up by its path among the sources, so this proves that it became a source
    // and was not opened as a project.
    EXPECT_NE(core.GetSequenceManagerCore().GetSequenceManager().FindSourceByFile(SFileSpec(sound)), nullptr);
    EXPECT_TRUE(app->RecentFiles().GetFiles().empty());
    // A second one goes into the same project.
    EXPECT_EQ(app->OpenDocumentFile(Sound("Other.wav")), project);
    // One window for two files: the second opening made no project space of its own.
    EXPECT_EQ(windows.timelines, 1);
}

TEST_F(ProjectTest, AnXmlProjectOpensModifiedUnderAnUnusedSeqName)
{
    const std::string xml = "<project><enhancementlocator><enhancement><core_attribute_list>"
                            "<sub-type value=\"Tonvale Tunara\"/><name value=\"Hit\"/></core_attribute_list>"
                            "</enhancement><position_25P>00:00:30:00</position_25P></enhancementlocator></project>";
    std::ofstream(Path("Cut.xml")) << xml;
    // Occupies the name the import would take first, so the import has to move on to Cut(1).SEQ.
    std::ofstream(Path("Cut.SEQ")) << "an earlier project";
    WSequenceDoc* project = app->OpenDocumentFile(Path("Cut.xml"));
    ASSERT_NE(project, nullptr);
    // What was read from the XML file exists in no project file yet, so closing has to ask about
    // it.
    EXPECT_TRUE(project->IsModified());
    EXPECT_EQ(project->GetTitle(), "Timeline: Cut(1).SEQ");
    EXPECT_EQ(app->RecentFiles().GetFiles(), std::vector<std::string>{Path("Cut.xml")}) << "the file opened";
    // Ctrl+S asks where to save (the new name is not a file yet); the earlier project stays.
    dialogs.Answer(Path("Cut(1).SEQ"));
    // The project already has a name here, but a plain save must not write to it without asking.
    // The single dialog request below shows that it asked.
    EXPECT_TRUE(project->Save());
    ASSERT_EQ(dialogs.requests.size(), 1u);
    std::ifstream earlier(Path("Cut.SEQ"));
    std::string text;
    std::getline(earlier, text);
    EXPECT_EQ(text, "an earlier project");
    EXPECT_TRUE(std::filesystem::exists(Path("Cut(1).SEQ")));
    // The saved project goes in front, and the XML file it came from keeps its place behind it.
    EXPECT_EQ(app->RecentFiles().GetFiles(), (std::vector<std::string>{Path("Cut(1).SEQ"), Path("Cut.xml")}));
}

// An XML file that is no editor export is refused before anything is closed for it: the open
// project stays as it was (no save question, nothing modified) and one message says why.
TEST_F(ProjectTest, AnXmlFileThatIsNoEditorExportLeavesTheProgramAsItWas)
{
    RecordingBoxes boxes;
    core.SetMessageBoxes(&boxes);
    // The boxes are local while the core belongs to the fixture. This guard takes them out of the
    // core on every way out of the test, a failed ASSERT included, and as it is declared after
    // them it runs before they are destroyed.
    const std::unique_ptr<STonvaleCore, void (*)(STonvaleCore*)> boxesGo(&core, [](STonvaleCore* c) {
        c->SetMessageBoxes(nullptr);
    });
    app->NewProject();
    dialogs.Answer(Path("Cut.seq"));
    ASSERT_TRUE(GetCurrentProject()->SaveAs());
    WSequenceDoc* project = GetCurrentProject();
    const std::vector<std::string> recent = app->RecentFiles().GetFiles();
    // Two kinds of wrong file: this one is no XML at all, the next is well formed but has a
    // foreign root element.
    std::ofstream(Path("Notes.xml")) << "These are my notes, not a project.";
    std::ofstream(Path("Other.xml")) << "<root><a/></root>";
    for (bool modified : {false, true}) {
        // Both states are needed. Unmodified shows that the refusal does not mark the project, and
        // modified shows that the refusal comes before the save question.
        project->SetModifiedFlag(modified);
        for (const char* name : {"Notes.xml", "Other.xml"}) {
            SCOPED_TRACE(name);
            boxes.shown.clear();
            EXPECT_EQ(app->OpenDocumentFile(Path(name)), nullptr);
            EXPECT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(GetCurrentProject(), project);
            EXPECT_EQ(project->GetPathName(), Path("Cut.seq"));
            EXPECT_EQ(project->IsModified(), modified);
        }
    }
    EXPECT_TRUE(windows.questions.empty());
    // The one window is from NewProject at the start, so none of the four refused openings made or
    // destroyed another.
    EXPECT_EQ(windows.timelines, 1);
    EXPECT_EQ(windows.destroyed, 0);
    EXPECT_EQ(app->RecentFiles().GetFiles(), recent);

    // An open that fails once the project is emptied for it leaves nothing changed to ask about.
    EXPECT_FALSE(project->OnOpenDocument(Path("Notes.xml")));
    // Calling the document directly passes by the application, whose refusal above left the
    // project untouched. Here the project has been emptied, and a modified flag would make the
    // next close ask about nothing.
    EXPECT_FALSE(project->IsModified());

    // Named on the command line, such a file leaves the start with an empty project.
    app->DiscardProject();
    // The start goes on and answers true although the file was refused, unlike a start that gets
    // no project space.
    EXPECT_TRUE(app->FinishStartUp(Path("Other.xml"), std::string()));
    ASSERT_NE(GetCurrentProject(), nullptr);
    EXPECT_FALSE(GetCurrentProject()->IsModified());
    EXPECT_TRUE(GetCurrentProject()->GetPathName().empty());
    // An empty, unmodified project gives way without a question.
    app->NewProject();
    EXPECT_TRUE(windows.questions.empty());
}

TEST_F(ProjectTest, AProjectSpaceThatCannotBeMadeIsReported)
{
    windows.canCreate = false;
    // The sound file needs a project made for it, so the failed window ends the opening before the
    // source matters.
    EXPECT_EQ(app->OpenDocumentFile(Sound("Tone.wav")), nullptr);
    EXPECT_EQ(windows.failures, std::vector<std::string>{"Failed to create a new project space."});
    EXPECT_EQ(GetCurrentProject(), nullptr);
}

TEST_F(ProjectTest, NoProjectSpaceIsMadeOnceTheCoreHasShutDown)
{
    // TearDown shuts the core down once more, so Shutdown has to bear being called twice.
    core.Shutdown();  // its documents would have no sources, engine or preferences to work with
    EXPECT_EQ(app->CreateProjectSpace(), nullptr);
    EXPECT_EQ(windows.failures, std::vector<std::string>{"Failed to create a new project space."});
    // The refusal comes before a window is asked for, since the script counts even failed
    // attempts.
    EXPECT_EQ(windows.timelines, 0);
}

TEST_F(ProjectTest, StartUpOpensTheCommandLineFileOrMakesAnEmptyProject)
{
    app->NewProject();
    dialogs.Answer(Path("Cut.seq"));
    ASSERT_TRUE(GetCurrentProject()->SaveAs());
    app->CloseProject();
    EXPECT_EQ(GetCurrentProject(), nullptr);

    // The first argument is the file from the command line, the second the project an update left
    // to open. Each may be empty.
    EXPECT_TRUE(app->FinishStartUp(Path("Cut.seq"), std::string()));
    ASSERT_NE(GetCurrentProject(), nullptr);
    EXPECT_EQ(GetCurrentProject()->GetPathName(), Path("Cut.seq"));

    // Without a file: an empty project; then the project an update left to open replaces it.
    app->CloseProject();
    EXPECT_TRUE(app->FinishStartUp(std::string(), Path("Cut.seq")));
    ASSERT_NE(GetCurrentProject(), nullptr);
    EXPECT_EQ(GetCurrentProject()->GetPathName(), Path("Cut.seq"));
    // The empty project made first is unmodified, so the second file replaces it without a save
    // question.
    EXPECT_TRUE(windows.questions.empty());

    // A command-line file that gives no project space ends the start.
    app->CloseProject();
    windows.canCreate = false;
    // Differs from the refused XML file above, where the start still ended with an empty project:
    // with no window to be had there is nothing to run with.
    EXPECT_FALSE(app->FinishStartUp(Sound("Tone.wav"), std::string()));
}

namespace {

/** The Timeline window as its rules see it. */
struct RecordingTimelineWindow final : STimelineFrameWindow
{
    void Repaint() override { ++repaints; }
    void ShowZoom(int32_t percent) override { zooms.push_back(percent); }
    void SetButtonMode(int32_t mode) override { buttonModes.push_back(mode); }
    void SetLooping(bool on) override { looping.push_back(on); }
    int repaints = 0;
    std::vector<int32_t> zooms;
    std::vector<int32_t> buttonModes;
    std::vector<bool> looping;
};

// Adds the view, a recording window and recording message boxes to the project fixture. Each test
// builds its own frame rules as a local, so they are gone before TearDown takes the project apart.
class TimelineRulesTest : public ProjectTest
{
protected:
    void SetUp() override
    {
        // The base goes first, because the boxes can only be handed to a core that has started.
        ProjectTest::SetUp();
        view.SetClientSize(800, 300);
        core.SetMessageBoxes(&boxes);
    }
    void TearDown() override
    {
        // The pane is taken out of the view while the project that owns it still exists.
        // ProjectTest::TearDown destroys that project, so it has to come last.
        view.SetStripPane(nullptr, false);  // the project's pane goes with the project
        core.SetMessageBoxes(nullptr);
        ProjectTest::TearDown();
    }

    SStripViewport view;
    RecordingTimelineWindow window;
    RecordingBoxes boxes;
};

} // namespace

TEST_F(TimelineRulesTest, ZoomStepsByTenPercentWithinTheScale)
{
    app->NewProject();
    STimelineFrame rules(view, window, core.GetPrefs());
    rules.SetEditMode(SSeqDocPackage::kModeTimeline);
    EXPECT_FALSE(view.ShowsOwnPane());
    // 95 + 10 gives 105, which is held at 100, and below 5 - 10 gives -5, which is held at 0.
    view.SetZoomPercent(95);
    rules.ZoomBy(10);
    EXPECT_EQ(view.GetZoomPercent(), 100);
    view.SetZoomPercent(5);
    rules.ZoomBy(-10);
    EXPECT_EQ(view.GetZoomPercent(), 0);
    // Only the two ZoomBy calls report to the window. Setting the percentage on the view directly
    // leaves no entry.
    EXPECT_EQ(window.zooms, (std::vector<int32_t>{100, 0}));
}

TEST_F(TimelineRulesTest, BlockingModeStopsLoopingAndSwapsVolumeForGrid)
{
    SSequence* source = Source("Tone.wav");
    WSequenceDoc& project = *app->CreateProjectSpace();
    // Looping is switched on before the rules see the project, so the test can tell a loop that is
    // stopped for a while from one that is lost.
    project.GetTimelineDocument().SetRepeat(true);
    STimelineFrame rules(view, window, core.GetPrefs());
    struct Context final : SCommandContext
    {
        EAppWindow ActiveWindow() override { return EAppWindow::kTimeline; }
        // The project is looked up at each call and not stored, so the router follows every change
        // of the edit mode.
        SSequenceDocument* CurrentDocument() override
        {
            return GetCurrentProject() ? &GetCurrentProject()->GetCurrentDocument() : nullptr;
        }
    } context;
    SCommandRouter router(context);
    rules.RegisterCommands(router);

    project.GetBlockingDocument().SetSequence(source);
    rules.SetEditMode(SSeqDocPackage::kModeBlocking);
    EXPECT_EQ(project.GetEditMode(), SSeqDocPackage::kModeBlocking);
    EXPECT_FALSE(router.GetState(kCommandVolumeDisplay).enabled);
    EXPECT_TRUE(router.GetState(kCommandGridEnable).enabled);
    rules.SetEditMode(SSeqDocPackage::kModeTimeline);
    EXPECT_TRUE(router.GetState(kCommandVolumeDisplay).enabled);
    EXPECT_FALSE(router.GetState(kCommandGridEnable).enabled);
    // Blocking switches looping off, and the return to the timeline brings back the repeat set at
    // the start.
    EXPECT_EQ(window.looping, (std::vector<bool>{false, true}));
    EXPECT_EQ(window.buttonModes, (std::vector<int32_t>{1, 0}));

    // The grid switch stores its new state in the App record and the current document alike.
    const bool before = core.GetPrefs().GetAppPrefs().ApB5;
    EXPECT_FALSE(router.Execute(kCommandGridEnable));  // disabled in timeline mode
    rules.SetEditMode(SSeqDocPackage::kModeBlocking);
    EXPECT_TRUE(router.Execute(kCommandGridEnable));
    EXPECT_EQ(core.GetPrefs().GetAppPrefs().ApB5, !before);
    EXPECT_EQ(project.GetBlockingDocument().GetGrid().IsOn(), !before);
    EXPECT_EQ(router.GetState(kCommandGridEnable).checked, !before);

    // The rules object still exists here. What counts is that the router no longer reaches it.
    STimelineFrame::ForgetCommands(router);
    EXPECT_FALSE(router.GetState(kCommandZoomIn).enabled);  // no Timeline window: disabled
}

TEST_F(TimelineRulesTest, ListedSourcesAndMarkerChangesMarkTheProjectModified)
{
    WSequenceDoc& project = *app->CreateProjectSpace();
    STimelineFrame rules(view, window, core.GetPrefs());
    rules.SetEditMode(SSeqDocPackage::kModeTimeline);
    // Delivers what making the project has queued. Without this, the flag cleared next could be
    // set again by old changes and the test would pass for the wrong reason.
    core.DispatchAll();
    project.SetModifiedFlag(false);
    Source("Tone.wav");
    // The change is only delivered here, so the flag is looked at after the dispatch.
    core.DispatchAll();
    EXPECT_TRUE(project.IsModified());

    // Cleared again, so that the marker change alone has to set it.
    project.SetModifiedFlag(false);
    project.GetTimelineDocument().GetMarkers().MarkChanged();
    core.DispatchAll();
    EXPECT_TRUE(project.IsModified());
}

TEST_F(TimelineRulesTest, AListedSourceBringsUpTheBlocksWindowWithAProjectMadeFirst)
{
    int shown = 0;
    SSequence* listed = nullptr;
    // The callback adds 1 if a project exists when it runs and 100 if not. A total of exactly 1
    // therefore means one call, made after the project.
    SBlocksFrame blocks(core.GetSequenceManagerCore(), [&] { shown += GetCurrentProject() ? 1 : 100; }, [&](SSequence* s) { listed = s; }, {});
    ASSERT_EQ(GetCurrentProject(), nullptr);
    SSequence* source = Source("Tone.wav");
    core.DispatchAll();
    EXPECT_NE(GetCurrentProject(), nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(listed, source);
}

TEST_F(TimelineRulesTest, DroppedProjectFilesAreRefusedAndTheOthersOpen)
{
    const std::string first = Sound("A.wav");
    const std::string project = Path("B.SEQ");
    const std::string third = Sound("C.wav");
    // Paths longer than 255 bytes: one that exists opens, one that does not is reported.
    const std::string deep = std::string(120, 'd') + "/" + std::string(120, 'e') + "/Long.wav";
    // Below the temporary folder the path has 120 + 1 + 120 + 1 + 8 = 250 bytes, and the folder's
    // own path takes it over 255. No single name in it is that long, so the file can still be
    // created.
    const std::string longPath = Sound(deep);
    ASSERT_GT(longPath.size(), 255u);
    const std::string missing = Path(std::string(120, 'm') + "/" + std::string(150, 'n') + ".wav");
    SBlocksFrame blocks(core.GetSequenceManagerCore(), {}, {}, {});
    // Six paths with four outcomes: three sounds open, the project file is refused by text, the
    // missing file gets a message box, and the empty path is passed over without either.
    const std::vector<std::string> refusals = blocks.DropFiles({first, project, third, longPath, missing, ""});
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], "Can't drop \"B.SEQ\" in this window.\nOpen it as a project instead.");
    EXPECT_NE(core.GetSequenceManagerCore().GetSequenceManager().FindSourceByFile(SFileSpec(first)), nullptr);
    EXPECT_NE(core.GetSequenceManagerCore().GetSequenceManager().FindSourceByFile(SFileSpec(third)), nullptr);
    EXPECT_NE(core.GetSequenceManagerCore().GetSequenceManager().FindSourceByFile(SFileSpec(longPath)), nullptr);
    // Counts the sources for the three sound files, so neither the project file nor the missing
    // one left an entry.
    EXPECT_EQ(core.GetSequenceManagerCore().GetSequenceManager().GetCount(), 3);
    EXPECT_EQ(boxes.shown.size(), 1u) << "the file that does not open is reported";
}

TEST_F(TimelineRulesTest, ASourceTheSoundtrackUsesStaysOpen)
{
    WSequenceDoc& project = *app->CreateProjectSpace();
    SSequence* used = Source("Used.wav");
    SSequence* spare = Source("Spare.wav");
    SRange range(0, 44099);
    // Puts the source into the soundtrack, which is the only difference between it and the spare
    // one.
    ASSERT_NE(project.GetTimelineDocument().InsertSourceElement(used, range), nullptr);
    SBlocksFrame blocks(core.GetSequenceManagerCore(), {}, {}, {});
    // The refusal shows in three ways: the answer, one message, and the source still being found
    // by its file.
    EXPECT_FALSE(blocks.CloseFile(used));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(core.GetSequenceManagerCore().GetSequenceManager().FindSourceByFile(SFileSpec(Path("Used.wav"))), nullptr);
    EXPECT_TRUE(blocks.CloseFile(spare));
    EXPECT_EQ(core.GetSequenceManagerCore().GetSequenceManager().FindSourceByFile(SFileSpec(Path("Spare.wav"))), nullptr);
}

TEST_F(TimelineRulesTest, F6GoesRoundTheBlocksPanesAndCloseFileWaitsForTheFileView)
{
    using Pane = SBlocksFrame::EPane;
    app->CreateProjectSpace();
    SSequence* chosen = Source("Chosen.wav");
    SBlocksFrame blocks(core.GetSequenceManagerCore(), {}, {}, {});
    // The file view is the active view until the focus goes elsewhere.
    EXPECT_EQ(blocks.GetActivePane(), Pane::kFiles);
    EXPECT_TRUE(blocks.CanCloseFile(chosen));
    EXPECT_FALSE(blocks.CanCloseFile(nullptr)) << "no file chosen";
    // F6 and Shift+F6 each go round the two panes.
    std::vector<Pane> moves;
    for (bool next : {true, true, false, false, true})
        moves.push_back(next ? blocks.NextPane() : blocks.PreviousPane());
    // Starting from the file view, two steps forward and two steps back each end where they began.
    // With two panes both directions lead to the other one.
    EXPECT_EQ(moves, (std::vector<Pane>{Pane::kBlocks, Pane::kFiles, Pane::kBlocks, Pane::kFiles, Pane::kBlocks}));
    EXPECT_FALSE(blocks.CanCloseFile(chosen)) << "the blocks are the active view";
    // A click into a pane makes it the active view, and the keys go on from there.
    blocks.PaneFocused(Pane::kFiles);
    EXPECT_TRUE(blocks.CanCloseFile(chosen));
    // Counted from the pane just clicked. From the blocks, where the keys had left off, the step
    // would have led to the files.
    EXPECT_EQ(blocks.PreviousPane(), Pane::kBlocks);
}

TEST_F(TimelineRulesTest, AClosedSourceComesBackNeitherByPasteNorByUndo)
{
    WSequenceDoc& project = *app->CreateProjectSpace();
    SSequenceDocument& timeline = project.GetTimelineDocument();
    SSequence* cut = Source("Cut.wav");
    SSequence* deleted = Source("Deleted.wav");
    SRange first(0, 44099);
    // Starts right after the first range, as both ends of a range belong to it: 0 to 44099 and
    // 44100 to 88199 are one file each.
    SRange second(44100, 88199);
    ASSERT_NE(timeline.InsertSourceElement(cut, first), nullptr);
    ASSERT_NE(timeline.InsertSourceElement(deleted, second), nullptr);
    SSequence& soundtrack = *timeline.GetSequence();
    soundtrack.Select(SRange(0, 44099), false, false);
    // Cut leaves its element in two places, the clip and the undo history. The Delete below leaves
    // its element in the history alone, so both ways back are covered.
    timeline.DoCommand(kDocCut);  // Ctrl+X
    soundtrack.Select(SRange(44100, 88199), false, false);
    timeline.DoCommand(kDocDelete);  // Delete
    ASSERT_EQ(soundtrack.CountElements(), 0);
    // Makes sure that there is a history to undo, since the empty soundtrack at the end would
    // otherwise prove nothing.
    ASSERT_TRUE(undo.CanUndo(timeline.GetUndoOwner(), 2));

    // Closed from blocking mode: neither the timeline's clip nor its history keeps them.
    ASSERT_TRUE(project.SetEditMode(SSeqDocPackage::kModeBlocking));
    SBlocksFrame blocks(core.GetSequenceManagerCore(), {}, {}, {});
    // The soundtrack has no elements left, and a clip or an undo step that remembers a source does
    // not keep its file open.
    EXPECT_TRUE(blocks.CloseFile(cut));
    EXPECT_TRUE(blocks.CloseFile(deleted));
    ASSERT_TRUE(project.SetEditMode(SSeqDocPackage::kModeTimeline));
    timeline.DoCommand(kDocPaste, {}, 0);  // Ctrl+V
    // Undoing the Delete and the Cut would bring both elements back if the history still held
    // them.
    timeline.UndoLastStep();
    timeline.UndoLastStep();
    timeline.UndoLastStep();
    EXPECT_EQ(soundtrack.CountElements(), 0);
}

TEST_F(TimelineRulesTest, PlayRightAfterAnEditPlaysTheEditedSoundtrack)
{
    constexpr int32_t kPlayFromStart = 1001, kPlayStop = 1002, kPlay = 1003, kStop = 1000;
    WSequenceDoc& project = *app->CreateProjectSpace();
    STimelineFrame rules(view, window, core.GetPrefs());
    rules.SetEditMode(SSeqDocPackage::kModeTimeline);
    SSequence* source = Source("Tone.wav");
    SSequenceDocument& document = project.GetTimelineDocument();
    // Delivers the changes made so far, so the first pass starts from a play movie that is up to
    // date.
    core.DispatchAll();

    // Each command starts playing with the element just added and no tick in between: the movie
    // it plays is the one the tick would have built.
    for (const int32_t command : {kPlay, kPlayFromStart, kPlayStop}) {
        SCOPED_TRACE(command);
        // Each pass adds one more element, so the movie has to grow every time. A movie left from
        // before the edit would still have this length.
        const int32_t before = document.GetPlayMovie()->GetDuration();
        SRange range(0, 44099);
        ASSERT_NE(document.InsertSourceElement(source, range), nullptr);
        // No DispatchAll stands between the insertion and this command, so the command itself has
        // to bring the movie up to date.
        ASSERT_TRUE(document.DoCommand(command));
        const int32_t played = document.GetPlayMovie()->GetDuration();
        EXPECT_GT(played, before);
        EXPECT_TRUE(document.IsPlaying());
        ASSERT_TRUE(document.DoCommand(kStop));
        core.DispatchAll();
        // After the tick the length is unchanged, so the movie built for playing was already the
        // full one.
        EXPECT_EQ(document.GetPlayMovie()->GetDuration(), played);
    }
}
