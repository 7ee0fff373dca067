// The Timeline window's bars and property tabs without windows, over a project's real documents:
// which tab shows for each selection, the start and length fields and their go-to edits, the
// check-box rules of the adaptive and file-block tabs with their undo steps, the blocking tab's file
// list and block name (only typing renames), the control bar's modes and sliders, and the tab bar's
// save question.
#include "TimelineFakes.h"

#include "model/FlexTestLayers.h"

#include "foundation/CUndoManager.h"
#include "foundation/SampleTime.h"
#include "model/SDocumentDialogs.h"
#include "model/SSeqElementFile.h"
#include "model/SSeqElementFlex.h"
#include "timeline/SSeqDocPackage.h"
#include "timeline/STimelineBars.h"

#include <gtest/gtest.h>

namespace {

/** Go-to dialogs that answer from a script: the time to enter, or none (cancelled). */
struct ScriptedDialogs : SDocumentDialogs
{
    // The prompt is recorded with the time it offers before the answer is looked at, so a test can
    // also check the dialogs that were cancelled. The answer stays in force for later dialogs
    // until the test changes it.
    bool RunGoTo(const std::string& prompt, int32_t& time) override
    {
        prompts.push_back(prompt + " " + std::to_string(time));
        // An answer equal to the offered time reports false, just like a cancel, and leaves `time`
        // alone. With 441000 on offer, an answer of 441000 changes nothing, while 220500 is
        // written back and reports true.
        if (answer < 0 || answer == time)
            return false;
        time = answer;
        return true;
    }
    std::vector<std::string> prompts;
    int32_t answer = -1;
};

// Plays the window's part for the bars. Requests that ask or change something are written to `log`
// in call order, so a test can compare the whole sequence. Plain queries and ToggleDisplay leave
// no entry, and a test that expects an exact log relies on that.
struct TestHost : STimelineHost
{
    SSeqDocPackage* GetProject() override { return project; }
    bool QuerySaveModified() override
    {
        log.push_back("QuerySaveModified");
        // One flag answers both save questions; the log entry tells which of the two was asked.
        return allowSave;
    }
    bool QuerySaveBlocking() override
    {
        log.push_back("QuerySaveBlocking");
        return allowSave;
    }
    void ResetPathFromSequence() override { log.push_back("ResetPathFromSequence"); }
    void MarkProjectModified() override { log.push_back("MarkProjectModified"); }
    void SetEditMode(int32_t mode) override
    {
        log.push_back("SetEditMode " + std::to_string(mode));
        // The mode is really switched in the project, so GetEditMode and the blocking document
        // follow. `project` must be set before this is called.
        project->SetEditMode(mode);
    }
    bool HasTimelineWindow() override { return window; }
    bool IsDisplayOn(Display which) override { return displays[int(which)]; }
    // Flips the entry and returns the new state. The Display value is the index, so it has to stay
    // within the three entries of `displays`.
    bool ToggleDisplay(Display which) override { return displays[int(which)] = !displays[int(which)]; }
    int32_t GetViewZoom() override { return zoom; }
    void SetViewZoom(int32_t percent) override
    {
        log.push_back("SetViewZoom " + std::to_string(percent));
        zoom = percent;
    }

    SSeqDocPackage* project = nullptr;
    bool allowSave = true;
    bool window = true;
    bool displays[3] = {true, false, false};
    int32_t zoom = 60;
    std::vector<std::string> log;
};

/** A project whose soundtrack holds a file block (0..10 s), an adaptive placeholder (10..40 s) and a
    segment block (40..41 s) of two listed sources. */
struct BarsFixture
{
    // Builds the sources first, because the blocks of the soundtrack refer to them, and then lays
    // three blocks end to end: samples 0..440999, 441000..1763999 and 1764000..1808099. The tests'
    // selection ranges are worked out from these positions, so moving or resizing a block here
    // means changing them too.
    BarsFixture()
    {
        // Both documents need an undo owner, since Steps and LastStep use the result of Find
        // without checking it. Both also get the scripted dialogs in place of real ones.
        for (SSequenceDocument* d : {&Timeline(), static_cast<SSequenceDocument*>(&package.GetBlockingDocument())}) {
            undo.Register(d->GetUndoOwner(), 5, nullptr);
            d->SetDialogs(&dialogs);
        }
        host.project = &package;
        AddBlock(*drums, drums.get(), 0, 20 * 44100, 0, "Drums 1");
        AddBlock(*drums, drums.get(), 20 * 44100, 10 * 44100, 20 * 44100, "Drums 2");
        AddBlock(*pads, pads.get(), 0, 5 * 44100, 0, "Pads 1");
        // The two sources belong to the fixture's unique_ptrs. The list must not own them as well,
        // or they would be deleted twice.
        sources.SetOwnsItems(false);
        sources.Add(drums.get());
        sources.Add(pads.get());
        drums->SetBits(SSequence::kListed, true);
        pads->SetBits(SSequence::kListed, true);
        SSequence& track = Track();
        auto file = SSeqElementFile::Create(10 * 44100, drums.get());
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        // From then on the track owns the block, and `fileBlock` is good only while the block
        // stays in it.
        fileBlock = file.get();
        track.InsertElement(std::move(file), 0);
        // An adaptive block without a source is a placeholder: it has a length and a name but no
        // music.
        auto flex = SSeqElementFlex::Create(30 * 44100, nullptr);
        flex->SetName("Placeholder");
        flexBlock = flex.get();
        track.InsertElement(std::move(flex), 10 * 44100);
        block = AddBlock(track, drums.get(), 40 * 44100, 44100, 0, "Segment");
        package.SetEditMode(SSeqDocPackage::kModeTimeline);
    }
    // Runs before any member is destroyed, so the undo manager and both documents still exist
    // while the owners are taken out.
    ~BarsFixture()
    {
        for (SSequenceDocument* d : {&Timeline(), static_cast<SSequenceDocument*>(&package.GetBlockingDocument())})
            undo.Unregister(d->GetUndoOwner());
    }

    SSequenceDocument& Timeline() { return package.GetTimelineDocument(); }
    SSequence& Track() { return *package.GetTimelineDocument().GetSequence(); }
    // Both ends belong to the range, so a block of 10 seconds at 0 is selected with 0..440999. A
    // last sample of 441000 would already touch the adaptive block behind it.
    void Select(int32_t first, int32_t last) { Track().Select(SRange(first, last), false, false); }
    int32_t Steps(SSequenceDocument& d) { return undo.Find(d.GetUndoOwner())->GetUndoCount(); }
    std::string LastStep(SSequenceDocument& d) { return undo.Find(d.GetUndoOwner())->GetActionName(false, 0); }

    // Members are built in this order and destroyed in reverse. `undo` has to come before
    // `undoInstalled`, which takes it, and `parts` before `package`, which is built from its
    // links.
    TimelineTestCore core;
    CUndoManager undo;
    StUndoManager undoInstalled{undo};
    ScriptedDialogs dialogs;
    DocumentParts parts;
    SSeqDocPackage package{SSeqDocPackage::Display{}, parts.Links()};
    TestHost host;
    std::unique_ptr<SSequence> drums = MakeSource(30 * 44100, "Drums");
    std::unique_ptr<SSequence> pads = MakeSource(5 * 44100, "Pads");
    SArray<SSequence> sources;
    // Borrowed pointers to the three blocks in the track, set by the constructor.
    SElementBasic* fileBlock = nullptr;
    SElementBasic* flexBlock = nullptr;
    SElementBasic* block = nullptr;
};

} // namespace

TEST(TimelineBarsTest, ThePageFollowsTheSelectionKind)
{
    BarsFixture f;
    struct Case
    {
        bool blocking;
        int32_t first, last;
        int32_t page;
    };
    const int32_t s = 44100;
    // The special pages need exactly one block of their kind. The fourth range covers the adaptive
    // block and the segment and falls back to the generic page, although its first block is
    // adaptive. The last range would give the file-block page, but the blocking flag outranks the
    // kind of block.
    for (const Case& c : {Case{false, 0, 10 * s - 1, SPropertiesBar::kPageFileblock},
                          Case{false, 10 * s, 40 * s - 1, SPropertiesBar::kPageFlexblock},
                          Case{false, 40 * s, 41 * s - 1, SPropertiesBar::kPageGeneric},
                          Case{false, 10 * s, 41 * s - 1, SPropertiesBar::kPageGeneric},  // two, adaptive first
                          Case{false, 50 * s, 60 * s, SPropertiesBar::kPageGeneric},      // nothing
                          Case{true, 0, 10 * s - 1, SPropertiesBar::kPageBlocking}}) {
        f.Track().Select(SRange(c.first, c.last), false, false);
        EXPECT_EQ(SPropertiesBar::ChoosePage(c.blocking, &f.Track()), c.page) << c.first << ".." << c.last;
    }
    EXPECT_EQ(SPropertiesBar::ChoosePage(false, nullptr), SPropertiesBar::kPageGeneric);

    // The bar follows selection messages of the current document's sequence.
    SPropertiesBar bar(f.host, &f.sources);
    f.Select(10 * s, 41 * s - 1);
    // The handler is called directly with the sequence as the message's parameter, so the test
    // doesn't depend on messages being dispatched.
    bar.HandleSelectionChanged(MessageParam(&f.Track()));
    EXPECT_EQ(bar.GetPage(), SPropertiesBar::kPageGeneric);
    EXPECT_EQ(bar.Generic().GetTitle(), "2 blocks in selection");
    EXPECT_EQ(bar.Generic().GetDetails(), "Placeholder\nSegment");
    // With two blocks selected there is no single start or length to edit, so neither field can be
    // clicked.
    EXPECT_FALSE(bar.IsStartClickable());
    EXPECT_FALSE(bar.IsLengthClickable());
    f.Select(40 * s, 41 * s - 1);
    bar.HandleSelectionChanged(MessageParam(&f.Track()));
    EXPECT_EQ(bar.Generic().GetTitle(), "Segment");
    EXPECT_EQ(bar.Generic().GetDetails(), "Drums");
    // The last block ends at 41 seconds, so this range holds no block. The length field then shows
    // the duration of the whole track.
    f.Select(50 * s, 60 * s);
    bar.HandleSelectionChanged(MessageParam(&f.Track()));
    EXPECT_EQ(bar.Generic().GetTitle(), "No Selection");
    EXPECT_EQ(bar.GetLength(), f.Track().GetDuration());
}

TEST(TimelineBarsTest, StartAndLengthEditsMoveAndResizeTheBlockOnlyWhenChanged)
{
    BarsFixture f;
    SPropertiesBar bar(f.host, &f.sources);
    f.Select(0, 10 * 44100 - 1);
    bar.ShowSelection(&f.Timeline());
    ASSERT_EQ(bar.GetPage(), SPropertiesBar::kPageFileblock);
    EXPECT_TRUE(bar.IsStartClickable());
    EXPECT_TRUE(bar.IsLengthClickable());
    EXPECT_EQ(bar.GetLength(), 10 * 44100);

    // The script's answer is still -1. The dialog opens and its prompt is recorded below with the
    // start 0, but no undo step is made.
    bar.ClickStart();  // cancelled: no command
    EXPECT_EQ(f.Steps(f.Timeline()), 0);
    f.dialogs.answer = 5 * 44100;
    bar.ClickLength();
    EXPECT_EQ(f.fileBlock->GetLength(), 5 * 44100);
    EXPECT_EQ(f.dialogs.prompts, (std::vector<std::string>{"Adjust the start time of the selected block: 0",
                                                           "Adjust the length of the selected block: 441000"}));
    // Two clicks but one step: only the length edit, from 441000 to 220500 samples, changed the
    // block.
    EXPECT_EQ(f.Steps(f.Timeline()), 1);
}

TEST(TimelineBarsTest, ALengthEditShowsTheVariationOfTheNewLengthAtOnce)
{
    BarsFixture f;
    // One 10-second bar that may start, end and repeat: versions of 10 and of 30 seconds.
    std::unique_ptr<SFlexLayer> layer = MakeLayer(0, {{10 * kSecond, kStart | kEnd | kRepeats, {1}}});
    // The layer and the source refer to each other. The layer lives in this test, while the source
    // belongs to the fixture and outlives it, so the link is cleared again at the end.
    layer->SetSource(f.drums.get());
    f.drums->SetFlexLayer(layer.get());
    auto made = SSeqElementFlex::Create(10 * kSecond, f.drums.get());
    SSeqElementFlex* cue = made.get();
    // The cue goes right behind the fixture's last block, which ends at 41 seconds.
    f.Track().InsertElement(std::move(made), 41 * kSecond);
    cue->CommitNow();
    f.Select(41 * kSecond, 51 * kSecond - 1);
    SPropertiesBar bar(f.host, &f.sources);
    bar.ShowSelection(&f.Timeline());
    ASSERT_EQ(bar.GetPage(), SPropertiesBar::kPageFlexblock);
    // Gives the text of the chosen variation, or an empty string when the index is outside the
    // list. A missing choice then fails the expectation instead of reading past the end.
    const auto shown = [&] {
        const SPropTabFlexblock& tab = bar.Flexblock();
        const int32_t i = tab.GetVariation();
        return i >= 0 && i < int32_t(tab.GetVariations().size()) ? tab.GetVariations()[size_t(i)] : std::string();
    };
    EXPECT_NE(shown().find("00:10"), std::string::npos) << shown();

    // No message is dispatched: the tab must not wait for the sequence's change to come round.
    f.dialogs.answer = 30 * kSecond;
    bar.ClickLength();
    ASSERT_EQ(cue->GetLength(), 30 * kSecond);
    EXPECT_EQ(bar.GetLength(), 30 * kSecond);
    EXPECT_NE(shown().find("00:30"), std::string::npos) << shown();
    // The whole list must have been rebuilt for 30 seconds, not just the chosen entry: no label of
    // the old length may remain.
    for (const std::string& label : bar.Flexblock().GetVariations())
        EXPECT_EQ(label.find("00:10"), std::string::npos) << label;

    // The cue leaves the track before the source lets go of the layer, as the cue plays from both.
    f.Track().DeleteRange(SRange(cue->first, cue->last));
    f.drums->SetFlexLayer(nullptr);
}

TEST(TimelineBarsTest, TheVariationListShowsTheVersionTheBlockPlays)
{
    BarsFixture f;
    // Two bars that may each start and end: two versions of 10 seconds.
    std::unique_ptr<SFlexLayer> layer =
        MakeLayer(0, {{10 * kSecond, kStart | kEnd, {}}, {10 * kSecond, kStart | kEnd, {}}});
    layer->SetSource(f.drums.get());
    f.drums->SetFlexLayer(layer.get());
    auto made = SSeqElementFlex::Create(10 * kSecond, f.drums.get());
    SSeqElementFlex* cue = made.get();
    f.Track().InsertElement(std::move(made), 41 * kSecond);
    cue->CommitNow();
    SPropTabFlexblock tab(f.host);
    ASSERT_TRUE(tab.Update(cue));
    ASSERT_GE(tab.GetVariations().size(), 2u);
    EXPECT_EQ(tab.GetVariation(), 0);

    // List entries count from 0, but the block's version index is a different number: choosing
    // entry 1 leaves the block at version 2. Don't use one in place of the other.
    tab.ChooseVariation(1);
    EXPECT_EQ(cue->GetVersionIndex(), 2);
    // A new tab remembers no earlier choice, so it can find entry 1 only by reading the block's
    // version.
    SPropTabFlexblock again(f.host);  // shown anew: the second entry, the one the block plays
    ASSERT_TRUE(again.Update(cue));
    EXPECT_EQ(again.GetVariation(), 1);

    f.Track().DeleteRange(SRange(cue->first, cue->last));
    f.drums->SetFlexLayer(nullptr);
}

TEST(TimelineBarsTest, AdaptiveCheckBoxesKeepTheirRulesEachAsOneStep)
{
    BarsFixture f;
    SPropTabFlexblock tab(f.host);
    // Update reports false for a block of another kind.
    EXPECT_FALSE(tab.Update(f.fileBlock));
    ASSERT_TRUE(tab.Update(f.flexBlock));
    EXPECT_FALSE(tab.ShowsVariations()) << "a placeholder offers Select Music... instead";
    EXPECT_EQ(tab.GetTitle(), "Placeholder");
    // The bits are set on the block directly, which makes no undo step, so the counts below start
    // from 0. The tab is then updated again to read them.
    f.flexBlock->SetBits(SElementBasic::kKeepsEnd, true);
    f.flexBlock->SetBits(SElementBasic::kKeepsStart, false);
    tab.Update(f.flexBlock);

    // Looping turns Beginning on and Ending off. All these flags change in a single step, so one
    // undo brings them back together.
    tab.ClickLoopable(true);
    EXPECT_TRUE(tab.GetBeginning());
    EXPECT_FALSE(tab.GetEnding());
    EXPECT_TRUE(tab.GetLoopable());
    EXPECT_EQ(f.Steps(f.Timeline()), 1);
    EXPECT_EQ(f.LastStep(f.Timeline()), "Blocks Settings");
    tab.ClickBeginning(false);
    EXPECT_FALSE(tab.GetLoopable());
    EXPECT_FALSE(f.flexBlock->HasBits(SElementBasic::kLoop));
    tab.ClickLoopable(true);
    // Ending and looping exclude each other, so this click clears the loop, while Beginning stays
    // on. It is the fourth click and the fourth step.
    tab.ClickEnding(true);
    EXPECT_FALSE(tab.GetLoopable());
    EXPECT_TRUE(tab.GetBeginning());
    EXPECT_EQ(f.Steps(f.Timeline()), 4);
}

TEST(TimelineBarsTest, FileBlockTrimsAndCrossfadesFollowTheEndFlags)
{
    BarsFixture f;
    SPropTabFileblock tab(f.host);
    EXPECT_FALSE(tab.Update(f.flexBlock));
    // Set directly on the block and before Update, so it adds no step and the tab starts with
    // Ending off.
    f.fileBlock->SetBits(SElementBasic::kKeepsEnd, false);  // only Beginning
    ASSERT_TRUE(tab.Update(f.fileBlock));
    EXPECT_TRUE(tab.IsStartTrimClickable());
    EXPECT_FALSE(tab.IsEndTrimClickable());
    EXPECT_FALSE(tab.AreCrossfadesEnabled());
    // Turning Ending on is what enables the crossfades here; the click itself counts as the first
    // step.
    tab.ClickEnding(true);
    EXPECT_TRUE(tab.AreCrossfadesEnabled());
    EXPECT_EQ(f.Steps(f.Timeline()), 1);

    // A slider drag changes its value text as it moves and the element once, on release.
    tab.MoveLength(44100, false);
    tab.MoveLength(88200, false);
    EXPECT_EQ(tab.GetLengthText(), FormatSampleTime(88200));
    EXPECT_EQ(f.Steps(f.Timeline()), 1);
    // The release carries the same value as the last move, 88200, and still has to be applied,
    // because the moves before it changed only the text.
    tab.MoveLength(88200, true);
    EXPECT_EQ(static_cast<SSeqElementFile*>(f.fileBlock)->GetCrossfadeLength(), 88200);
    EXPECT_EQ(f.Steps(f.Timeline()), 2);
    EXPECT_EQ(f.LastStep(f.Timeline()), "Change Crossfade");

    // A trim through the go-to dialog: OK without a change keeps it.
    tab.ClickStartTrim();
    EXPECT_EQ(tab.GetTrimStart(), 0);
    f.dialogs.answer = 2 * 44100;
    tab.ClickStartTrim();
    EXPECT_EQ(tab.GetTrimStart(), 2 * 44100);
}

TEST(TimelineBarsTest, BlockingTabChoosesFilesAndRenamesOnlyWhenTyped)
{
    BarsFixture f;
    f.host.SetEditMode(SSeqDocPackage::kModeBlocking);
    SSequenceDocument& blocking = f.package.GetBlockingDocument();
    SPropTabBlocking tab(f.host, &f.sources);
    // Showing the tab fills the list, chooses the first file and puts its sequence into the
    // blocking document.
    tab.SetShown(true);
    EXPECT_EQ(tab.GetFiles(), (std::vector<std::string>{"Drums", "Pads"}));
    EXPECT_EQ(tab.GetChosen(), 0);
    EXPECT_EQ(blocking.GetSequence(), f.drums.get());
    EXPECT_EQ(tab.GetBlockCount(), "2");

    // A modified blocking the user does not save keeps the file.
    f.host.allowSave = false;
    // The refusal must undo the choice as a whole: both the list and the document stay on Drums,
    // so they can't disagree.
    tab.ChooseFile(1);
    EXPECT_EQ(tab.GetChosen(), 0);
    EXPECT_EQ(blocking.GetSequence(), f.drums.get());
    f.host.allowSave = true;

    // Filling the tab renames nothing; typing does, one step per change.
    f.drums->Select(SRange(20 * 44100, 30 * 44100 - 1), false, false);
    tab.Update(f.drums.get());
    EXPECT_EQ(tab.GetCaption(), "Block 2 selected:");
    EXPECT_EQ(tab.GetName(), "Drums 2");
    // The name equals the one the block already has, so the edit is dropped without a step.
    tab.EditName("Drums 2");
    EXPECT_EQ(f.Steps(blocking), 0);
    // Elements are counted from 1 here: number 2 is the block "Drums 2" that is selected.
    SElementBasic* second = f.drums->GetElement(2);
    second->SetBits(SElementBasic::kPart, true);
    // Each text differs from the one before it, so five edits give five steps; they are not merged
    // into one. The rename also clears the kPart bit set above.
    for (const char* typed : {"D", "Dr", "Dru", "Drum", "Drums"})
        tab.EditName(typed);
    EXPECT_EQ(f.Steps(blocking), 5);
    EXPECT_EQ(f.LastStep(blocking), "Rename Block");
    EXPECT_EQ(second->GetName(), "Drums");
    EXPECT_FALSE(second->HasBits(SElementBasic::kPart));

    f.drums->Select(SRange(0, 30 * 44100 - 1), false, false);
    tab.Update(f.drums.get());
    EXPECT_EQ(tab.GetCaption(), "2 blocks selected");
    EXPECT_FALSE(tab.IsNameEnabled());

    // Unlisting the first file keeps the list's choice on the file it named.
    tab.ChooseFile(1);
    tab.RemoveFile(f.drums.get());
    EXPECT_EQ(tab.GetFiles(), (std::vector<std::string>{"Pads"}));
    EXPECT_EQ(tab.GetChosen(), 0);
}

TEST(TimelineBarsTest, ControlBarModesSlidersAndProgress)
{
    BarsFixture f;
    STimelineControlBar bar(f.host);
    bar.SetButtonMode(true);
    EXPECT_TRUE(bar.ShowsGridButton());
    EXPECT_FALSE(bar.ShowsVolumeButton());
    EXPECT_FALSE(bar.IsVolumeEnabled());
    bar.SetButtonMode(false);
    EXPECT_TRUE(bar.IsVolumeEnabled());

    bar.SetWaveLoadingText("Loading Wave:");
    EXPECT_TRUE(bar.ShowsWaveLoading());
    bar.SetWaveLoadingText("");
    EXPECT_FALSE(bar.ShowsWaveLoading());

    // The zoom follows the thumb, not its release.
    bar.MoveZoom(40, false);
    bar.MoveZoom(45, false);
    bar.MoveZoom(45, true);
    EXPECT_EQ(bar.GetZoomText(), "45");
    // Unlike the crossfade slider, the volume reaches the document while the thumb is still
    // moving, and the project is marked as modified.
    bar.MoveVolume(70, false);
    EXPECT_EQ(f.Timeline().GetSoundtrackVolume(), 70);
    EXPECT_EQ(f.host.log, (std::vector<std::string>{"SetViewZoom 40", "SetViewZoom 45", "MarkProjectModified"}));
    bar.ClickDisplay(STimelineHost::Display::Wave);
    EXPECT_FALSE(bar.IsDisplayOn(STimelineHost::Display::Wave));

    // Without a project the volume only changes the value shown.
    f.host.project = nullptr;
    f.host.log.clear();
    bar.MoveVolume(30, false);
    EXPECT_EQ(bar.GetVolumeText(), "30");
    EXPECT_TRUE(f.host.log.empty());
    EXPECT_EQ(f.Timeline().GetSoundtrackVolume(), 70);
}

// SelectTab returns the tab that is showing afterwards, which is the old one when the change is
// refused. The caller has to use this result and not the tab it asked for.
TEST(TimelineBarsTest, LeavingBlockingAsksToSaveAndCancelKeepsIt)
{
    BarsFixture f;
    STimelineTabBar tabs(f.host);
    EXPECT_EQ(tabs.SelectTab(STimelineTabBar::kBlocking), STimelineTabBar::kBlocking);
    EXPECT_EQ(f.package.GetEditMode(), SSeqDocPackage::kModeBlocking);
    f.host.allowSave = false;
    EXPECT_EQ(tabs.SelectTab(STimelineTabBar::kSoundtrack), STimelineTabBar::kBlocking);
    EXPECT_EQ(f.package.GetEditMode(), SSeqDocPackage::kModeBlocking);
    f.host.allowSave = true;
    EXPECT_EQ(tabs.SelectTab(STimelineTabBar::kSoundtrack), STimelineTabBar::kSoundtrack);
    // Entering blocking asks nothing. Each attempt to leave asks first, and the refused one stops
    // there, so a single "SetEditMode 1" follows the two questions.
    EXPECT_EQ(f.host.log, (std::vector<std::string>{"SetEditMode 2", "QuerySaveModified", "QuerySaveModified",
                                                    "SetEditMode 1"}));
    // Without a Timeline window the tab can't change, even though saving is allowed.
    f.host.window = false;
    EXPECT_EQ(tabs.SelectTab(STimelineTabBar::kBlocking), STimelineTabBar::kSoundtrack);
}
